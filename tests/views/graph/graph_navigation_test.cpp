/*
 * Tests the graph view's navigation: finding a car's position at a time or distance into a lap,
 * clicks that set and centre the cursor, dragged boxes that zoom, keys that zoom out or step the
 * cursor, the scroll bar, and centring the map on the cursor. Each test drives a ViewHarness's
 * graph, map, scroll bar and view state through the graphView_ handlers, then checks the resulting
 * windows, scroll value and recorded draw calls. add_straight_car gives car 1 a straight path so
 * that expected positions can be worked out by hand, and expect_point compares one to within 1e-4.
 */
#include "views/graph/graph_navigation.h"

#include "views/graph/view_fixtures.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using testing::add_circle_car;
using testing::ViewHarness;

// The colour given to car 1's lap 1 in the bracket test.
constexpr Rgb red = rgb(255, 0, 0);

// Car 1 drives a straight line: sample i at time i - 1 s, x = 10 (i - 1), z = 5 (i - 1), 10 m of
// distance per sample; lap 1 ends at 4 s (0.4), lap 2 at 8 s (0.8), and lap 2 is its fastest.
void add_straight_car(RaceData& race) {
    // Samples are numbered from 1, so indices 1 to 11 match the num_samples of 11 set below.
    for (int i = 1; i <= 11; ++i) {
        float* s = race.sample(i, 1);
        s[sample_time] = static_cast<float>(i - 1);
        s[sample_x] = static_cast<float>(10 * (i - 1));
        s[sample_z] = static_cast<float>(5 * (i - 1));
        // 0.1 of distance per sample, so the lap ends at distances 0.4 and 0.8 fall on samples 5
        // and 9, the same samples as the end times of 4 s and 8 s.
        race.car_dist(i, 1) = static_cast<float>(0.1 * (i - 1));
    }
    race.num_samples[1] = 11;
    race.lap_end_time[1][1] = 4, race.lap_end_time[1][2] = 8;
    race.lap_end_dist[1][1] = 0.4, race.lap_end_dist[1][2] = 0.8;
    race.num_laps[1] = 2;
    // Lap 2 is the lap centre_on_cursor follows in the last test.
    race.best_lap[1] = 2;
    race.num_cars = 1;
    race.current_track = "Imola";
}

void expect_point(const std::optional<WorldPoint>& p, double x, double z) {
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->px, x, 1e-4);
    EXPECT_NEAR(p->pz, z, 1e-4);
}

TEST(CarPositionAt, InterpolatesFromTheLapStartInTimeAndInDistance) {
    auto race = std::make_unique<RaceData>();
    add_straight_car(*race);
    // 1.5 s into lap 2 (which began at 4 s) is halfway between the samples at 5 and 6 s.
    expect_point(car_position_at(*race, false, 1, 2, 1.5), 55, 27.5);
    // The same point by distance: lap 2 ends-of-lap-1 at 0.4, plus 0.15 gives 0.55, halfway
    // between the samples at 0.5 and 0.6.
    expect_point(car_position_at(*race, true, 1, 2, 0.15), 55, 27.5);
    // Within the first sample interval of lap 1.
    expect_point(car_position_at(*race, false, 1, 1, 0.5), 5, 2.5);
    // Beyond lap 2's end the walk carries on into the following samples.
    expect_point(car_position_at(*race, false, 1, 2, 5), 90, 45);
}

TEST(CarPositionAt, FindsNothingBeyondTheLastSampleWithoutDataOrOutsideTheBounds) {
    auto race = std::make_unique<RaceData>();
    add_straight_car(*race);
    // 4 s plus 20 s is 24 s, past the last sample at 10 s.
    EXPECT_FALSE(car_position_at(*race, false, 1, 2, 20).has_value());
    // Lap 31, lap 0 and car 23 lie outside the bounds the lookup accepts.
    EXPECT_FALSE(car_position_at(*race, false, 1, 31, 1).has_value());
    EXPECT_FALSE(car_position_at(*race, false, 1, 0, 1).has_value());
    EXPECT_FALSE(car_position_at(*race, false, 23, 1, 1).has_value());
    // With no cars counted, even the lookup that succeeded above finds nothing.
    race->num_cars = 0;
    EXPECT_FALSE(car_position_at(*race, false, 1, 2, 1.5).has_value());
}

TEST(CarPositionAt, TheLastSampleIntervalHoldingThePositionWins) {
    // A car whose clock runs back (a damaged replay): position 1.5 is reached twice.
    auto race = std::make_unique<RaceData>();
    add_straight_car(*race);
    race->sample(8, 1)[sample_time] = 1; // 0, 1, 2, ..., 6, then 1, 8, 9, 10
    // Both (1, 2] and (1, 8] hold 1.5; the later one gives 0.5 / 7 of the way from x 70 to 80.
    expect_point(car_position_at(*race, false, 1, 1, 1.5), 70 + 10 * 0.5 / 7, 35 + 5 * 0.5 / 7);
}

TEST(GraphClick, SetsTheCursorAndScrollsTheGraphToIt) {
    ViewHarness h;
    set_view_window(h.graph, 0, 30, 90, 396);
    graphView_MouseDown(h.ctx, true, 40, 200);
    graphView_MouseUp(h.ctx, 40, 200);
    // The click's x becomes the cursor, and the 30-wide window is centred on it: 40 - 15 gives a
    // left edge of 25 and a right edge of 55, with y untouched.
    EXPECT_EQ(h.view.cursor_pos, 40);
    EXPECT_EQ(h.scroll.value(), 25);
    EXPECT_EQ(h.graph_window().x_left, 25);
    EXPECT_EQ(h.graph_window().x_right, 55);
    EXPECT_EQ(h.graph_window().y_bottom, 90);
    EXPECT_EQ(h.view.drag_start_x, 0);
    // Without race data the map is centred on (0, 0) and keeps its size.
    EXPECT_EQ(h.track_window().x_left, -2000);
    EXPECT_EQ(h.track_window().y_top, 2000);
}

TEST(GraphClick, ABoxTooThinInEitherDirectionIsAClickAtTheRelease) {
    // A 5-wide box only 0.1 high, and boxes 0.1 or 0.2 wide, are all treated as clicks: the cursor
    // goes to the release point and the width stays 30.
    for (const auto& [dx, dy] : std::vector<std::pair<double, double>>{{5, 0.1}, {0.1, 50}, {0.2, 50}}) {
        ViewHarness h;
        graphView_MouseDown(h.ctx, true, 15, 200);
        graphView_MouseMove(h.ctx, 15 + dx, 200 + dy);
        graphView_MouseUp(h.ctx, 15 + dx, 200 + dy);
        EXPECT_DOUBLE_EQ(h.view.cursor_pos, 15 + dx);
        EXPECT_DOUBLE_EQ(h.graph_window().width(), 30) << dx << " " << dy;
    }
}

TEST(GraphClick, TheScrollValueIsHeldWithinItsRange) {
    struct Case {
        double cursor;
        int value;
    };
    // The left edge is the cursor less 15, held to the range -20 to 110: 100 gives 85, 130 and
    // 99999 give 110, -999 gives -20, and 17.5 gives 2.
    for (const Case c : {Case{100, 85}, Case{130, 110}, Case{99999, 110}, Case{-999, -20}, Case{17.5, 2}}) {
        ViewHarness h;
        h.view.cursor_pos = c.cursor;
        centre_on_cursor(h.ctx, c.cursor);
        EXPECT_EQ(h.scroll.value(), c.value) << c.cursor;
        EXPECT_EQ(h.graph_window().x_left, c.value);
    }
}

TEST(GraphZoom, ADraggedBoxBecomesTheWindowAndItsLeftEdgeSnapsToTheScrollValue) {
    ViewHarness h;
    // The box runs from 10.3 to 20.7 and 100 to 200; the move to 12 in between does not change the
    // result.
    graphView_MouseDown(h.ctx, true, 10.3, 100);
    graphView_MouseMove(h.ctx, 12, 150);
    graphView_MouseMove(h.ctx, 20.7, 200);
    graphView_MouseUp(h.ctx, 20.7, 200);

    const ViewWindow w = h.graph_window();
    // The left edge snaps to the scroll value 10 while the box's width of 10.4 is kept, and the
    // cursor is not set.
    EXPECT_EQ(h.scroll.value(), 10);
    EXPECT_DOUBLE_EQ(w.x_left, 10);
    EXPECT_NEAR(w.width(), 10.4, 1e-9);
    EXPECT_DOUBLE_EQ(w.y_bottom, 100);
    EXPECT_DOUBLE_EQ(w.y_top, 200);
    EXPECT_EQ(h.view.drag_start_x, 0);
    EXPECT_EQ(h.view.cursor_pos, -999);
}

TEST(GraphZoom, ABoxBeyondTheScrollRangeKeepsItsOwnLeftEdge) {
    ViewHarness h;
    // A box starting at 150.4 lies past the scroll range's top of 110, so its own left edge stands
    // and the scroll value stays 0.
    set_view_window(h.graph, 100, 200, 90, 396);
    graphView_MouseDown(h.ctx, true, 150.4, 100);
    graphView_MouseUp(h.ctx, 160, 200);
    EXPECT_DOUBLE_EQ(h.graph_window().x_left, 150.4);
    EXPECT_EQ(h.scroll.value(), 0);
}

TEST(GraphZoom, TheRubberBandErasesTheLastBoxAndDrawsTheNewOneInNotXorMode) {
    ViewHarness h;
    graphView_MouseDown(h.ctx, true, 5, 100);
    h.graph.forget_calls();
    // Each move redraws the previous box in not-xor mode to erase it, then draws the new one:
    // first the empty box at the press point, then the box to (10, 150), which the second move
    // erases before drawing to (12, 180).
    graphView_MouseMove(h.ctx, 10, 150);
    graphView_MouseMove(h.ctx, 12, 180);
    const auto boxes = h.graph.calls_of(DrawCall::Kind::box);
    ASSERT_EQ(boxes.size(), 4u);
    const std::vector<std::vector<double>> corners{
        {5, 100, 5, 100}, {5, 100, 10, 150}, {5, 100, 10, 150}, {5, 100, 12, 180}};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ((std::vector<double>{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2}), corners[i]);
        EXPECT_EQ(boxes[i].mode, DrawMode::not_xor);
        EXPECT_EQ(boxes[i].pen, rgb(255, 0, 155));
        EXPECT_FALSE(boxes[i].filled);
    }
    EXPECT_EQ(h.graph.draw_mode(), DrawMode::copy);
    EXPECT_EQ(h.view.drag_last_x, 12);
}

TEST(GraphZoom, ADragStartingAtZeroOrWithAnotherButtonIsNoDrag) {
    ViewHarness h;
    // A press at x 0 starts no drag, nor does a press with the other button; the window keeps its
    // default left edge of -5.
    graphView_MouseDown(h.ctx, true, 0, 200);
    graphView_MouseMove(h.ctx, 10, 300);
    graphView_MouseUp(h.ctx, 10, 300);
    graphView_MouseDown(h.ctx, false, 5, 200);
    graphView_MouseMove(h.ctx, 10, 300);
    graphView_MouseUp(h.ctx, 10, 300);
    EXPECT_TRUE(h.graph.calls_of(DrawCall::Kind::box).empty());
    EXPECT_EQ(h.view.cursor_pos, -999);
    EXPECT_DOUBLE_EQ(h.graph_window().x_left, -5);
}

TEST(GraphKeys, MinusZoomsOutAboutTheMiddleAndScrollsToTheNewLeftEdge) {
    ViewHarness h;
    // The default window, -5 to 25 by 90 to 396, grows by 4/3 about its middle (10, 243): width 30
    // becomes 40 and half-height 153 becomes 204.
    graphView_KeyPress(h.ctx, '-');
    const ViewWindow w = h.graph_window();
    EXPECT_DOUBLE_EQ(w.x_left, -10);
    EXPECT_DOUBLE_EQ(w.x_right, 30);
    EXPECT_DOUBLE_EQ(w.y_bottom, 243 - 204);
    EXPECT_DOUBLE_EQ(w.y_top, 243 + 204);
    EXPECT_EQ(h.scroll.value(), -10);
}

TEST(GraphKeys, MinusBeyondTheScrollRangeMovesTheLeftEdgeToTheRangesEnd) {
    ViewHarness h;
    // Zooming 200 to 230 out gives a left edge of 195, moved to the range's end at 110; from -100
    // to -70 it gives -105, moved to -20.
    set_view_window(h.graph, 200, 230, 90, 396);
    graphView_KeyPress(h.ctx, '-');
    EXPECT_EQ(h.scroll.value(), 110);
    EXPECT_DOUBLE_EQ(h.graph_window().x_left, 110);
    EXPECT_DOUBLE_EQ(h.graph_window().width(), 40);

    ViewHarness low;
    set_view_window(low.graph, -100, -70, 90, 396);
    graphView_KeyPress(low.ctx, '-');
    EXPECT_EQ(low.scroll.value(), -20);
    EXPECT_DOUBLE_EQ(low.graph_window().x_left, -20);
}

TEST(GraphKeys, BracketsStepTheCursorAndCentreBothViews) {
    ViewHarness h;
    add_circle_car(h.race, 1, 60, 3);
    h.race.lap_colour[1][1] = red;
    // '[' steps the cursor back by 0.25 from its unset -999, and the scroll value is held at the
    // range's bottom of -20.
    graphView_KeyPress(h.ctx, '[');
    EXPECT_DOUBLE_EQ(h.view.cursor_pos, -999.25);
    EXPECT_EQ(h.scroll.value(), -20);
    EXPECT_DOUBLE_EQ(h.graph_window().x_left, -20);
    // No cursor above 0: no tick on the graph and no marker on the map.
    EXPECT_TRUE(h.graph.texts("60.0").empty());
    for (const auto& l : h.track.calls_of(DrawCall::Kind::line))
        EXPECT_NE(l.pen, rgb(0, 0, 0));

    h.view.cursor_pos = 20;
    graphView_KeyPress(h.ctx, ']');
    EXPECT_DOUBLE_EQ(h.view.cursor_pos, 20.25);
    EXPECT_EQ(h.scroll.value(), 5); // 20.25 - 15 rounds to 5
    // The scroll bar's own key handler steps the cursor the same way.
    graphviewhscroll_KeyPress(h.ctx, ']');
    EXPECT_DOUBLE_EQ(h.view.cursor_pos, 20.5);

    const auto before = h.graph.call_count();
    // Keys other than these draw nothing.
    graphView_KeyPress(h.ctx, 'x');
    EXPECT_EQ(h.graph.call_count(), before);
}

TEST(GraphScroll, MovingTheBarMovesTheLeftEdgeOnlyWhenItsValueChanges) {
    ViewHarness h;
    // Setting the value moves only the left edge and redraws the graph once; setting the same
    // value again raises no change.
    h.scroll.set_value(30);
    EXPECT_EQ(h.scroll_changes, 1);
    const ViewWindow w = h.graph_window();
    EXPECT_DOUBLE_EQ(w.x_left, 30);
    EXPECT_DOUBLE_EQ(w.width(), 30);
    EXPECT_DOUBLE_EQ(w.y_bottom, 90);
    EXPECT_DOUBLE_EQ(w.y_top, 396);
    EXPECT_EQ(h.graph.calls_of(DrawCall::Kind::clear).size(), 1u);
    h.scroll.set_value(30);
    EXPECT_EQ(h.scroll_changes, 1);
    // '-' on the scroll bar zooms 30 to 60 out to 40 wide about 45, so the left edge and scroll
    // value become 25.
    graphviewhscroll_KeyPress(h.ctx, '-');
    EXPECT_EQ(h.scroll.value(), 25);
}

TEST(CentreOnCursor, CentresTheMapOnCarOnesFastestLapAtTheCursor) {
    ViewHarness h;
    add_straight_car(h.race);
    // The map window is 200 square, so centring on car 1's lap 2 at 1.5, the point (55, 27.5),
    // puts its corner 100 below and left of that point.
    set_view_window(h.track, 0, 200, 0, 200);
    centre_on_cursor(h.ctx, 1.5);
    const ViewWindow m = h.track_window();
    EXPECT_NEAR(m.x_left, 55 - 100, 1e-4);
    EXPECT_NEAR(m.y_bottom, 27.5 - 100, 1e-4);
    EXPECT_NEAR(m.width(), 200, 1e-9);
    EXPECT_NEAR(m.height(), 200, 1e-9);
    // Both views were redrawn, the map first.
    EXPECT_FALSE(h.track.calls_of(DrawCall::Kind::clear).empty());
    EXPECT_FALSE(h.graph.calls_of(DrawCall::Kind::clear).empty());

    h.race.best_lap[1] = 0; // no reference lap: the map goes to (0, 0)
    centre_on_cursor(h.ctx, 1.5);
    EXPECT_NEAR(h.track_window().x_left, -100, 1e-9);
}

} // namespace
} // namespace tarvex
