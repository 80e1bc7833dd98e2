/*
 * Checks how cars are drawn during playback. For a given race time, draw_playback_cars asks a
 * RaceProgress built from the circle race where each car is, and records a dot (an ellipse) and a
 * race number on a RecordingSurface. The tests compare those recorded calls with the same
 * RaceProgress's car_at. They also check the colour choice, that absent cars are skipped, that the
 * pen and font are restored, that the race number is read from the name, and that centring keeps
 * the map window's size.
 */
#include "views/playback/playback_cars.h"

#include "platform/recording_surface.h"
#include "views/playback/race_circle.h"
#include "views/graph/view_window.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvex {
namespace {

class PlaybackCarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A positive lap colour counts as a selected lap, so car 1's dot is red while cars 2 and 3
        // fall back to playback_grey.
        race->lap_colour[1][2] = rgb(255, 0, 0); // car 1 has a selected lap; car 2 and 3 none
        // A negative colour marks a hidden lap, so car 3 still gets grey, as the expected colours
        // below show.
        race->lap_colour[3][1] = -rgb(0, 255, 0); // hidden: does not count
        // 2000 world units across 400 pixels is 5 units per pixel, which turns playback_dot_pixels
        // into the world radius checked below.
        set_view_window(map, -1000, 1000, -1500, 500);
    }
    std::unique_ptr<RaceData> race = test::circle_race();
    RecordingSurface map{400, 400};
};

TEST_F(PlaybackCarsTest, DotsSitWhereTheSamplesSayInTheCarColour) {
    const RaceProgress progress(*race);
    draw_playback_cars(map, *race, progress, 12.34);
    const auto dots = map.calls_of(DrawCall::Kind::ellipse);
    ASSERT_EQ(dots.size(), 3u);
    const Rgb colours[] = {rgb(255, 0, 0), playback_grey, playback_grey};
    for (int car = 1; car <= 3; ++car) {
        SCOPED_TRACE(car);
        const DrawCall& dot = dots[static_cast<std::size_t>(car) - 1];
        const CarAtTime at = progress.car_at(car, 12.34);
        EXPECT_NEAR(dot.x1, at.x, 1e-9);
        // The dot's vertical map coordinate is the sample's z, not its y.
        EXPECT_NEAR(dot.y1, at.z, 1e-9);
        EXPECT_EQ(dot.fill, colours[car - 1]);
        EXPECT_EQ(dot.fill_style, FillStyle::solid);
        EXPECT_NEAR(dot.radius, playback_dot_pixels * 2000 / 400, 1e-9); // 4 pixels in world units
    }
    // The dots lie on the circle the angles give (within the chord between two samples).
    const double theta = test::theta_alpha(12.34);
    // The 0.05 tolerance allows for straight-line interpolation between samples 0.1 s apart, which
    // cuts across the arc.
    EXPECT_NEAR(dots[0].x1, 500 * std::sin(theta), 0.05);
    EXPECT_NEAR(dots[0].y1, -500 + 500 * std::cos(theta), 0.05);
    // Race numbers beside the dots, to the right.
    const auto numbers = map.calls_of(DrawCall::Kind::text);
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ(numbers[0].text, "7");
    EXPECT_EQ(numbers[1].text, "3");
    EXPECT_EQ(numbers[2].text, "11");
    EXPECT_GT(numbers[0].x1, dots[0].x1);
}

TEST_F(PlaybackCarsTest, CarsInThePitsOrWithoutSamplesAreNotDrawn) {
    const RaceProgress progress(*race);
    struct Case {
        double time;
        std::vector<std::string> numbers;
    };
    // At 35 car 3 is in the pits. At 200 it is past its last sample at 150. Times -5 and 400 lie
    // outside every car's samples, and at 20 all three cars are present.
    const Case cases[] = {{35, {"7", "3"}}, {200, {"7", "3"}}, {-5, {}}, {400, {}}, {20, {"7", "3", "11"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        map.forget_calls();
        draw_playback_cars(map, *race, progress, c.time);
        std::vector<std::string> numbers;
        for (const DrawCall& call : map.calls_of(DrawCall::Kind::text)) numbers.push_back(call.text);
        EXPECT_EQ(numbers, c.numbers);
        // Equal counts mean a car gets both a dot and a number, or neither.
        EXPECT_EQ(map.calls_of(DrawCall::Kind::ellipse).size(), c.numbers.size());
    }
}

TEST_F(PlaybackCarsTest, LeavesThePenAsItFoundIt) {
    const RaceProgress progress(*race);
    map.set_pen_colour(rgb(1, 2, 3));
    map.set_pen_width(5);
    const Font font{"Small Fonts", 7, false, false};
    map.set_font(font);
    draw_playback_cars(map, *race, progress, 20);
    EXPECT_EQ(map.pen_colour(), rgb(1, 2, 3));
    EXPECT_EQ(map.pen_width(), 5);
    EXPECT_EQ(map.font(), font);
}

TEST(PlaybackNumbers, FromTheNameElseTheSlot) {
    auto race = std::make_unique<RaceData>();
    race->car_name[1] = "Alpha - #7 Red";
    race->car_name[2] = "No number here";
    EXPECT_EQ(playback_race_number(*race, 1), "7");
    // A name without a '#' falls back to the slot number.
    EXPECT_EQ(playback_race_number(*race, 2), "2");
}

TEST(PlaybackFollow, CentringKeepsTheWindowSize) {
    RecordingSurface map(300, 300);
    set_view_window(map, 0, 400, -100, 300);
    // The 400 by 400 window is moved so that its centre lands on the point: x 0..400 becomes
    // 800..1200 and y -100..300 becomes -2200..-1800.
    centre_map_on(map, 1000, -2000);
    const ViewWindow w = view_window(map);
    EXPECT_DOUBLE_EQ(w.x_left, 800);
    EXPECT_DOUBLE_EQ(w.x_right, 1200);
    EXPECT_DOUBLE_EQ(w.y_bottom, -2200);
    EXPECT_DOUBLE_EQ(w.y_top, -1800);
}

} // namespace
} // namespace tarvex
