/*
 * Tests how the race timing table is drawn onto a recording surface, using the keyed hot regions
 * and the two scroll bars that redraw_table updates. Each draw() discards earlier recorded calls
 * and redraws from state->race, so every test builds a race with add_car, draws, and inspects the
 * latest picture. Rows start at y 30 and are 22 apart. Fixed columns sit at x 7, 41.5, 65, 220 and
 * 330, and lap columns start at 390, 40 apart. Scrolling moves y positions directly and x
 * positions only through the surface's scale origin.
 */
#include "views/table/timing_table.h"

#include "platform/recording_surface.h"
#include "replay/lap_analysis.h"
#include "views/table/table_fixture.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using testing::add_car;
using testing::LapSpec;

// Expected colours. Header is used for the position text and the column headings, grey for lap
// times that are neither fastest nor framed, and pink for the car's fastest lap in its own lap
// column.
constexpr Rgb white = rgb(255, 255, 255);
constexpr Rgb header = rgb(120, 255, 255);
constexpr Rgb grey = rgb(150, 150, 150);
constexpr Rgb pink = rgb(255, 100, 255);

// Text widths of the recording surface: 0.6 x size per character, 0.66 x size when bold.
double width_of(const std::string& text, double size, bool bold) {
    // For example, "7" bold at size 12 is 1 * 12 * 0.66 = 7.92 wide, and "Blue Team" bold at 12 is
    // 9 * 7.92 = 71.28.
    return static_cast<double>(text.size()) * size * (bold ? 0.66 : 0.6);
}

class TableTest : public ::testing::Test {
protected:
    void draw(bool keycodes = true) {
        // Only the calls of this redraw are recorded. A redraw that pulls a scroll value down and
        // draws again inside redraw_table still shows up as two pictures.
        surface.forget_calls();
        redraw_table(state->race, keycodes, {surface, vert, horiz, regions});
    }
    // Records a non-fatal failure unless exactly one text call matches. With no match it returns
    // an empty DrawCall, so the later checks fail instead of reading past the end.
    DrawCall only_text(const std::string& text) const {
        const auto found = surface.texts(text);
        EXPECT_EQ(found.size(), 1u) << text;
        return found.empty() ? DrawCall{} : found.front();
    }
    // Linear search by exact key. Returns nullptr when no region has that key, so callers assert
    // before dereferencing.
    const HotRegion* region(const std::string& key) const {
        for (const HotRegion& r : regions.regions())
            if (r.key == key) return &r;
        return nullptr;
    }

    std::unique_ptr<ProgramState> state = testing::make_state();
    // The surface is 745 wide and 173 high. The expected vertical scroll maximum subtracts 173,
    // and the horizontal one subtracts 745.
    RecordingSurface surface{745, 173};
    MemoryTableScrollBar vert{0, 0, 0};
    MemoryTableScrollBar horiz{0, 0, 0};
    HotRegions regions;
};

TEST_F(TableTest, RowOfCarSevenHasNumberBadgeDriverTeamAndKey) {
    RaceData& race = state->race;
    for (int i = 1; i <= 6; ++i)
        add_car(race, "Driver " + std::to_string(i) + " - #" + std::to_string(i) + " Team", {});
    add_car(race, "J. Smith - #7 Blue Team", {{83.4567}, {82.0}});
    draw();
    // Seventh car: 30 + 22 * 7 = 184 is the top of its row.
    const double y = 30 + 22 * 7;

    const DrawCall number = only_text("  7");
    EXPECT_DOUBLE_EQ(number.x1, 7);
    EXPECT_DOUBLE_EQ(number.y1, y);
    EXPECT_EQ(number.pen, header);
    EXPECT_EQ(number.font, (Font{"Arial", 12, true, false}));

    std::vector<DrawCall> badge;
    for (const DrawCall& e : surface.calls_of(DrawCall::Kind::ellipse))
        if (e.y1 == y + 6.5) badge.push_back(e);
    ASSERT_EQ(badge.size(), 3u);
    // The outer radius 9.75 is half the 19.5 badge width. The three rings shrink by 1.625 each and
    // brighten towards the centre.
    const double radii[] = {9.75, 8.125, 6.5};
    const Rgb colours[] = {rgb(178, 178, 0), rgb(216, 216, 0), rgb(255, 255, 0)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(badge[i].x1, 41);
        EXPECT_DOUBLE_EQ(badge[i].radius, radii[i]);
        EXPECT_DOUBLE_EQ(badge[i].aspect, 0.65);
        EXPECT_EQ(badge[i].pen, colours[i]);
        EXPECT_EQ(badge[i].fill, colours[i]);
        EXPECT_EQ(badge[i].fill_style, FillStyle::solid);
        EXPECT_EQ(badge[i].width, 1);
    }

    const DrawCall race_number = only_text("7");
    // The race number is centred on x 41.5: 41.5 - 7.92 / 2 = 37.54.
    EXPECT_DOUBLE_EQ(race_number.x1, 41.5 - width_of("7", 12, true) / 2);
    EXPECT_DOUBLE_EQ(race_number.y1, y);
    EXPECT_EQ(race_number.pen, rgb(0, 0, 0));

    const DrawCall driver = only_text("J. Smith");
    EXPECT_DOUBLE_EQ(driver.x1, 65);
    EXPECT_EQ(driver.pen, white);
    EXPECT_EQ(driver.font, (Font{"Arial", 12, true, false}));
    const DrawCall team = only_text("Blue Team");
    EXPECT_DOUBLE_EQ(team.x1, 220);
    EXPECT_DOUBLE_EQ(team.y1, y);

    // The row region runs from x 30 to the end of the team text, 220 + 71.28 = 291.28, and is 15
    // high.
    const HotRegion* row = region("Car= 7,id=J. Smith / Blue Team");
    ASSERT_NE(row, nullptr);
    EXPECT_DOUBLE_EQ(row->left, 30);
    EXPECT_DOUBLE_EQ(row->top, y);
    EXPECT_DOUBLE_EQ(row->right, 220 + width_of("Blue Team", 12, true));
    EXPECT_DOUBLE_EQ(row->bottom, y + 15);

    // The fastest lap is lap 2: its cell, its region and its pink lap time.
    const DrawCall fastest = surface.texts(tform(82.0)).front();
    EXPECT_DOUBLE_EQ(fastest.x1, 330);
    EXPECT_DOUBLE_EQ(fastest.y1, y);
    EXPECT_EQ(fastest.pen, white);
    EXPECT_EQ(fastest.font, (Font{"Arial", 12, true, false}));
    const HotRegion* cell = region("Car= 7,Lap= 2 (Fastest Lap)");
    ASSERT_NE(cell, nullptr);
    EXPECT_DOUBLE_EQ(cell->left, 330);
    EXPECT_DOUBLE_EQ(cell->right, 375);
    EXPECT_DOUBLE_EQ(cell->bottom, y + 15);
    const DrawCall lap2 = surface.texts(tform(82.0)).back();
    // Lap 2's column is 390 + 40 = 430. Lap texts are 8 point and sit 1.5 below the row top.
    EXPECT_DOUBLE_EQ(lap2.x1, 430);
    EXPECT_DOUBLE_EQ(lap2.y1, y + 1.5);
    EXPECT_EQ(lap2.pen, pink);
    EXPECT_EQ(lap2.font, (Font{"Arial", 8, false, false}));
    EXPECT_EQ(only_text(tform(83.4567)).pen, grey);
}

// Real race numbers have one or two digits; a damaged file may carry any text after the "#".
TEST_F(TableTest, ARaceNumberTooWideForItsBadgeIsDrawnSmallerOrCutShort) {
    // A race number is drawn at 12 bold if it fits 19.5. "123" would be 3 * 7.92 = 23.76 wide, so
    // it drops to size 8 (15.84). Longer texts are cut to three characters at size 8.
    const struct {
        const char* number;
        const char* shown;
        double size;
    } cases[] = {{"7", "7", 12},         {"22", "22", 12}, {"123", "123", 8},
                 {"1e400", "1e\x85", 8}, {"99999999999999999999", "99\x85", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // A fresh state per case keeps a single car, so "A. Driver" is drawn once.
        state = testing::make_state();
        add_car(state->race, std::string("A. Driver - #") + c.number + " Team", {});
        draw();
        const DrawCall shown = only_text(c.shown);
        EXPECT_EQ(shown.font, (Font{"Arial", c.size, true, false}));
        const double width = width_of(c.shown, c.size, true);
        EXPECT_LE(width, 19.5); // the badge's width: the black number is lost beyond it
        EXPECT_DOUBLE_EQ(shown.x1, 41.5 - width / 2);
        EXPECT_EQ(only_text("A. Driver").x1, 65);
    }
}

TEST_F(TableTest, PitLapShowsTextWithoutRegionOrFrame) {
    // The third LapSpec field is the lap's frame colour. Lap 2 is a pit lap in red, and lap 3 has
    // colour 0.
    add_car(state->race, "A. Driver - #3 Red Team",
            {{90.0, false, rgb(0, 255, 0)}, {150.0, true, rgb(255, 0, 0)}, {91.0, false, 0}});
    draw();
    // First car's lap text y: 30 + 22 + 1.5 = 53.5.
    const double lap_y = 30 + 22 + 1.5;
    const DrawCall pit = only_text("   P I T  ");
    EXPECT_DOUBLE_EQ(pit.x1, 430);
    EXPECT_DOUBLE_EQ(pit.y1, lap_y);
    EXPECT_EQ(pit.pen, grey);
    // Plain lap cells are keyed "Lap= n,Car= m". Unlike the fastest-lap cell's key, this one puts
    // the lap first.
    EXPECT_EQ(region("Lap= 2,Car= 1"), nullptr);
    EXPECT_NE(region("Lap= 1,Car= 1"), nullptr);
    EXPECT_NE(region("Lap= 3,Car= 1"), nullptr);
    // Only lap 1 is framed: lap 2 is a pit lap despite its colour, lap 3 was never selected.
    const auto boxes = surface.calls_of(DrawCall::Kind::box);
    ASSERT_EQ(boxes.size(), 1u);
    // Lap 1's frame starts 3 left of its column at 390.
    EXPECT_DOUBLE_EQ(boxes[0].x1, 387);
}

TEST_F(TableTest, SelectedLapIsFramedInItsColour) {
    add_car(state->race, "A. Driver - #3 Red Team", {{90.0, false, rgb(255, 0, 0)}, {91.0, false, -255}});
    draw();
    const auto boxes = surface.calls_of(DrawCall::Kind::box);
    ASSERT_EQ(boxes.size(), 1u) << "a negative colour is not framed";
    const double lap_y = 30 + 22 + 1.5;
    const double text_width = width_of(tform(90.0), 8, false);
    EXPECT_DOUBLE_EQ(boxes[0].x1, 390 - 3);
    EXPECT_DOUBLE_EQ(boxes[0].y1, lap_y);
    // The frame spans the lap text plus 3 on the left and 1 on the right, and is 10 high. The
    // cell's region takes the same bounds.
    EXPECT_DOUBLE_EQ(boxes[0].x2, 390 + text_width + 1);
    EXPECT_DOUBLE_EQ(boxes[0].y2, lap_y + 10);
    EXPECT_EQ(boxes[0].pen, rgb(255, 0, 0));
    EXPECT_FALSE(boxes[0].filled);
    const HotRegion* cell = region("Lap= 1,Car= 1");
    ASSERT_NE(cell, nullptr);
    EXPECT_DOUBLE_EQ(cell->left, boxes[0].x1);
    EXPECT_DOUBLE_EQ(cell->right, boxes[0].x2);
}

TEST_F(TableTest, KeycodeLineColourFollowsTheVerdict) {
    struct Case {
        const char* validation;
        Rgb colour;
    };
    // As the cases show, red is expected for the exact "Not Checked"/"Not Validated", any text
    // holding upper-case "FAIL", and the ".PLR file not ..." texts. Lower-case "fail", "Not
    // checked" and key texts are green.
    const Case cases[] = {
        {"Not Checked", rgb(255, 0, 0)},    {"Not Validated", rgb(255, 0, 0)},
        {"Aids ON - FAIL", rgb(255, 0, 0)}, {"xFAILx", rgb(255, 0, 0)},
        {"fail", rgb(0, 255, 0)},           {"K7Q2-99AB", rgb(0, 255, 0)},
        {"Not checked", rgb(0, 255, 0)},
        // A verdict that could not be checked is no pass.
        {".PLR file not found", rgb(255, 0, 0)},
        {".PLR file not readable", rgb(255, 0, 0)},
        {".PLR file not found (no driver name in the car name)", rgb(255, 0, 0)},
        {"VEH: ok;  TRACK: ok;  HELP:ABS, Throttle (v1.0)", rgb(0, 255, 0)},
    };
    for (const Case& c : cases)
        add_car(state->race, std::string("D - #1 T"), {}, c.validation);
    draw(true);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const DrawCall line = only_text(cases[i].validation);
        EXPECT_DOUBLE_EQ(line.x1, 65) << cases[i].validation;
        // The keycode line sits 12 below the row top: 30 + 22 + 12 = 64 for the first car.
        EXPECT_DOUBLE_EQ(line.y1, 30 + 22 * (i + 1) + 12) << cases[i].validation;
        EXPECT_EQ(line.pen, cases[i].colour) << cases[i].validation;
        EXPECT_EQ(line.font, (Font{"Arial", 7, false, false}));
    }
    // With keycodes off, no verdict text is drawn.
    draw(false);
    EXPECT_TRUE(surface.texts("Not Checked").empty());
}

TEST_F(TableTest, TeamFollowsTheDriverWhateverTheKeycodeLineDid) {
    add_car(state->race, "J. Smith - #7 Blue Team", {}, "A very long keycode text");
    draw(true);
    // The keycode line leaves the position where the driver ended; the team has its own column.
    EXPECT_DOUBLE_EQ(only_text("Blue Team").x1, 220);
    const DrawCall no_laps = only_text("no laps completed");
    EXPECT_DOUBLE_EQ(no_laps.x1, 330);
    EXPECT_EQ(no_laps.pen, rgb(255, 50, 50));
    EXPECT_EQ(no_laps.font, (Font{"Arial", 8, false, false}));
    // A car with no laps offers only its row region.
    EXPECT_EQ(regions.num_hot(), 1);
}

TEST_F(TableTest, ScrollingMovesEveryRowTitleAndColumn) {
    for (int i = 1; i <= 22; ++i)
        add_car(state->race, "D" + std::to_string(i) + " - #" + std::to_string(i) + " T",
                std::vector<LapSpec>(10, LapSpec{}));
    surface.resize(600, 173);
    draw();
    // The region is copied because the next draw rebuilds the regions.
    const HotRegion unscrolled = *region("Lap= 5,Car= 3");
    vert.set_value(50);
    horiz.set_value(100);
    ASSERT_EQ(vert.value(), 50);
    ASSERT_EQ(horiz.value(), 100);
    draw();

    const auto scales = surface.calls_of(DrawCall::Kind::set_scale);
    ASSERT_EQ(scales.size(), 1u);
    // Horizontal scrolling is a single scale call with left origin 100. Texts keep their
    // unscrolled x, while every y, including the headings at 29, loses the vertical value 50.
    EXPECT_DOUBLE_EQ(scales[0].x1, 100) << "the left scale origin is the horizontal value";
    EXPECT_DOUBLE_EQ(only_text("D3").y1, 30 + 22 * 3 - 50);
    EXPECT_DOUBLE_EQ(only_text("  3").x1, 7) << "x positions stay content positions";
    EXPECT_DOUBLE_EQ(only_text("Driver").y1, 29 - 50);
    EXPECT_DOUBLE_EQ(only_text("  Lap 3").y1, 29 - 50);
    const HotRegion& scrolled = *region("Lap= 5,Car= 3");
    EXPECT_DOUBLE_EQ(scrolled.top, unscrolled.top - 50);
    EXPECT_DOUBLE_EQ(scrolled.left, unscrolled.left);
    const auto rule = surface.calls_of(DrawCall::Kind::line).front();
    EXPECT_DOUBLE_EQ(rule.y1, 41 - 50);
    // The rule under the headings is at y 41 and runs 5000 past the surface width.
    EXPECT_DOUBLE_EQ(rule.x2, 600 + 5000);
}

TEST_F(TableTest, ScrollRangesFollowTheContent) {
    for (int i = 1; i <= 22; ++i)
        add_car(state->race, "D - #1 T", std::vector<LapSpec>(i == 4 ? 12 : 3, LapSpec{}));
    draw();
    // Content height is 30 + 22 * 22 + 30 = 544, so the maximum is 544 - 173 = 371.
    EXPECT_EQ(vert.maximum(), 30 + 22 * 22 + 30 - 173);
    // Car 4's 12 default laps put the last column at 390 + 440 = 830. The maximum is that text's
    // end - 745 + 50, truncated to int.
    const double last_cell_end = 390 + 40 * 11 + width_of(tform(83.4567), 8, false);
    EXPECT_EQ(horiz.maximum(), static_cast<int>(last_cell_end - 745 + 50));
    // Lap headers run to the largest lap count of any car.
    EXPECT_EQ(surface.texts("  Lap 12").size(), 1u);
    EXPECT_TRUE(surface.texts("  Lap 13").empty());
    EXPECT_DOUBLE_EQ(only_text("  Lap 12").x1, 390 + 40 * 11);
}

TEST_F(TableTest, ShrinkingContentPullsTheValueDownAndDrawsAgain) {
    for (int i = 1; i <= 22; ++i)
        add_car(state->race, "D - #1 T", {});
    draw();
    vert.set_value(vert.maximum());
    // Two cars need 30 + 44 + 30 = 104 < 173, so the maximum becomes 0 and the value 371 is
    // clamped to it.
    state->race.num_cars = 2;
    draw();
    EXPECT_EQ(vert.maximum(), 0);
    EXPECT_EQ(vert.value(), 0);
    // Drawn twice; the last picture is the one at the new value.
    EXPECT_EQ(surface.calls_of(DrawCall::Kind::clear).size(), 2u);
    // Car 2's row is at 30 + 22 * 2 = 74.
    EXPECT_DOUBLE_EQ(surface.texts("  2").back().y1, 30 + 44);
}

TEST_F(TableTest, EmptyTableShowsTitleHeaderAndRule) {
    // Starting with a non-zero value forces the clamp-and-redraw path on an empty race.
    vert.set_maximum(100);
    vert.set_value(40);
    draw();
    // The value drops to the new maximum, so the table is drawn a second time at 0.
    ASSERT_EQ(surface.texts("No Data Loaded").size(), 2u);
    const DrawCall title = surface.texts("No Data Loaded").back();
    EXPECT_DOUBLE_EQ(title.x1, 35);
    EXPECT_DOUBLE_EQ(title.y1, 4);
    EXPECT_EQ(title.font, (Font{"Arial", 16, true, false}));
    EXPECT_EQ(surface.texts("Car No.").back().pen, header);
    EXPECT_EQ(surface.texts("Fastest Lap").back().x1, 330);
    EXPECT_EQ(vert.maximum(), 0);
    EXPECT_EQ(horiz.maximum(), 0);
    EXPECT_EQ(regions.num_hot(), 0);
    state->race.current_track = "Monza";
    draw();
    EXPECT_EQ(only_text("Monza").pen, white);
}

TEST_F(TableTest, NameWithoutRaceNumberShowsWholeAsDriver) {
    add_car(state->race, "Hotlapper without number", {{80.0}});
    draw();
    EXPECT_DOUBLE_EQ(only_text("Hotlapper without number").x1, 65);
    // Without " - #", the whole name is the driver and the key ends in an empty team after " / ".
    EXPECT_NE(region("Car= 1,id=Hotlapper without number / "), nullptr);
}

TEST_F(TableTest, CarWithOnlyPitLapsOffersNoFastestLap) {
    add_car(state->race, "A - #1 T", {{90.0, true}, {91.0, true}});
    draw();
    EXPECT_TRUE(surface.texts(tform(99999)).empty());
    // With every lap a pit lap, the fastest-lap column shows this text instead of a time.
    EXPECT_EQ(only_text("no valid lap").x1, 330);
    EXPECT_EQ(surface.texts("   P I T  ").size(), 2u);
    EXPECT_EQ(regions.num_hot(), 1) << "only the row region";
}

TEST_F(TableTest, EveryRegionIsKeptForAFullField) {
    for (int i = 1; i <= 22; ++i)
        add_car(state->race, "D - #1 T", std::vector<LapSpec>(30, LapSpec{}));
    draw();
    // Each car has a row region, a fastest-lap cell and 30 lap cells: 22 * 32 = 704.
    EXPECT_EQ(regions.num_hot(), 22 * (1 + 1 + 30));
    EXPECT_NE(region("Lap= 30,Car= 22"), nullptr);
}

} // namespace
} // namespace tarvex
