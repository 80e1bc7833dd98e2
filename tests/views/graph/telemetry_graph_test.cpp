#include "views/graph/telemetry_graph.h"

#include "views/graph/view_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace tarvex {
namespace {

using testing::add_circle_car;

constexpr Rgb fine_grid = rgb(40, 40, 75);
constexpr Rgb coarse_grid = rgb(55, 55, 55);
constexpr Rgb red = rgb(255, 0, 0);
constexpr Rgb green = rgb(0, 255, 0);

std::vector<DrawCall> lines_in(const RecordingSurface& s, Rgb colour) {
    std::vector<DrawCall> out;
    for (const auto& c : s.calls_of(DrawCall::Kind::line))
        if (c.pen == colour) out.push_back(c);
    return out;
}

std::vector<std::string> texts_in(const RecordingSurface& s, Rgb colour) {
    std::vector<std::string> out;
    for (const auto& c : s.calls_of(DrawCall::Kind::text))
        if (c.pen == colour) out.push_back(c.text);
    return out;
}

std::vector<std::string> labels(double from, double to, double step) {
    std::vector<std::string> out;
    for (double v = from; v <= to; v += step)
        out.push_back(format_one_decimal(v));
    return out;
}

struct GridCase {
    const char* name;
    double x_left, x_right, y_bottom, y_top;
    int fine_vertical, fine_horizontal;
    std::vector<std::string> x_labels, y_labels;
};

class GraphGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(GraphGrid, DrawsTheFineGridLabelsAndCoarseGridOfTheWindow) {
    const GridCase& c = GetParam();
    RaceData race;
    ViewState view;
    RecordingSurface g(343, 389);
    set_view_window(g, c.x_left, c.x_right, c.y_bottom, c.y_top);
    redraw_graph(g, race, view);

    int vertical = 0, horizontal = 0;
    for (const auto& l : lines_in(g, fine_grid))
        (l.x1 == l.x2 ? vertical : horizontal)++;
    EXPECT_EQ(vertical, c.fine_vertical);
    EXPECT_EQ(horizontal, c.fine_horizontal);
    EXPECT_EQ(texts_in(g, rgb(255, 255, 255)).size(), c.x_labels.size() + 2); // labels and two titles
    std::vector<std::string> x_labels = texts_in(g, rgb(255, 255, 255));
    x_labels.resize(c.x_labels.size());
    EXPECT_EQ(x_labels, c.x_labels);
    EXPECT_EQ(texts_in(g, rgb(155, 155, 155)), c.y_labels);
    // One coarse line per x label and one per 10 units of the y grid range.
    int coarse_vertical = 0;
    for (const auto& l : lines_in(g, coarse_grid))
        coarse_vertical += l.x1 == l.x2;
    EXPECT_EQ(coarse_vertical, static_cast<int>(c.x_labels.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, GraphGrid,
    ::testing::Values(
        // The start-up window in kph: grid -20..30 (span 50, no fine lines), y grid 80..400 (span 320,
        // labels every 50 from the multiple of 50 below 80).
        GridCase{"StartUpKph", -5, 25, 25 * 3.6, 110 * 3.6, 0, 0, labels(-20, 30, 10), labels(50, 400, 50)},
        // The same in mph: y grid 40..250 (span 210 > 200), labels every 50 from 0.
        GridCase{"StartUpMph", -5, 25, 25 * 2.236, 110 * 2.236, 0, 0, labels(-20, 30, 10),
                 labels(0, 250, 50)},
        // 30 units wide from 0: grid -10..40 spans 50, still no fine vertical lines.
        GridCase{"ThirtyWide", 0, 30, 90, 396, 0, 0, labels(-10, 40, 10), labels(50, 400, 50)},
        // 29 units wide: grid -10..30 spans 40, a fine vertical line every unit (41 lines).
        GridCase{"TwentyNineWide", 0.5, 29.5, 90, 396, 41, 0, labels(-10, 30, 10), labels(50, 400, 50)},
        // y window 100..115: grid 90..120 spans 30 (< 40: labels every 1; < 70: fine lines).
        GridCase{"NarrowSpeeds", 0.5, 29.5, 100, 115, 41, 31, labels(-10, 30, 10), labels(90, 120, 1)},
        // y window 100..150: grid 90..160 spans 70: labels every 10, no fine horizontal lines.
        GridCase{"MiddleSpeeds", -5, 25, 100, 150, 0, 0, labels(-20, 30, 10), labels(90, 160, 10)},
        // Negative speeds: the grid reaches down to -20 and labels carry their sign.
        GridCase{"BelowZero", -5, 25, -5, 25, 0, 51, labels(-20, 30, 10), labels(-20, 30, 10)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphLayout, PlacesLabelsTitlesAxesAndCursorInTheStartUpWindow) {
    RaceData race;
    ViewState view;
    view.cursor_pos = 12.5;
    RecordingSurface g(343, 389);
    set_view_window(g, -5, 25, 90, 396);
    g.forget_calls();
    redraw_graph(g, race, view);

    EXPECT_EQ(g.background(), rgb(0, 0, 0));
    ASSERT_FALSE(g.calls().empty());
    EXPECT_EQ(g.calls().front().kind, DrawCall::Kind::clear);
    const Font font = g.calls_of(DrawCall::Kind::text).front().font;
    EXPECT_EQ(font.name, "Small Fonts");
    EXPECT_DOUBLE_EQ(font.size, 6.75);
    EXPECT_FALSE(font.bold);

    const double th = g.text_height("0");
    const auto ten = g.texts("10.0");
    ASSERT_EQ(ten.size(), 1u);
    EXPECT_DOUBLE_EQ(ten[0].x1, 10 - g.text_width("10.0") / 2);
    EXPECT_DOUBLE_EQ(ten[0].y1, 90 + 1.1 * th);
    const auto y_label = g.texts("200.0");
    ASSERT_EQ(y_label.size(), 1u);
    EXPECT_DOUBLE_EQ(y_label[0].x1, -5);
    EXPECT_DOUBLE_EQ(y_label[0].y1, 200 + th / 2);

    const auto x_title = g.texts("time (s)");
    ASSERT_EQ(x_title.size(), 1u);
    EXPECT_DOUBLE_EQ(x_title[0].x1, 25 - g.text_width("time (s)"));
    EXPECT_DOUBLE_EQ(x_title[0].y1, 90 + 2 * th);
    const auto y_title = g.texts("velocity (kph)");
    ASSERT_EQ(y_title.size(), 1u);
    EXPECT_DOUBLE_EQ(y_title[0].x1, -5 + g.text_width("velocity (kph)"));
    EXPECT_DOUBLE_EQ(y_title[0].y1, 396);

    const auto white = lines_in(g, rgb(255, 255, 255));
    ASSERT_EQ(white.size(), 2u);
    EXPECT_EQ((std::vector<double>{white[0].x1, white[0].y1, white[0].x2, white[0].y2}),
              (std::vector<double>{-5, 0, 25, 0}));
    EXPECT_EQ((std::vector<double>{white[1].x1, white[1].y1, white[1].x2, white[1].y2}),
              (std::vector<double>{0, 90, 0, 396}));
    const auto cursor = lines_in(g, red);
    ASSERT_EQ(cursor.size(), 1u);
    EXPECT_EQ((std::vector<double>{cursor[0].x1, cursor[0].y1, cursor[0].x2, cursor[0].y2}),
              (std::vector<double>{12.5, 90, 12.5, 396}));
    EXPECT_EQ(g.pen_width(), 1);
}

TEST(GraphLayout, TitlesFollowDistanceModeAndTheSpeedUnit) {
    RaceData race;
    ViewState view;
    view.graph_vs_distance = true;
    view.speed_unit = "mph";
    RecordingSurface g(343, 389);
    set_view_window(g, -5, 25, 55.9, 245.96);
    redraw_graph(g, race, view);
    EXPECT_EQ(g.texts("dist (100m)").size(), 1u);
    EXPECT_EQ(g.texts("time (s)").size(), 0u);
    EXPECT_EQ(g.texts("velocity (mph)").size(), 1u);
}

TEST(GraphLayout, AWindowZoomedOutFarBeyondAnyReplayLeavesTheGridOut) {
    // Zooming out again and again makes the window enormous; drawing a grid line every 10 units of it
    // would take the window minutes and fill the picture anyway.
    RaceData race;
    ViewState view;
    RecordingSurface g(343, 389);
    set_view_window(g, -1e12, 1e12, -1e12, 1e12);
    redraw_graph(g, race, view);
    EXPECT_LT(g.call_count(), 50u);
    EXPECT_EQ(g.texts("time (s)").size(), 1u);

    set_view_window(g, -1e308, 1e308, -1e308, 1e308);
    redraw_graph(g, race, view);
    EXPECT_LT(g.call_count(), 100u);
}

// One car lapping a 1000 m circle in 60 s (60 kph), sampled every 0.5 s, and one lapping it in 90 s.
class GraphTraces : public ::testing::Test {
protected:
    GraphTraces() {
        add_circle_car(race, 1, 60, 3);
        add_circle_car(race, 2, 90, 2);
        set_view_window(g, -5, 100, 0, 100);
    }
    std::unique_ptr<RaceData> race_ptr = std::make_unique<RaceData>();
    RaceData& race = *race_ptr;
    ViewState view;
    RecordingSurface g{343, 389};
};

TEST_F(GraphTraces, TheLapsAreFoundByLapAnalysis) {
    ASSERT_EQ(race.num_laps[1], 3);
    EXPECT_NEAR(race.lap_end_time[1][1], 60, 0.001);
    EXPECT_NEAR(race.lap_end_time[1][2], 120, 0.001);
    ASSERT_EQ(race.num_laps[2], 2);
    EXPECT_NEAR(race.lap_end_time[2][1], 90, 0.001);
}

TEST_F(GraphTraces, ATimeTraceRunsFromTheSampleBeforeTheLapToItsEndAtTheLapsSpeed) {
    race.lap_colour[1][2] = red;
    redraw_graph(g, race, view);
    const auto lines = lines_in(g, red);
    // Samples at 60.0 .. 120.0 s lie within the lap's range widened by 0.1; the first segment comes
    // from the sample before (59.5 s), so the trace starts half a second before the lap.
    ASSERT_EQ(lines.size(), 121u + 1u); // 121 segments and the red cursor line at -999
    std::vector<DrawCall> segments(lines.begin() + 1, lines.end());
    EXPECT_NEAR(segments.front().x1, -0.5, 0.002);
    EXPECT_NEAR(segments.back().x2, 60, 0.002);
    for (const auto& s : segments) {
        EXPECT_NEAR(s.y2, 60, 0.05) << s.x2; // chords of the circle are a little shorter than the arc
        EXPECT_EQ(s.width, 1);
        EXPECT_LT(s.x1, s.x2);
    }
}

TEST_F(GraphTraces, ADistanceTraceEndsNearTheLapLengthInHundredsOfMetres) {
    race.lap_colour[1][2] = red;
    view.graph_vs_distance = true;
    set_view_window(g, -5, 25, 0, 100);
    redraw_graph(g, race, view);
    const auto lines = lines_in(g, red);
    ASSERT_GT(lines.size(), 100u);
    // Samples 8.33 m apart; the range widened by 0.1 (10 m) takes one sample either side of the lap,
    // and the first segment comes from the one before that.
    const double step = 1000.0 / 120 / 100;
    EXPECT_NEAR(lines[1].x1, -2 * step, 0.001);
    EXPECT_NEAR(lines.back().x2, 10 + step, 0.01);
}

TEST_F(GraphTraces, OnlySegmentsReachingIntoTheVisibleRangeAreDrawn) {
    race.lap_colour[1][1] = red;
    set_view_window(g, 10, 20, 0, 100);
    redraw_graph(g, race, view);
    auto lines = lines_in(g, red);
    lines.erase(lines.begin()); // the cursor line
    // Samples every 0.5 s: segments ending after 10 and starting before 20: 10.0-10.5 .. 19.5-20.0.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_NEAR(lines.front().x1, 10, 1e-3);
    EXPECT_NEAR(lines.back().x2, 20, 1e-3);
}

TEST_F(GraphTraces, WideTracesAreThreePixelsAndTicksOnePixelWide) {
    race.lap_colour[1][1] = red;
    race.lap_colour[2][1] = green;
    view.graph_wide_lines = true;
    view.cursor_pos = 30;
    redraw_graph(g, race, view);
    const auto reds = lines_in(g, red);
    const auto greens = lines_in(g, green);
    // The cursor line, then the red trace with its tick last.
    EXPECT_EQ(reds[1].width, 3);
    EXPECT_EQ(reds.back().width, 1);
    EXPECT_EQ(greens.front().width, 3); // restored after the red tick
    EXPECT_EQ(g.pen_width(), 1);
}

TEST_F(GraphTraces, TicksShowEachLapsSpeedAtTheCursorButNotBeyondAShortLap) {
    race.lap_colour[1][1] = red;   // 60 s
    race.lap_colour[2][1] = green; // 90 s
    const double half = (100 - -5) / 20.0;

    view.cursor_pos = 30;
    redraw_graph(g, race, view);
    auto red_tick = lines_in(g, red).back();
    EXPECT_DOUBLE_EQ(red_tick.x1, 30 - half);
    EXPECT_DOUBLE_EQ(red_tick.x2, 30 + half);
    EXPECT_NEAR(red_tick.y1, 60, 0.05);
    EXPECT_EQ(texts_in(g, red), std::vector<std::string>{"60.0"});
    EXPECT_EQ(texts_in(g, green), std::vector<std::string>{"40.0"});
    std::vector<DrawCall> speed_text;
    for (const auto& t : g.texts("60.0"))
        if (t.pen == red) speed_text.push_back(t);
    ASSERT_EQ(speed_text.size(), 1u);
    EXPECT_DOUBLE_EQ(speed_text[0].x1, 30 + half);
    EXPECT_DOUBLE_EQ(speed_text[0].y1, red_tick.y1 - g.text_height("0") / 2);

    g.forget_calls();
    view.cursor_pos = 75; // beyond the 60 s lap, within the 90 s one
    redraw_graph(g, race, view);
    EXPECT_TRUE(texts_in(g, red).empty());
    EXPECT_EQ(texts_in(g, green), std::vector<std::string>{"40.0"});

    g.forget_calls();
    view.cursor_pos = -999;
    redraw_graph(g, race, view);
    EXPECT_TRUE(texts_in(g, red).empty());
    EXPECT_TRUE(texts_in(g, green).empty());
}

TEST_F(GraphTraces, HiddenAndUnselectedLapsAreNotDrawn) {
    race.lap_colour[1][1] = -red;
    race.lap_colour[1][2] = 0;
    race.lap_colour[2][1] = green;
    redraw_graph(g, race, view);
    EXPECT_EQ(lines_in(g, red).size(), 1u); // only the cursor line
    EXPECT_EQ(lines_in(g, -red).size(), 0u);
    EXPECT_GT(lines_in(g, green).size(), 100u);
}

TEST_F(GraphTraces, CarsAndLapsOutsideTheRaceDataDrawNothing) {
    for (const auto& [car, lap] : std::vector<std::pair<int, int>>{{-1, 1}, {23, 1}, {1, 0}, {1, 31}}) {
        g.forget_calls();
        draw_speed_trace(g, race, view, car, lap);
        EXPECT_EQ(g.call_count(), 0u) << car << " " << lap;
    }
}

} // namespace
} // namespace tarvex
