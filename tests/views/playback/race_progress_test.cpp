/*
 * Tests RaceProgress over the circle race, where every car's angle is known in closed form, so
 * expected times come straight from reached(). A RaceProgress is built once from a RaceData. For
 * any time it then gives a car's position and state (car_at), the span of sample times, and the
 * running order with gaps and intervals. cursor_in_current_lap is checked alongside it. Separate
 * tests cover an empty race, a car with a single sample and damaged sample times.
 */
#include "views/playback/race_progress.h"

#include "views/playback/race_circle.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>
#include <vector>

namespace tarvex {
namespace {

using test::circle_race;
using test::reached;

class RaceProgressTest : public ::testing::Test {
protected:
    // Each test gets a freshly built race, so a test that changes the data leaves the others
    // untouched.
    std::unique_ptr<RaceData> race = circle_race();
};

TEST_F(RaceProgressTest, TheCircleHasTheLapsItWasBuiltWith) {
    // The fixture itself: car 1 crosses the line when theta reaches 2 pi k.
    ASSERT_EQ(race->num_laps[1], 4);
    // The first crossing is when 0.10 + 0.1 t reaches 2 pi, about 61.83 s. Over 300 s theta
    // reaches 30.1, or 4.79 laps, so four laps are complete.
    EXPECT_NEAR(race->lap_end_time[1][1], reached(2 * std::numbers::pi, 0.10, 0.1), 0.001);
    // A lap flag of -1 marks a pit lap. Car 3 pits at theta 3.0, before its first crossing at 2
    // pi.
    EXPECT_EQ(race->lap_flag[3][1], -1); // the pit stop is in car 3's first lap
}

TEST_F(RaceProgressTest, SpanRunsFromTheFirstToTheLastSampleOfAllCars) {
    const RaceProgress progress(*race);
    EXPECT_DOUBLE_EQ(progress.first_time(), 0);
    // Sample times are stored as float, hence the tolerance.
    EXPECT_NEAR(progress.last_time(), 300, 1e-4);
}

TEST_F(RaceProgressTest, OrderAndGapsAtChosenTimes) {
    const RaceProgress progress(*race);
    struct Expected {
        int car;
        CarState state;
        int laps;
        double gap, interval; // -1: none
    };
    struct Case {
        const char* what;
        double time;
        std::vector<Expected> order;
    };
    const double a0 = 0.10, a = 0.100, b0 = 0.05, b = 0.105;
    const auto r = CarState::running, p = CarState::pit, o = CarState::out;
    // The gap is how long ago the leader was where this car is now, and the interval is the same
    // measure against the car just ahead. At t = 5 car 2 is at 0.575 rad, which car 1 reached at
    // 4.75 s, so both values are 0.25 s. Car 3 at 0.5 rad trails car 1 by 1.0 s, and trails car 2
    // (there at 4.29 s) by 0.71 s. In the pits car 3 keeps its theta of 3.0 from t = 30.
    const Case cases[] = {
        {"before the pass, car 2 a quarter second behind car 1", 5,
         {{1, r, 0, -1, -1}, {2, r, 0, 5 - reached(0.575, a0, a), 5 - reached(0.575, a0, a)},
          {3, r, 0, 5 - reached(0.5, a0, a), 5 - reached(0.5, b0, b)}}},
        {"after the pass mid-lap, car 2 leads", 15,
         {{2, r, 0, -1, -1}, {1, r, 0, 15 - reached(1.6, b0, b), 15 - reached(1.6, b0, b)},
          {3, r, 0, 15 - reached(1.5, b0, b), 15 - reached(1.5, a0, a)}}},
        {"car 3 in the pits keeps the distance it had", 35,
         {{2, r, 0, -1, -1}, {1, r, 0, 35 - reached(3.6, b0, b), 35 - reached(3.6, b0, b)},
          {3, p, 0, 35 - reached(3.0, b0, b), 35 - reached(3.0, a0, a)}}},
        {"car 3 back out of the pits, ten seconds lost", 60,
         {{2, r, 1, -1, -1}, {1, r, 0, 60 - reached(6.1, b0, b), 60 - reached(6.1, b0, b)},
          {3, r, 0, 60 - reached(5.0, b0, b), 60 - reached(5.0, a0, a)}}},
        {"car 3 retired after its last sample", 200,
         {{2, r, 3, -1, -1}, {1, r, 3, 200 - reached(20.1, b0, b), 200 - reached(20.1, b0, b)},
          {3, o, 2, -1, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<OrderEntry> order = progress.running_order(c.time);
        ASSERT_EQ(order.size(), c.order.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "position " << k + 1);
            const Expected& e = c.order[k];
            EXPECT_EQ(order[k].position, static_cast<int>(k) + 1);
            EXPECT_EQ(order[k].car.car, e.car);
            EXPECT_EQ(order[k].car.state, e.state);
            EXPECT_EQ(order[k].car.laps, e.laps);
            // A negative expected gap stands for none: the leader and the out car have neither
            // value.
            if (e.gap < 0) {
                EXPECT_FALSE(order[k].gap.has_value());
                EXPECT_FALSE(order[k].interval.has_value());
            } else {
                ASSERT_TRUE(order[k].gap.has_value());
                ASSERT_TRUE(order[k].interval.has_value());
                EXPECT_NEAR(*order[k].gap, e.gap, 0.005);
                EXPECT_NEAR(*order[k].interval, e.interval, 0.005);
            }
        }
    }
}

TEST_F(RaceProgressTest, NoGapUntilTheCarReachesWhereTheCarAheadStarted) {
    const RaceProgress progress(*race);
    // Car 2 starts at 0.05 rad, behind car 1's 0.10: until it gets there car 1 was never where it is.
    for (const double t : {0.0, 0.3}) {
        const auto order = progress.running_order(t);
        ASSERT_EQ(order[1].car.car, 2);
        EXPECT_FALSE(order[1].gap.has_value()) << t;
    }
    // At t = 1 car 2 is at 0.155 rad, which car 1 passed at 0.55 s, giving a gap of 0.45 s.
    const auto order = progress.running_order(1);
    ASSERT_TRUE(order[1].gap.has_value());
    EXPECT_NEAR(*order[1].gap, 1 - reached(test::theta_bravo(1), 0.10, 0.1), 0.005);
}

TEST_F(RaceProgressTest, ThePassHappensWhereTheCarsMeet) {
    const RaceProgress progress(*race);
    // The angles meet at t = 10; a tenth of a second either side the order is clear.
    EXPECT_EQ(progress.running_order(9.9)[0].car.car, 1);
    EXPECT_EQ(progress.running_order(10.1)[0].car.car, 2);
}

TEST_F(RaceProgressTest, PositionsAreInterpolatedLinearlyBetweenSamples) {
    const RaceProgress progress(*race);
    // Samples 51 and 52 of car 1 are at t = 5.0 and 5.1.
    const float* a = race->sample(51, 1);
    const float* b = race->sample(52, 1);
    for (const double f : {0.0, 0.25, 0.5, 1.0}) {
        SCOPED_TRACE(f);
        const double t = a[sample_time] + f * (double{b[sample_time]} - a[sample_time]);
        const CarAtTime at = progress.car_at(1, t);
        ASSERT_EQ(at.state, CarState::running);
        // The 1e-3 tolerance covers the float storage of the sample coordinates.
        EXPECT_NEAR(at.x, a[sample_x] + f * (double{b[sample_x]} - a[sample_x]), 1e-3);
        EXPECT_NEAR(at.z, a[sample_z] + f * (double{b[sample_z]} - a[sample_z]), 1e-3);
    }
}

TEST_F(RaceProgressTest, CarsWithoutASampleAtTheTimeAreOut) {
    const RaceProgress progress(*race);
    EXPECT_EQ(progress.car_at(1, -1).state, CarState::out); // before the first sample
    // Car 3's last sample is at 150, so 150.05 is past it, while 149.95 still lies between two
    // samples.
    EXPECT_EQ(progress.car_at(3, 150.05).state, CarState::out);
    EXPECT_EQ(progress.car_at(3, 149.95).state, CarState::running);
    EXPECT_EQ(progress.car_at(4, 10).state, CarState::out); // no such car
    EXPECT_EQ(progress.car_at(1, std::numeric_limits<double>::quiet_NaN()).state, CarState::out);
}

TEST_F(RaceProgressTest, KnowsWhenTheRaceDataChanged) {
    const RaceProgress progress(*race);
    // matches tells whether the progress still fits the race it was built from; changing num_cars
    // alone is enough to fail it.
    EXPECT_TRUE(progress.matches(*race));
    race->num_cars = 2;
    EXPECT_FALSE(progress.matches(*race));
}

TEST_F(RaceProgressTest, PausingPutsTheCursorInTheCarsCurrentLap) {
    // Car 1 at t = 100 is in its second lap, which began at its first crossing.
    const double lap_start = race->lap_end_time[1][1];
    const auto by_time = cursor_in_current_lap(*race, 1, 100, false);
    ASSERT_TRUE(by_time.has_value());
    EXPECT_NEAR(*by_time, 100 - lap_start, 1e-9);
    // By distance: the arc driven since the crossing, in units of 100 m.
    const auto by_distance = cursor_in_current_lap(*race, 1, 100, true);
    ASSERT_TRUE(by_distance.has_value());
    // The distance is 0.1 rad/s times the time since the crossing, times radius 500, counted in
    // units of 100. About 38.17 s since the crossing gives roughly 19.08.
    EXPECT_NEAR(*by_distance, 0.1 * (100 - lap_start) * test::circle_radius / 100, 0.01);
    // There is no value for a car past its last sample, nor for a slot that does not exist.
    EXPECT_FALSE(cursor_in_current_lap(*race, 3, 200, false).has_value()); // retired
    EXPECT_FALSE(cursor_in_current_lap(*race, 9, 100, false).has_value());
}

TEST(RaceProgressEmpty, NoCarsGiveAnEmptyOrderAndSpan) {
    auto race = std::make_unique<RaceData>();
    const RaceProgress progress(*race);
    EXPECT_TRUE(progress.running_order(10).empty());
    // With no samples the span collapses to 0..0.
    EXPECT_EQ(progress.first_time(), 0);
    EXPECT_EQ(progress.last_time(), 0);
}

TEST(RaceProgressSingleSample, ACarOfOneSampleIsThereOnlyAtThatMoment) {
    auto race = std::make_unique<RaceData>();
    race->num_cars = 1;
    test::add_circle_sample(*race, 1, 5, 0.5);
    const RaceProgress progress(*race);
    const CarAtTime at = progress.car_at(1, 5);
    EXPECT_EQ(at.state, CarState::running);
    EXPECT_NEAR(at.x, 500 * std::sin(0.5), 1e-3);
    // A single sample holds only at its own time: 0.01 s later the car is out, yet at t = 5 it
    // still appears in the order.
    EXPECT_EQ(progress.car_at(1, 5.01).state, CarState::out);
    EXPECT_EQ(progress.running_order(5).size(), 1u);
}

TEST(RaceProgressDamaged, TimesRunningBackOrNotNumbersNeverBreakTheOrder) {
    auto race = test::circle_race();
    // Every tenth time of car 1 out of order, some not a number.
    for (int i = 1; i <= race->num_samples[1]; i += 10)
        race->car_data(sample_time, i, 1) = (i % 20 == 1) ? std::numeric_limits<float>::quiet_NaN() : 1e30f;
    // Car 1's samples 1, 21, 41 and so on get NaN times, and samples 11, 31 and so on get 1e30, so
    // its times jump and run back. The test only asks that all three cars stay in the order.
    const RaceProgress progress(*race);
    for (const double t : {0.0, 7.5, 100.0, 299.0}) {
        const auto order = progress.running_order(t);
        ASSERT_EQ(order.size(), 3u);
    }
}

} // namespace
} // namespace tarvex
