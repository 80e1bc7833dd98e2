// The delta panel on a recording surface: it only adds to the graph, draws each selected lap's
// delta in its colour against the chosen reference, and labels the cursor; the lap chart's
// points are found again by its hit test.
#include "views/graph/delta_panel.h"
#include "views/graph/lap_chart.h"
#include "views/graph/telemetry_graph.h"

#include "views/graph/view_fixtures.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using testing::ViewHarness;

bool same_call(const DrawCall& a, const DrawCall& b) {
    return a.kind == b.kind && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.text == b.text &&
           a.pen == b.pen && a.width == b.width;
}

struct Race : ViewHarness {
    Race() {
        testing::add_circle_car(race, 1, 60, 3);
        testing::add_circle_car(race, 2, 62, 3);
        race.lap_colour[1][2] = rgb(255, 0, 0);
        race.lap_colour[2][2] = rgb(0, 255, 0);
        race.lap_colour[2][1] = rgb(0, 0, 255);
    }
};

TEST(DeltaPanel, OnlyAddsToTheGraphAndDrawsEveryLapAgainstTheReference) {
    for (bool vs_distance : {false, true}) {
        SCOPED_TRACE(vs_distance ? "vs. distance" : "vs. time");
        Race r;
        r.view.graph_vs_distance = vs_distance;
        r.view.cursor_pos = vs_distance ? 5 : 31; // half of car 2's lap
        redraw_graph(r.graph, r.race, r.view); // both recorded redraws start from the same pen
        r.graph.forget_calls();
        redraw_graph(r.graph, r.race, r.view);
        const std::vector<DrawCall> without = r.graph.calls();
        r.graph.forget_calls();
        r.view.delta_time = true;
        redraw_graph(r.graph, r.race, r.view);
        const std::vector<DrawCall>& with = r.graph.calls();
        ASSERT_GT(with.size(), without.size());
        for (std::size_t i = 0; i < without.size(); ++i) ASSERT_TRUE(same_call(with[i], without[i]))
                << "call " << i << " kind " << static_cast<int>(with[i].kind) << " / " << static_cast<int>(without[i].kind);

        // Traces of the three selected laps; the reference (car 1's fastest) lies on the zero line.
        const std::vector<DeltaTrace> traces = delta_traces(r.race, r.view, {1, r.race.best_lap[1]});
        ASSERT_EQ(traces.size(), 3u);
        for (const DeltaTrace& t : traces) {
            const double expected = r.race.lap_time[t.lap.slot][t.lap.lap] - r.race.best_lap_time[1];
            EXPECT_NEAR(t.delta.back(), expected, 0.001);
        }
        const DeltaBand band = delta_band(r.graph);
        bool green_in_band = false;
        for (const DrawCall& c : with)
            if (c.kind == DrawCall::Kind::line && c.pen == rgb(0, 255, 0) && c.y1 >= band.bottom && c.y1 <= band.top)
                green_in_band = true;
        EXPECT_TRUE(green_in_band);
        // One label per lap at the cursor: car 2 is 2 s slower over the lap, so half-way +1.000.
        EXPECT_FALSE(r.graph.texts("+1.000").empty());
        EXPECT_FALSE(r.graph.texts("+0.000").empty());
    }
}

TEST(DeltaPanel, WithoutAReferenceItSaysSo) {
    Race r;
    r.view.delta_time = true;
    draw_delta_panel(r.graph, r.race, r.view, LapId{});
    EXPECT_FALSE(r.graph.texts("delta (s): no reference lap").empty());
    EXPECT_TRUE(delta_traces(r.race, r.view, LapId{}).empty());
}

TEST(DeltaPanel, ScaleAndLabels) {
    const struct {
        double largest, scale;
    } scales[] = {{0, 0.5}, {0.3, 0.5}, {0.5, 0.5}, {0.51, 1}, {1.7, 2}, {3, 5}, {12, 20}, {70, 100}};
    for (const auto& s : scales) EXPECT_EQ(delta_scale(s.largest), s.scale) << s.largest;
    EXPECT_EQ(signed_seconds(1.2345), "+1.235"); // rounded half away from zero
    EXPECT_EQ(signed_seconds(-0.0004), "+0.000");
    EXPECT_EQ(signed_seconds(-2.5), "-2.500");
}

TEST(LapChart, PointsAreFoundAgainAndPitLapsSitInTheirRow) {
    Race r;
    r.race.lap_flag[2][3] = -1; // a pit lap
    r.race.lap_time[2][3] = 500;
    RecordingSurface chart(600, 400);
    draw_lap_chart(chart, r.race);
    const LapChartWindow w = lap_chart_window(r.race);
    EXPECT_LT(w.time_hi, 100) << "the pit lap does not stretch the range";
    EXPECT_EQ(lap_chart_hit(chart, r.race, 2, r.race.lap_time[1][2]), (LapId{1, 2}));
    EXPECT_EQ(lap_chart_hit(chart, r.race, 3, w.pit_row), (LapId{2, 3}));
    EXPECT_EQ(lap_chart_hit(chart, r.race, 2.5, w.time_lo), LapId{}) << "between points: nothing";

    // Opened before anything is loaded: axes only, and no click finds a lap.
    auto empty = std::make_unique<RaceData>();
    RecordingSurface blank(600, 400);
    draw_lap_chart(blank, *empty);
    EXPECT_TRUE(blank.calls_of(DrawCall::Kind::ellipse).empty());
    EXPECT_EQ(lap_chart_hit(blank, *empty, 1, 90), LapId{});
}

} // namespace
} // namespace tarvex
