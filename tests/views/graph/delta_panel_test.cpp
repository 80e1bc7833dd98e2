// The delta panel on a recording surface: it only adds to the graph, draws each selected lap's
// delta in its colour against the chosen reference, and labels the cursor; the lap chart's
// points are found again by its hit test.
#include "views/graph/delta_panel.h"
#include "views/graph/lap_chart.h"
#include "views/graph/telemetry_graph.h"

#include "views/graph/view_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

// The calls of one redraw up to the band's frame (everything but the band itself).
std::vector<DrawCall> before_band(const std::vector<DrawCall>& calls, bool band_shown) {
    std::vector<DrawCall> drawn;
    for (const DrawCall& c : calls) {
        if (band_shown && c.kind == DrawCall::Kind::box) break;
        drawn.push_back(c);
    }
    return drawn;
}

// The same call with its y values moved through the speed area.
bool squeezed_call(const DrawCall& with, const DrawCall& without, const SpeedArea& area, double text_height) {
    const bool line = with.kind == DrawCall::Kind::line;
    const double y_shift = with.kind == DrawCall::Kind::text ? text_height / 2 : 0; // a label sits on its line
    const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
    return with.kind == without.kind && with.x1 == without.x1 && with.text == without.text && with.pen == without.pen &&
           with.width == without.width && near(with.y1 - y_shift, area.to_picture(without.y1 - y_shift)) &&
           (!line || (with.x2 == without.x2 && near(with.y2, area.to_picture(without.y2))));
}

TEST(DeltaPanel, SpeedsKeepThePartAboveTheBandAndEveryLapHasItsDelta) {
    for (bool vs_distance : {false, true}) {
        SCOPED_TRACE(vs_distance ? "vs. distance" : "vs. time");
        Race r;
        r.view.graph_vs_distance = vs_distance;
        r.view.cursor_pos = vs_distance ? 5 : 31; // half of car 2's lap
        // The cars' 58 to 60 kph in the middle of the window, the grid at every 10 kph.
        set_view_window(r.graph, -5, vs_distance ? 12 : 70, 20, 100);
        redraw_graph(r.graph, r.race, r.view); // both recorded redraws start from the same pen
        r.graph.forget_calls();
        redraw_graph(r.graph, r.race, r.view);
        const std::vector<DrawCall> without = before_band(r.graph.calls(), false);
        r.graph.forget_calls();
        r.view.delta_time = true;
        redraw_graph(r.graph, r.race, r.view);
        const std::vector<DrawCall> with = before_band(r.graph.calls(), true);
        const std::vector<DrawCall>& all = r.graph.calls();
        ASSERT_GT(all.size(), with.size());

        // Every speed line, label and trace is drawn as without the band, squeezed into the part of
        // the graph above it (the speed labels below 40 kph fall into the band and are left out).
        const DeltaBand band = delta_band(r.graph);
        const SpeedArea area = speed_area(r.graph, true);
        ASSERT_TRUE(area.squeezed());
        EXPECT_EQ(area.bottom(), band.top);
        EXPECT_NEAR(area.to_picture(20), band.top, 1e-9);
        EXPECT_NEAR(area.to_picture(100), 100, 1e-9);
        const double text_height = r.graph.text_height("0");
        const double left = r.graph_window().x_left;
        // Lines in the laps' colours but the cursor's (red too), which runs the whole height.
        const auto traces_of = [&](const std::vector<DrawCall>& calls) {
            std::vector<DrawCall> lines;
            for (const DrawCall& c : calls)
                if (c.kind == DrawCall::Kind::line &&
                    (c.pen == rgb(255, 0, 0) || c.pen == rgb(0, 255, 0) || c.pen == rgb(0, 0, 255)) &&
                    !(c.x1 == r.view.cursor_pos && c.x2 == c.x1))
                    lines.push_back(c);
            return lines;
        };
        const auto speed_labels_of = [&](const std::vector<DrawCall>& calls) {
            std::vector<DrawCall> labels;
            for (const DrawCall& c : calls)
                if (c.kind == DrawCall::Kind::text && c.x1 == left && c.text.find("velocity") == std::string::npos)
                    labels.push_back(c);
            return labels;
        };
        // Lap 1 of car 2 starts from 0 kph, below the window: wholly below, a line is left out; across
        // the window's bottom, it is cut at the band.
        std::vector<DrawCall> traces_without = traces_of(without);
        const std::vector<DrawCall> traces_with = traces_of(with);
        std::erase_if(traces_without, [](const DrawCall& c) { return c.y1 < 20 && c.y2 < 20; });
        ASSERT_EQ(traces_with.size(), traces_without.size());
        EXPECT_GT(traces_with.size(), 20u);
        int cut = 0;
        for (std::size_t i = 0; i < traces_with.size(); ++i) {
            const DrawCall& w = traces_with[i];
            EXPECT_GE(std::min(w.y1, w.y2), band.top - 1e-9);
            if (std::min(traces_without[i].y1, traces_without[i].y2) < 20) {
                ++cut;
                EXPECT_NEAR(std::min(w.y1, w.y2), band.top, 1e-9);
                EXPECT_NEAR(std::max(w.y1, w.y2), area.to_picture(std::max(traces_without[i].y1, traces_without[i].y2)),
                            1e-9);
                continue;
            }
            EXPECT_TRUE(squeezed_call(w, traces_without[i], area, text_height)) << "line " << i;
        }
        EXPECT_LE(cut, 2);
        // The speed labels keep their grid lines; 10 kph, below the window, would fall into the band.
        std::vector<DrawCall> labels_without = speed_labels_of(without);
        const std::vector<DrawCall> labels_with = speed_labels_of(with);
        std::erase_if(labels_without, [](const DrawCall& c) { return c.text == "10.0"; });
        ASSERT_EQ(labels_with.size(), labels_without.size());
        EXPECT_GE(labels_with.size(), 6u);
        for (std::size_t i = 0; i < labels_with.size(); ++i)
            EXPECT_TRUE(squeezed_call(labels_with[i], labels_without[i], area, text_height)) << labels_with[i].text;

        // Traces of the three selected laps; the reference (car 1's fastest) lies on the zero line.
        const std::vector<DeltaTrace> traces = delta_traces(r.race, r.view, {1, r.race.best_lap[1]});
        ASSERT_EQ(traces.size(), 3u);
        for (const DeltaTrace& t : traces) {
            const double expected = r.race.lap_time[t.lap.slot][t.lap.lap] - r.race.best_lap_time[1];
            EXPECT_NEAR(t.delta.back(), expected, 0.001);
        }
        bool green_in_band = false;
        for (std::size_t i = with.size(); i < all.size(); ++i)
            if (all[i].kind == DrawCall::Kind::line && all[i].pen == rgb(0, 255, 0) && all[i].y1 >= band.bottom &&
                all[i].y1 <= band.top)
                green_in_band = true;
        EXPECT_TRUE(green_in_band);
        // One label per lap at the cursor: car 2 is 2 s slower over the lap, so half-way +1.000.
        EXPECT_FALSE(r.graph.texts("+1.000").empty());
        EXPECT_FALSE(r.graph.texts("+0.000").empty());
    }
}

// A speed below the window is cut where its line leaves the area above the band, never drawn into
// the band or the x labels under it; a box drawn on the picture zooms to the speeds it shows.
TEST(DeltaPanel, SpeedsBelowTheAreaAreCutAndABoxZoomsToTheSpeedsItShows) {
    Race r;
    r.view.delta_time = true;
    set_view_window(r.graph, -5, 70, 30, 100); // every lap starts from 0 kph: below the window
    r.graph.forget_calls();
    draw_speed_trace(r.graph, r.race, r.view, 2, 1);
    const SpeedArea area = speed_area(r.graph, true);
    const auto lines = r.graph.calls_of(DrawCall::Kind::line);
    ASSERT_FALSE(lines.empty());
    bool cut = false;
    for (const DrawCall& c : lines) {
        EXPECT_GE(std::min(c.y1, c.y2), area.bottom() - 1e-9);
        cut = cut || std::fabs(std::min(c.y1, c.y2) - area.bottom()) < 1e-9;
    }
    EXPECT_TRUE(cut) << "the climb from 0 kph ends at the area's bottom";

    // The box from the area's bottom to the top of the picture holds the whole window's speeds.
    const ViewWindow before = r.graph_window();
    r.graph.forget_calls();
    graphView_MouseDown(r.ctx, true, 10, area.bottom());
    graphView_MouseUp(r.ctx, 40, before.y_top);
    const ViewWindow after = r.graph_window();
    EXPECT_NEAR(after.y_bottom, before.y_bottom, 1e-9);
    EXPECT_NEAR(after.y_top, before.y_top, 1e-9);
    EXPECT_NEAR(after.x_left, 10, 1e-9);
    // Without the band the same box is the window.
    r.view.delta_time = false;
    graphView_MouseDown(r.ctx, true, 10, 50);
    graphView_MouseUp(r.ctx, 40, 60);
    EXPECT_NEAR(r.graph_window().y_bottom, 50, 1e-9);
    EXPECT_NEAR(r.graph_window().y_top, 60, 1e-9);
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

// The time lines sit on round values a reader can take in at a glance, and always a few of them.
TEST(LapChart, TimeLinesAreRoundValuesInsideTheRange) {
    const struct {
        double lo, hi, step;
    } cases[] = {{83.2, 83.2, 0.2},  {81.3, 84.9, 1},    {78.0, 96.0, 5},    {60, 120, 10},
                 {85.0, 400.0, 60}, {0.5, 0.9, 0.2},    {1e5, 1e5 + 7, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lo << " to " << c.hi);
        LapChartWindow w;
        w.time_lo = c.lo, w.time_hi = c.hi, w.pad = std::max(0.5, 0.06 * (c.hi - c.lo));
        const std::vector<double> lines = lap_chart_time_lines(w);
        EXPECT_GE(lines.size(), 2u);
        EXPECT_LE(lines.size(), 7u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(std::remainder(lines[i], c.step), 0, 1e-6) << lines[i];
            EXPECT_GE(lines[i], w.time_lo - w.pad);
            EXPECT_LE(lines[i], w.time_hi + w.pad);
            if (i > 0) EXPECT_NEAR(lines[i] - lines[i - 1], c.step, 1e-9);
        }
    }
    // Not a number, or a range no step covers in seven lines: nothing drawn, or its ends.
    LapChartWindow broken;
    broken.time_lo = std::nan(""), broken.time_hi = 90;
    EXPECT_TRUE(lap_chart_time_lines(broken).empty());
    broken.time_lo = 0, broken.time_hi = 1e9;
    EXPECT_EQ(lap_chart_time_lines(broken).size(), 2u);
}

} // namespace
} // namespace tarvex
