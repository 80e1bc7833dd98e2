#include "views/track/track_navigation.h"

#include "views/graph/view_fixtures.h"

#include <gtest/gtest.h>

#include <numbers>

namespace tarvex {
namespace {

using testing::add_circle_car;
using testing::ViewHarness;

const double radius = 1000 / (2 * std::numbers::pi);

// Car 1 laps a 1000 m circle in 60 s; the map shows 4000 units across.
struct MapHarness : ViewHarness {
    MapHarness() {
        add_circle_car(race, 1, 60, 3);
        race.lap_colour[1][race.best_lap[1]] = rgb(255, 0, 0);
    }
    void drag(double x1, double y1, double x2, double y2) {
        trackView_MouseDown(ctx, true, x1, y1);
        trackView_MouseMove(ctx, x2, y2);
        trackView_MouseUp(ctx, x2, y2);
    }
    double t0() const { return race.lap_end_time[1][race.best_lap[1] - 1]; }
};

TEST(MapZoom, ABoxIsAZoomOnlyWhenItsHalfSizeExceedsAShareOfTheWidth) {
    struct Case {
        double w, h;
        bool zoom;
    };
    // Visible width 4000: a smaller side of 400 gives a half-size of exactly 0.05 x 4000.
    for (const Case c :
         {Case{400, 400, false}, Case{402, 400, false}, Case{402, 402, true}, Case{1000, 402, true}}) {
        MapHarness h;
        h.drag(100, 100, 100 + c.w, 100 + c.h);
        const ViewWindow w = h.track_window();
        if (c.zoom) {
            const double half = std::min(c.w, c.h) / 2;
            EXPECT_DOUBLE_EQ(w.x_left, 100 + c.w / 2 - half) << c.w << " x " << c.h;
            EXPECT_DOUBLE_EQ(w.width(), 2 * half);
            EXPECT_DOUBLE_EQ(w.height(), 2 * half);
            EXPECT_EQ(h.view.cursor_pos, -999);
        } else {
            EXPECT_NEAR(w.width(), 200, 1e-9) << c.w << " x " << c.h; // a click: 200 x 200 around the car
            EXPECT_NE(h.view.cursor_pos, -999);
        }
        EXPECT_EQ(h.view.drag_start_x, 0);
    }
}

TEST(MapZoom, ASmallBoxGrowsToTheSmallestSquareAroundItsCentre) {
    MapHarness h;
    set_view_window(h.track, 0, 200, 0, 200);
    h.drag(50, 20, 74, 520); // 24 x 500: half-size 12 is 0.06 of 200
    const ViewWindow w = h.track_window();
    EXPECT_DOUBLE_EQ(w.x_left, 62 - 15);
    EXPECT_DOUBLE_EQ(w.x_right, 62 + 15);
    EXPECT_DOUBLE_EQ(w.y_bottom, 270 - 15);
    EXPECT_DOUBLE_EQ(w.y_top, 270 + 15);
}

TEST(MapClick, PutsTheCursorAtTheNearestPointOfTheReferenceLap) {
    MapHarness h;
    // A quarter lap into car 1's fastest lap the car is on the positive z axis.
    h.drag(1, radius + 3, 1, radius + 3);
    EXPECT_NEAR(h.view.cursor_pos, 15, 0.01);
    const ViewWindow m = h.track_window();
    EXPECT_NEAR(m.width(), 200, 1e-9);
    EXPECT_NEAR(m.height(), 200, 1e-9);
    EXPECT_NEAR((m.x_left + m.x_right) / 2, 0, 0.1); // centred on the car at the cursor
    EXPECT_NEAR((m.y_bottom + m.y_top) / 2, radius, 0.1);
    EXPECT_EQ(h.scroll.value(), 0);

    MapHarness d;
    d.view.graph_vs_distance = true;
    d.drag(1, radius + 3, 1, radius + 3);
    EXPECT_NEAR(d.view.cursor_pos, 2.5, 0.01); // a quarter of 1000 m, in units of 100 m
}

TEST(MapClick, APointHalfASecondBeforeTheLapGivesANegativeCursor) {
    // Car 1 drives a straight line, x = 10 t and z = 5 t, sampled every half second; its fastest
    // lap runs from 4 to 8 s.
    ViewHarness h;
    for (int i = 1; i <= 21; ++i) {
        const double t = 0.5 * (i - 1);
        float* s = h.race.sample(i, 1);
        s[sample_time] = static_cast<float>(t);
        s[sample_x] = static_cast<float>(10 * t);
        s[sample_z] = static_cast<float>(5 * t);
        h.race.car_dist(i, 1) = static_cast<float>(t / 10);
    }
    h.race.num_samples[1] = 21;
    h.race.num_cars = 1;
    h.race.lap_end_time[1][1] = 4, h.race.lap_end_time[1][2] = 8;
    h.race.lap_end_dist[1][1] = 0.4, h.race.lap_end_dist[1][2] = 0.8;
    h.race.best_lap[1] = 2;
    const auto click = [&](double x, double y) {
        trackView_MouseDown(h.ctx, true, x, y);
        trackView_MouseUp(h.ctx, x, y);
    };
    click(35, 17.5); // the sample at 3.5 s
    EXPECT_DOUBLE_EQ(h.view.cursor_pos, -0.5);
    click(30, 15); // 3 s is no longer within half a second of the lap: the sample at 3.5 s is nearest
    EXPECT_DOUBLE_EQ(h.view.cursor_pos, -0.5);
    click(86, 43); // the sample at 8.5 s, beyond the lap's end
    EXPECT_DOUBLE_EQ(h.view.cursor_pos, 4.5);
    h.view.graph_vs_distance = true;
    click(61, 30.5); // 6 s: 0.6 of distance, 0.2 after the lap's start
    EXPECT_NEAR(h.view.cursor_pos, 0.2, 1e-6);
}

TEST(MapClick, AClickFarFromTheLapSendsTheCursorToTheEnd) {
    MapHarness h;
    h.drag(3000, 3000, 3000, 3000); // squared distance above 9999999 from every sample
    EXPECT_EQ(h.view.cursor_pos, 99999);
    EXPECT_EQ(h.scroll.value(), 110);
    const ViewWindow m = h.track_window();
    EXPECT_NEAR(m.x_left, -100, 1e-9); // no position at 99999 s: the map centres on (0, 0)
    EXPECT_NEAR(m.y_top, 100, 1e-9);
}

TEST(MapClick, WithoutDataOrWithoutAFastestLapNothingHappens) {
    ViewHarness empty;
    trackView_MouseDown(empty.ctx, true, 100, 100);
    EXPECT_EQ(empty.view.drag_start_x, 0);
    trackView_MouseMove(empty.ctx, 300, 300);
    trackView_MouseUp(empty.ctx, 300, 300);
    EXPECT_TRUE(empty.track.calls_of(DrawCall::Kind::box).empty());
    EXPECT_EQ(empty.track_window().x_left, -2000);

    MapHarness no_lap;
    no_lap.race.best_lap[1] = 0;
    no_lap.drag(100, 100, 100, 100);
    EXPECT_EQ(no_lap.view.cursor_pos, -999);
    EXPECT_EQ(no_lap.track_window().x_left, -2000);
    EXPECT_EQ(no_lap.view.drag_start_x, 0);

    MapHarness right;
    trackView_MouseDown(right.ctx, false, 100, 100);
    EXPECT_EQ(right.view.drag_start_x, 0);
}

TEST(MapDrag, DrawsTheRubberBandOnTheMap) {
    MapHarness h;
    trackView_MouseDown(h.ctx, true, 100, 100);
    trackView_MouseMove(h.ctx, 300, 250);
    const auto boxes = h.track.calls_of(DrawCall::Kind::box);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].x2, 300);
    EXPECT_EQ(boxes[1].mode, DrawMode::not_xor);
    EXPECT_TRUE(h.graph.calls_of(DrawCall::Kind::box).empty());
}

TEST(MapKeys, MinusZoomsOutAndBracketsStepTheCursor) {
    MapHarness h;
    set_view_window(h.track, 0, 300, -100, 200);
    trackView_KeyPress(h.ctx, '-');
    const ViewWindow w = h.track_window();
    EXPECT_DOUBLE_EQ(w.x_left, -50);
    EXPECT_DOUBLE_EQ(w.x_right, 350);
    EXPECT_DOUBLE_EQ(w.y_bottom, -150);
    EXPECT_DOUBLE_EQ(w.y_top, 250);

    h.view.cursor_pos = 15;
    trackView_KeyPress(h.ctx, ']');
    EXPECT_DOUBLE_EQ(h.view.cursor_pos, 15.25);
    trackView_KeyPress(h.ctx, '[');
    trackView_KeyPress(h.ctx, '[');
    EXPECT_DOUBLE_EQ(h.view.cursor_pos, 14.75);
    // Centred on the car at the cursor, keeping the zoomed-out size.
    EXPECT_NEAR(h.track_window().width(), 400, 1e-9);
    EXPECT_NEAR((h.track_window().y_bottom + h.track_window().y_top) / 2, radius, 0.5);
}

} // namespace
} // namespace tarvex
