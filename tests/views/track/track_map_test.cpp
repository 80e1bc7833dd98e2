/*
 * Tests the track map's drawing by running redraw_track and the separate lap-line and marker
 * helpers against a RecordingSurface, which keeps a log of every drawing call. Each test then
 * checks that log for the order, pen colour, width and coordinates of its calls. The fixture
 * writes a small track file into a temporary directory and points the map at it. It also sets up
 * the view windows, so every redraw sees the same starting window. span_of and line_in find where
 * lines of a given colour start and end in the log, which lets tests compare the drawing order of
 * layers.
 */
#include "views/track/track_map.h"

#include "support/temp_dir.h"
#include "views/graph/view_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace tarvex {
namespace {

using testing::add_circle_car;

constexpr Rgb red = rgb(255, 0, 0);
constexpr Rgb green = rgb(0, 255, 0);
constexpr Rgb blue = rgb(70, 70, 255);
constexpr Rgb black = rgb(0, 0, 0);
constexpr Rgb road = rgb(90, 90, 90);
constexpr Rgb wall = rgb(100, 30, 40);
// The radius of a circle whose circumference is 1000, so coordinates on the circle car's path can
// be checked with cos and sin.
const double radius = 1000 / (2 * std::numbers::pi);

class TrackMapTest : public ::testing::Test {
protected:
    TrackMapTest() {
        // The map reads its track files from the temporary directory, so the file written on the
        // next line is the one redraw_track loads.
        map.tracks_dir = dir.path();
        dir.write("imol.dat", "road\r\n-100,0,100,0\r\n-9,-9,-9,-9\r\n"
                              "wall\r\n0,-100,0,100\r\n-9,-9,-9,-9\r\n");
        set_first_view_windows(t, graph, view);
    }

    void redraw() {
        // Clearing the log first means the calls checked after a redraw come only from that
        // redraw, even when a test redraws several times.
        t.forget_calls();
        redraw_track(t, race, view, map);
    }
    // Index of the first and last drawing call matching pred, -1 when none.
    template <class Pred> std::pair<int, int> span_of(Pred pred) const {
        // Both indices stay -1 when no call matches, and the tests use that to assert that a
        // colour was never drawn.
        int first = -1, last = -1;
        for (int i = 0; i < static_cast<int>(t.calls().size()); ++i)
            if (pred(t.calls()[static_cast<std::size_t>(i)])) {
                if (first < 0) first = i;
                last = i;
            }
        return {first, last};
    }
    static auto line_in(Rgb colour) {
        return [colour](const DrawCall& c) { return c.kind == DrawCall::Kind::line && c.pen == colour; };
    }

    // race is declared after race_ptr, so it binds to an object that has already been built.
    std::unique_ptr<RaceData> race_ptr = std::make_unique<RaceData>();
    RaceData& race = *race_ptr;
    ViewState view;
    RecordingSurface t{409, 409};
    RecordingSurface graph{343, 389};
    testing::TempDir dir;
    TrackMap map;
};

TEST_F(TrackMapTest, WithoutACircuitOnlyNoDataLoadedIsShownCentred) {
    add_circle_car(race, 1, 60, 3);
    race.lap_colour[1][1] = red;
    // With no current track the redraw stops after clearing and writing the message, even though a
    // car, a lap colour and AI waypoints are present.
    race.current_track.clear();
    view.view_ai_line = true;
    map.ai.ai_count = 2;
    redraw();
    ASSERT_EQ(t.calls().size(), 2u);
    EXPECT_EQ(t.calls()[0].kind, DrawCall::Kind::clear);
    const DrawCall& text = t.calls()[1];
    EXPECT_EQ(text.text, "No Data Loaded");
    EXPECT_EQ(text.pen, rgb(155, 95, 95));
    EXPECT_EQ(text.font, (Font{"Arial", 12, true, false}));
    // The text's anchor is offset by half its width and half its height, which centres it on the
    // origin.
    EXPECT_DOUBLE_EQ(text.x1, -t.text_width("No Data Loaded") / 2);
    EXPECT_DOUBLE_EQ(text.y1, t.text_height("No Data Loaded") / 2);
    EXPECT_EQ(t.background(), black);
}

TEST_F(TrackMapTest, DrawsTitleOutlineLapsMarkersAndStartLineInThatOrder) {
    add_circle_car(race, 1, 60, 3);
    race.lap_colour[1][1] = blue;
    race.lap_colour[1][2] = green;
    view.cursor_pos = 15;
    redraw();

    const auto titles = t.texts("Imola");
    ASSERT_EQ(titles.size(), 1u);
    // The visible width is 4000 units from -2000, so the title starts a fortieth of the width in
    // from the left edge, at x = -1900.
    EXPECT_DOUBLE_EQ(titles[0].x1, -2000 + 4000.0 / 40);
    EXPECT_DOUBLE_EQ(titles[0].y1, 2000 - t.text_height("Imola") / 2);
    EXPECT_EQ(titles[0].pen, rgb(95, 95, 155));

    const auto [road_first, road_last] = span_of(line_in(road));
    const auto [wall_first, wall_last] = span_of(line_in(wall));
    const auto [blue_first, blue_last] = span_of(line_in(blue));
    const auto [green_first, green_last] = span_of(line_in(green));
    const auto [black_first, black_last] = span_of(line_in(black));
    ASSERT_GE(road_first, 0);
    // The road is drawn before the wall, the whole outline before any lap line, and lap lines in
    // lap-number order (blue for lap 1, then green for lap 2).
    EXPECT_LT(road_first, wall_first);
    EXPECT_LT(wall_last, blue_first);
    EXPECT_LT(blue_first, green_first);
    EXPECT_EQ(t.calls()[static_cast<std::size_t>(road_first)].width, 1);
    // All markers lie over every lap line: after the first black border only the two coloured
    // arms of each marker follow.
    int coloured_after = 0;
    for (std::size_t i = static_cast<std::size_t>(black_first); i < t.calls().size(); ++i)
        coloured_after += t.calls()[i].pen == blue || t.calls()[i].pen == green;
    EXPECT_EQ(coloured_after, 4);
    // Each marker draws two black border arms and then two coloured arms, so blue's two arms sit
    // between the two markers' borders.
    EXPECT_EQ(black_last - black_first, 5); // black, black, blue, blue, black, black
    const DrawCall& start_line = t.calls().back();
    EXPECT_EQ(start_line.pen, red);
    EXPECT_EQ(start_line.width, 1);
    // The start line is a 40-unit horizontal stroke across the circle at the point (radius, 0).
    EXPECT_EQ((std::vector<double>{start_line.x1, start_line.y1, start_line.x2, start_line.y2}),
              (std::vector<double>{radius - 20, 0, radius + 20, 0}));
}

TEST_F(TrackMapTest, AWideOutlineLiesOverTheLapsTwoPixelsWide) {
    add_circle_car(race, 1, 60, 3);
    race.lap_colour[1][1] = red;
    view.cursor_pos = 15;
    view.map_wide_outline = true;
    redraw();
    const auto [wall_first, wall_last] = span_of(line_in(wall));
    const auto [black_first, black_last] = span_of(line_in(black));
    // With the wide-outline option the wall comes after the last marker border, so it covers the
    // laps rather than sitting beneath them.
    EXPECT_GT(wall_first, black_last);
    EXPECT_EQ(t.calls()[static_cast<std::size_t>(wall_first)].width, 2);
}

TEST(WideLapPen, IsOnePointEightUnitsAtLeastTwoPixelsRoundedHalfToEven) {
    struct Case {
        int pixels;
        double units;
        int width;
    };
    // The width is 1.8 units converted to pixels, rounded half to even, with a floor of 2. For 400
    // px over 200 units, 1.8 x 2 = 3.6 gives 4. For 250 px over 180 units the value is 2.5, which
    // rounds to 2, while 350 px over 180 gives 3.5, which rounds to 4. For 409 px over 30 units,
    // 24.54 gives 25. Zero units still yields 2.
    for (const Case c : {Case{400, 4000, 2}, Case{400, 200, 4}, Case{250, 180, 2}, Case{350, 180, 4},
                         Case{409, 30, 25}, Case{409, 0, 2}}) {
        EXPECT_EQ(wide_lap_pen_width(c.pixels, c.units), c.width) << c.pixels << " / " << c.units;
    }
}

TEST_F(TrackMapTest, WideLapLinesAndTheAiLineTakeTheWidePen) {
    add_circle_car(race, 1, 60, 3);
    race.lap_colour[1][1] = red;
    view.map_wide_lines = true;
    view.view_ai_line = true;
    view.cursor_pos = 15;
    set_view_window(t, -100, 100, -100, 100); // 409 pixels for 200 units: 3.68 pixels
    map.ai.ai_count = 3;
    // With ai_count 3, drawing starts at the waypoint at x = 1 and ends at the one at x = 3. The
    // waypoint at x = 0 is not drawn.
    map.ai.ai_x = {0, 1, 2, 3};
    map.ai.ai_z = {0, 10, 20, 30};
    redraw();
    const auto points = t.calls_of(DrawCall::Kind::point);
    ASSERT_GE(points.size(), 2u);
    EXPECT_EQ(points[0].pen, rgb(100, 40, 40));
    EXPECT_EQ(points[0].x1, 1);
    EXPECT_EQ(points[0].width, 4);
    // Dashes along the two segments after the first point: each on the line z = 10 x between the
    // first and the last waypoint, with gaps between them.
    double drawn = 0;
    int dashes = 0;
    for (const auto& c : t.calls_of(DrawCall::Kind::line)) {
        if (c.pen != rgb(100, 40, 40)) continue;
        ++dashes;
        EXPECT_NEAR(c.y1, 10 * c.x1, 1e-9);
        EXPECT_NEAR(c.y2, 10 * c.x2, 1e-9);
        EXPECT_GE(c.x1, 1 - 1e-9);
        EXPECT_LE(c.x2, 3 + 1e-9);
        EXPECT_EQ(c.width, 4);
        drawn += std::hypot(c.x2 - c.x1, c.y2 - c.y1);
    }
    // The two segments after the first point each measure hypot(1, 10). The gaps leave roughly
    // half to seven tenths of that length inked.
    const double whole = 2 * std::hypot(1, 10);
    EXPECT_GT(dashes, 2);
    EXPECT_GT(drawn, 0.5 * whole);
    EXPECT_LT(drawn, 0.7 * whole);
    for (const auto& c : t.calls())
        if (c.kind == DrawCall::Kind::line && c.pen == red && c.width != 1) {
            EXPECT_EQ(c.width, 4);
        }
    const auto [black_first, black_last] = span_of(line_in(black));
    // When wide lines are on, the marker's black border is 3 pixels wide.
    EXPECT_EQ(t.calls()[static_cast<std::size_t>(black_first)].width, 3);

    view.view_ai_line = false;
    redraw();
    // Hiding the AI line, or setting its count to zero, removes every AI dash.
    EXPECT_EQ(span_of(line_in(rgb(100, 40, 40))).first, -1);
    view.view_ai_line = true;
    map.ai.ai_count = 0;
    redraw();
    EXPECT_EQ(span_of(line_in(rgb(100, 40, 40))).first, -1);
}

TEST_F(TrackMapTest, ALapLineRunsHalfASecondPastBothEndsOfTheLapByTime) {
    add_circle_car(race, 1, 60, 3);
    const double t0 = race.lap_end_time[1][1], t1 = race.lap_end_time[1][2];
    int expected = 0;
    for (int i = 1; i <= race.num_samples[1]; ++i) {
        const double time = race.car_data(sample_time, i, 1);
        // The expected count covers every sample within half a second either side of lap 2's time
        // span. The by-distance setting must not change which samples are chosen.
        expected += time >= t0 - 0.5 && time <= t1 + 0.5;
    }
    for (bool by_distance : {false, true}) {
        view.graph_vs_distance = by_distance;
        t.forget_calls();
        t.set_pen_colour(red);
        draw_lap_line(t, race, 1, 2);
        const auto points = t.calls_of(DrawCall::Kind::point);
        const auto lines = t.calls_of(DrawCall::Kind::line);
        ASSERT_EQ(points.size(), 1u);
        // Every sample after the first one adds a line joined to the previous sample, so n samples
        // give n - 1 lines.
        EXPECT_EQ(static_cast<int>(lines.size()), expected - 1);
        EXPECT_EQ(expected, 123); // 59.5 s to 120.5 s every half second
        EXPECT_NEAR(points[0].x1, radius * std::cos(2 * std::numbers::pi * 59.5 / 60), 1e-3);
        EXPECT_NEAR(lines.back().x2, radius * std::cos(2 * std::numbers::pi * 120.5 / 60), 1e-3);
        EXPECT_EQ(lines[0].x1, points[0].x1);
    }
}

TEST_F(TrackMapTest, AMarkerIsABlackBorderedCrossWhereTheCarWasAtTheCursor) {
    add_circle_car(race, 1, 60, 3);
    view.cursor_pos = 15; // a quarter lap after the start of lap 2: on the positive z axis
    t.set_pen_colour(green);
    t.set_pen_width(4);
    draw_car_marker(t, race, view, 1, 2);
    const auto lines = t.calls_of(DrawCall::Kind::line);
    ASSERT_EQ(lines.size(), 4u);
    // Each arm reaches a twentieth of the 4000-unit visible width from the car.
    const double arm = 4000.0 / 20;
    EXPECT_NEAR(lines[0].x1, -arm, 0.5);
    EXPECT_NEAR(lines[0].x2, arm, 0.5);
    EXPECT_NEAR(lines[0].y1, radius, 0.5);
    EXPECT_NEAR(lines[1].y1, radius - arm, 0.5);
    EXPECT_NEAR(lines[1].y2, radius + arm, 0.5);
    for (int i : {0, 1})
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].pen, black);
    for (int i : {0, 1})
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].width, 3);
    for (int i : {2, 3})
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].pen, green);
    for (int i : {2, 3})
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].width, 1);
    // The marker saves the caller's pen width and restores it afterwards.
    EXPECT_EQ(t.pen_width(), 4);
}

TEST_F(TrackMapTest, MarkersNeedACursorAboveZeroAndASampleThere) {
    add_circle_car(race, 1, 60, 3);
    for (const auto& [cursor, drawn] :
         {std::pair{0.0, false}, std::pair{-999.0, false}, std::pair{70.0, true}, // beyond lap 2: in lap 3
          std::pair{200.0, false}}) {                                             // beyond the last sample
        view.cursor_pos = cursor;
        t.forget_calls();
        draw_car_marker(t, race, view, 1, 2);
        EXPECT_EQ(t.call_count() > 0, drawn) << cursor;
    }
}

} // namespace
} // namespace tarvex
