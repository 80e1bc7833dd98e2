/*
 * Tests TableInteraction, which turns mouse events on the timing table into lap selection, popups
 * and removal of cars. redraw_table draws the table and fills a HotRegions list with string keys
 * naming a car, a lap or a fastest lap. A mouse event is hit-tested against those regions and the
 * key is parsed back into car and lap. The change is then made to the race in ProgramState, and
 * the window is told what to redraw.
 */
#include "views/table/table_interaction.h"

#include "platform/recording_surface.h"
#include "views/table/table_fixture.h"
#include "views/table/timing_table.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using testing::add_car;
using testing::LapSpec;

// Logs each callback's name in call order, so tests can check which redraws and popups an action
// caused.
class RecordingWindow : public TableWindow {
public:
    void redraw_table() override { log += "table "; }
    void redraw_track() override { log += "track "; }
    void redraw_graph() override { log += "graph "; }
    void open_car_popup() override { log += "car-popup "; }
    void open_lap_popup() override { log += "lap-popup "; }
    std::string log;
};

TEST(HotRegionsTest, LastMatchingRegionWinsAndEdgesCount) {
    HotRegions regions;
    // Corners may be given in either order: this region is stored with left 0 and bottom 50. A hit
    // test counts edges as inside and returns the key of the last added region that contains the
    // point, or an empty string if none does.
    regions.add_hot_region(100, 50, 0, 0, "row");
    regions.add_hot_region(40, 10, 60, 20, "cell");
    EXPECT_EQ(regions.regions()[0].left, 0);
    EXPECT_EQ(regions.regions()[0].bottom, 50);
    EXPECT_EQ(regions.hit_test(50, 15), "cell");
    EXPECT_EQ(regions.hit_test(40, 20), "cell") << "edges are inside";
    EXPECT_EQ(regions.hit_test(39.9, 15), "row");
    EXPECT_EQ(regions.hit_test(100, 50), "row");
    EXPECT_EQ(regions.hit_test(100.1, 50), "");
    regions.clear_hot_regions();
    EXPECT_EQ(regions.hit_test(50, 15), "");
}

TEST(RegionKeyTest, KeysNameTheirCarAndLap) {
    EXPECT_EQ(lap_key(3, 5), "Lap= 5,Car= 3");
    EXPECT_EQ(fastest_lap_key(3, 5), "Car= 3,Lap= 5 (Fastest Lap)");
    EXPECT_EQ(car_key(3, "J. Smith", "Blue Team"), "Car= 3,id=J. Smith / Blue Team");
    const RegionTarget fastest = parse_region_key(fastest_lap_key(12, 5));
    EXPECT_TRUE(fastest.has_lap && fastest.has_car);
    EXPECT_EQ(fastest.car, 12);
    EXPECT_EQ(fastest.lap, 5);
    const RegionTarget row = parse_region_key(car_key(3, "Lap=9 Man", "x"));
    EXPECT_EQ(row.car, 3);
    const RegionTarget none = parse_region_key("");
    EXPECT_FALSE(none.has_car || none.has_lap);
}

class InteractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        RaceData& race = state->race;
        // Car 2's second lap is a pit lap. Car 3's fifth lap, 84.0, is its fastest unflagged lap,
        // and the fastest-lap test clicks its region.
        add_car(race, "A. One - #1 Alpha", {{90.0}, {89.0}});
        add_car(race, "B. Two - #2 Beta", {{95.0}, {94.0, true}, {93.0}});
        add_car(race, "C. Three - #3 Gamma", {{88.0}, {87.0}, {86.0}, {85.0}, {84.0}});
        add_car(race, "D. Four - #4 Delta", {{91.0}});
        redraw();
    }
    void redraw() {
        surface.forget_calls();
        // Drawing fills the regions that clicks then hit. Forgetting earlier calls first leaves
        // only the latest drawing on the surface.
        redraw_table(state->race, true, {surface, vert, horiz, regions});
    }
    // Centre of the region with this key.
    std::pair<double, double> centre(const std::string& key) const {
        for (const HotRegion& r : regions.regions())
            if (r.key == key) return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // A missing region fails the test and returns a point off the table, so the click hits
        // nothing.
        ADD_FAILURE() << "no region " << key;
        return {-1000, -1000};
    }
    // Sends both a press and a release: in these tests a right press opens popups and a left
    // release toggles laps.
    void click(int button, const std::string& key) {
        const auto [x, y] = centre(key);
        table.table_MouseDown(button, 0, x, y);
        table.table_MouseUp(button, 0, x, y);
    }

    std::unique_ptr<ProgramState> state = testing::make_state();
    RecordingSurface surface{745, 173};
    MemoryTableScrollBar vert, horiz;
    HotRegions regions;
    RecordingWindow window;
    // Declared last because it is built from references to state, regions and window, which must
    // already be initialised.
    TableInteraction table{*state, regions, window};
};

TEST_F(InteractionTest, RightClickOnRowOpensOutingPopupAndRemoveMovesCarsUp) {
    click(right_button, car_key(3, "C. Three", "Gamma"));
    EXPECT_EQ(window.log, "car-popup ");
    EXPECT_EQ(table.popup_car(), 3);
    EXPECT_EQ(table.popup_lap(), 0);
    window.log.clear();
    table.MnuDeleteCar_Click();
    // Removing car 3 moves car 4 up into slot 3, then redraws the table, track and graph in that
    // order.
    EXPECT_EQ(window.log, "table track graph ");
    EXPECT_EQ(state->race.num_cars, 3);
    EXPECT_EQ(state->race.car_name[3], "D. Four - #4 Delta");
}

TEST_F(InteractionTest, RightClickOnFastestLapOpensLapPopupWithoutToggling) {
    const Rgb before = state->race.lap_colour[3][5];
    click(right_button, fastest_lap_key(3, 5));
    EXPECT_EQ(window.log, "lap-popup ");
    EXPECT_EQ(table.popup_car(), 3);
    EXPECT_EQ(table.popup_lap(), 5);
    EXPECT_EQ(state->race.lap_colour[3][5], before);
}

// A negative colour is a hidden lap that keeps its colour. A left click flips the sign, -255 to
// 255 and back, without taking a colour from the cycle.
TEST_F(InteractionTest, LeftClickTogglesKeepingTheColour) {
    state->race.lap_colour[2][3] = -255;
    redraw();
    click(left_button, lap_key(2, 3));
    EXPECT_EQ(state->race.lap_colour[2][3], 255);
    EXPECT_EQ(window.log, "table track graph ");
    click(left_button, lap_key(2, 3));
    EXPECT_EQ(state->race.lap_colour[2][3], -255);
    EXPECT_EQ(state->colours.colour_counter(), 0) << "a lap with a colour does not take a new one";
}

// A lap colour of 0 means never selected. Each such click takes the next of six cycle colours, and
// the seventh wraps back to red.
TEST_F(InteractionTest, NeverSelectedLapsTakeTheCycleInOrder) {
    const Rgb expected[] = {rgb(255, 0, 0),   rgb(0, 255, 0),   rgb(70, 70, 255), rgb(255, 255, 0),
                            rgb(255, 0, 255), rgb(0, 255, 255), rgb(255, 0, 0)};
    const std::pair<int, int> laps[] = {{1, 1}, {1, 2}, {2, 1}, {2, 3}, {3, 1}, {3, 2}, {3, 3}};
    for (std::size_t i = 0; i < std::size(laps); ++i) {
        click(left_button, lap_key(laps[i].first, laps[i].second));
        EXPECT_EQ(state->race.lap_colour[laps[i].first][laps[i].second], expected[i]) << i;
    }
}

// A right press and left release off every region, then a left click on a row: no redraw and no
// popup.
TEST_F(InteractionTest, ClicksOutsideRegionsAndOnRowsDoNothing) {
    table.table_MouseDown(right_button, 0, 700, 160);
    table.table_MouseUp(left_button, 0, 700, 160);
    click(left_button, car_key(1, "A. One", "Alpha"));
    EXPECT_EQ(window.log, "");
    EXPECT_EQ(table.popup_car(), 0);
}

// A key with lap 0 is ignored both by the left release and by the lap popup's colour and
// visibility items.
TEST_F(InteractionTest, LapZeroIsIgnored) {
    HotRegions lap_zero;
    lap_zero.add_hot_region(0, 0, 10, 10, fastest_lap_key(1, 0));
    TableInteraction other{*state, lap_zero, window};
    other.table_MouseUp(left_button, 0, 5, 5);
    EXPECT_EQ(state->race.lap_colour[1][0], 0);
    EXPECT_EQ(window.log, "");
    other.table_MouseDown(right_button, 0, 5, 5);
    window.log.clear();
    other.MnuColour_Click(1);
    other.MnuLapVisible_Click();
    EXPECT_EQ(state->race.lap_colour[1][0], 0);
    EXPECT_EQ(window.log, "");
}

TEST_F(InteractionTest, PointerAndToolTipFollowTheRegions) {
    const auto [x, y] = centre(lap_key(3, 4));
    table.table_MouseMove(0, 0, x, y, surface);
    EXPECT_EQ(surface.mouse_pointer(), MousePointer::hand);
    EXPECT_EQ(surface.tool_tip(), "Lap= 4,Car= 3");
    table.table_MouseMove(0, 0, 700, 160, surface);
    EXPECT_EQ(surface.mouse_pointer(), MousePointer::normal);
    EXPECT_EQ(surface.tool_tip(), "");
}

// The submenu indices follow the cycle order above, counting from 1, and the chosen colour turns
// even a hidden lap into a selection.
TEST_F(InteractionTest, ColourSubmenuSelectsInThatColour) {
    click(right_button, lap_key(2, 1));
    state->race.lap_colour[2][1] = -rgb(255, 0, 0);
    table.MnuColour_Click(3);
    EXPECT_EQ(state->race.lap_colour[2][1], rgb(70, 70, 255));
    table.MnuColour_Click(6);
    EXPECT_EQ(state->race.lap_colour[2][1], rgb(0, 255, 255));
}

// On a hidden lap the visibility item sets the colour to 0; on a lap of colour 0 it draws a random
// positive colour without advancing the cycle. A fresh ProgramState yields the same first random
// colour.
TEST_F(InteractionTest, ToggleLapForgetsAColourAndDrawsARandomOne) {
    click(right_button, lap_key(2, 1));
    state->race.lap_colour[2][1] = -65280;
    table.MnuLapVisible_Click();
    EXPECT_EQ(state->race.lap_colour[2][1], 0);
    table.MnuLapVisible_Click();
    const Rgb first_run = state->race.lap_colour[2][1];
    EXPECT_GT(first_run, 0);
    EXPECT_EQ(state->colours.colour_counter(), 0) << "random colours leave the cycle alone";

    // Another run of the program hands out the same random colour first.
    auto other_state = testing::make_state();
    add_car(other_state->race, "x", {{90.0}});
    HotRegions other_regions;
    other_regions.add_hot_region(0, 0, 10, 10, lap_key(1, 1));
    TableInteraction other_run{*other_state, other_regions, window};
    other_run.table_MouseDown(right_button, 0, 5, 5);
    other_run.MnuLapVisible_Click();
    EXPECT_EQ(other_state->race.lap_colour[1][1], first_run);
}

// Over 100000 draws every value lies in [0, 1), and the draws come within 0.01 of both ends.
TEST(RandomSequenceTest, StaysWithinTheUnitInterval) {
    RandomSequence random;
    double low = 1, high = 0;
    for (int i = 0; i < 100000; ++i) {
        const double v = random.next();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        low = std::min(low, v), high = std::max(high, v);
    }
    EXPECT_LT(low, 0.01);
    EXPECT_GT(high, 0.99);
}

// Removing slot 2 moves slots 3 and 4 down one place together with their samples, speeds, laps and
// colours, and leaves the old slot 4 with no laps.
TEST_F(InteractionTest, RemovingSlotTwoOfFourMovesTheRestWithTheirData) {
    RaceData& race = state->race;
    race.num_samples[3] = 3;
    race.car_speed(2, 3) = 61.5f;
    race.car_data(sample_x, 3, 3) = 12.5f;
    race.lap_colour[3][2] = rgb(0, 255, 0);
    race.num_samples[4] = 1;
    click(right_button, car_key(2, "B. Two", "Beta"));
    table.MnuDeleteCar_Click();
    ASSERT_EQ(race.num_cars, 3);
    EXPECT_EQ(race.car_name[2], "C. Three - #3 Gamma");
    EXPECT_EQ(race.num_laps[2], 5);
    EXPECT_EQ(race.num_samples[2], 3);
    EXPECT_FLOAT_EQ(race.car_speed(2, 2), 61.5f);
    EXPECT_FLOAT_EQ(race.car_data(sample_x, 3, 2), 12.5f);
    EXPECT_EQ(race.lap_colour[2][2], rgb(0, 255, 0));
    EXPECT_EQ(race.car_name[3], "D. Four - #4 Delta");
    EXPECT_EQ(race.num_laps[4], 0) << "the old last slot is emptied of laps";
    redraw();
    EXPECT_EQ(surface.texts("C. Three").front().y1, 30 + 44);
}

// While a replay is loading, the delete item does nothing. After slot 4 is removed directly, the
// popup still names car 4, so the item changes and redraws nothing; slot 0 is ignored too.
TEST_F(InteractionTest, RemoveWaitsWhileAReplayLoadsAndIgnoresStaleSlots) {
    click(right_button, car_key(4, "D. Four", "Delta"));
    state->flags.loading = true;
    table.MnuDeleteCar_Click();
    EXPECT_EQ(state->race.num_cars, 4);
    state->flags.loading = false;
    remove_outing(state->race, 4);
    EXPECT_EQ(state->race.num_cars, 3);
    window.log.clear();
    table.MnuDeleteCar_Click(); // slot 4 is gone now
    EXPECT_EQ(state->race.num_cars, 3);
    EXPECT_EQ(window.log, "");
    remove_outing(state->race, 0);
    EXPECT_EQ(state->race.num_cars, 3);
}

// Removing the last slot only lowers num_cars and clears that slot's laps; its name stays beyond
// num_cars.
TEST_F(InteractionTest, RemovingTheLastSlotCopiesNothing) {
    remove_outing(state->race, 4);
    EXPECT_EQ(state->race.num_cars, 3);
    EXPECT_EQ(state->race.car_name[3], "C. Three - #3 Gamma");
    EXPECT_EQ(state->race.num_laps[4], 0);
    EXPECT_EQ(state->race.car_name[4], "D. Four - #4 Delta") << "kept beyond num_cars";
}

} // namespace
} // namespace tarvex
