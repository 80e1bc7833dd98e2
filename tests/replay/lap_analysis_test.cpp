#include "replay/lap_analysis.h"
#include "replay/race_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <regex>
#include <vector>

namespace tarvex {
namespace {

// A car driving a circle of radius r around (0, -r) at constant speed; it crosses the
// start/finish line (0, -40)..(0, 40) at right angles at the top of the circle, at
// first_crossing + k * lap_period. Samples every dt seconds from t = start.
struct CircleDrive {
    double radius = 500;
    double speed = 50;
    double dt = 0.1;
    double start = 0;
    double first_crossing = 47.123;
    double duration = 260; // four crossings with the defaults

    double period() const { return 2 * std::numbers::pi * radius / speed; }
    double crossing(int lap) const { return first_crossing + (lap - 1) * period(); }
};

void set_line(RaceData& race) {
    race.start_line_x1 = 0, race.start_line_z1 = -40, race.start_line_x2 = 0, race.start_line_z2 = 40;
}

void add_sample(RaceData& race, int c, double t, double x, double y, double z) {
    const int i = ++race.num_samples[c];
    race.car_data(sample_time, i, c) = static_cast<float>(t);
    race.car_data(sample_x, i, c) = static_cast<float>(x);
    race.car_data(sample_y, i, c) = static_cast<float>(y);
    race.car_data(sample_z, i, c) = static_cast<float>(z);
}

void drive(RaceData& race, int c, const CircleDrive& d) {
    set_line(race);
    race.num_samples[c] = 0;
    const double omega = d.speed / d.radius;
    for (double t = d.start; t <= d.start + d.duration; t += d.dt) {
        const double theta = omega * (t - d.first_crossing);
        add_sample(race, c, t, d.radius * std::sin(theta), 0, -d.radius + d.radius * std::cos(theta));
    }
}

class LapAnalysis : public ::testing::Test {
protected:
    std::unique_ptr<RaceData> race = std::make_unique<RaceData>();
};

TEST_F(LapAnalysis, CrossingTimesMatchThePathWithin1ms) {
    struct Case {
        double dt, first_crossing, start;
    };
    const Case cases[] = {{0.1, 47.123, 0}, {0.25, 51.0007, 0}, {0.05, 49.99, 2.5}, {0.2, 60.061, 10.3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " first crossing " << c.first_crossing);
        CircleDrive d;
        d.dt = c.dt, d.first_crossing = c.first_crossing, d.start = c.start;
        drive(*race, 1, d);
        analyse_laps(*race, 1);
        ASSERT_EQ(race->num_laps[1], 4);
        for (int lap = 1; lap <= 4; ++lap) {
            EXPECT_NEAR(race->lap_end_time[1][lap], d.crossing(lap), 0.001) << "lap " << lap;
            EXPECT_EQ(race->lap_flag[1][lap], 0);
        }
        EXPECT_NEAR(race->lap_time[1][1], d.crossing(1), 0.001); // lap 1 counts from replay time 0
        EXPECT_NEAR(race->lap_time[1][3], d.period(), 0.002);
        // Distances: a lap is one circumference (in hundreds of metres).
        const double circumference = 2 * std::numbers::pi * d.radius / 100;
        EXPECT_NEAR(race->lap_end_dist[1][3] - race->lap_end_dist[1][2], circumference, 0.01);
        EXPECT_NEAR(race->lap_end_dist[1][0], 0, 0.5); // closest approach in the first samples
    }
}

TEST_F(LapAnalysis, PassesWithin45SecondsOfTheLastCrossingDoNotCount) {
    CircleDrive d;
    d.radius = 300;            // a 37.7 s lap
    d.first_crossing = 20;     // too soon after the first sample
    d.duration = 200;
    drive(*race, 1, d);
    analyse_laps(*race, 1);
    // Passes at 20, 57.7, 95.4, 133.1, 170.8: counted are 57.7 (> 45 after t = 0) and
    // 133.1 (75.4 after 57.7); 95.4 and 170.8 come too soon.
    ASSERT_EQ(race->num_laps[1], 2);
    EXPECT_NEAR(race->lap_end_time[1][1], d.first_crossing + d.period(), 0.001);
    EXPECT_NEAR(race->lap_end_time[1][2], d.first_crossing + 3 * d.period(), 0.001);
}

TEST_F(LapAnalysis, ALapWithAnInvalidPositionIsFlaggedAndNeverFastest) {
    CircleDrive d;
    d.first_crossing = 70; // lap 1 is longer than the others
    d.duration = 290;
    drive(*race, 1, d);
    // Lap 2 holds a pit stretch and lap 4 one sample exactly at -99999: both are flagged.
    const int n = race->num_samples[1];
    for (int i = 1; i <= n; ++i) {
        const double t = race->car_data(sample_time, i, 1);
        if (t > d.crossing(1) + 20 && t < d.crossing(1) + 22) race->car_data(sample_x, i, 1) = -1000000;
        if (std::fabs(t - (d.crossing(3) + 20)) < d.dt / 2) race->car_data(sample_x, i, 1) = -99999;
    }
    analyse_laps(*race, 1);
    ASSERT_EQ(race->num_laps[1], 4);
    EXPECT_EQ(race->lap_flag[1][1], 0);
    EXPECT_EQ(race->lap_flag[1][2], -1);
    EXPECT_EQ(race->lap_flag[1][3], 0);
    EXPECT_EQ(race->lap_flag[1][4], -1);
    EXPECT_EQ(race->best_lap[1], 3);
    EXPECT_NEAR(race->best_lap_time[1], d.period(), 0.002);
}

TEST_F(LapAnalysis, AllLapsFlaggedOrNoneCompletedLeavesNoFastestLap) {
    CircleDrive d;
    d.duration = 140; // crossings at 47.1 and 110
    drive(*race, 1, d);
    for (int i = 1; i <= race->num_samples[1]; ++i) {
        const double t = race->car_data(sample_time, i, 1);
        if ((t > 10 && t < 11) || (t > 60 && t < 61)) race->car_data(sample_x, i, 1) = -1000000;
    }
    drive(*race, 2, CircleDrive{});
    for (int i = 1; i <= race->num_samples[2]; ++i) race->car_data(sample_x, i, 2) += 5000; // never near the line
    set_line(*race);
    analyse_laps(*race, 1);
    analyse_laps(*race, 2);
    EXPECT_EQ(race->num_laps[1], 2);
    EXPECT_EQ(race->best_lap[1], 0);
    EXPECT_EQ(race->best_lap_time[1], 99999);
    EXPECT_EQ(race->num_laps[2], 0);
    EXPECT_EQ(race->best_lap[2], 0);
    EXPECT_EQ(race->best_lap_time[2], 99999);
    EXPECT_GT(race->car_dist(race->num_samples[2], 2), 0); // distances and speeds are still filled
    EXPECT_GT(race->car_speed(10, 2), 0);
}

TEST_F(LapAnalysis, EqualLapTimesKeepTheEarlierLapAsFastest) {
    // 512 samples per lap at exact binary times; a sample lies exactly on the line every lap, so
    // every crossing time and every lap time is exact.
    set_line(*race);
    const int per_lap = 512;
    const double dt = 0.125, r = 500;
    for (int k = 0; k <= 4 * per_lap; ++k) {
        const int phase = ((k - 600) % per_lap + per_lap) % per_lap; // on the line at k = 600, 1112, 1624
        const double theta = 2 * std::numbers::pi * phase / per_lap;
        const double x = phase == 0 ? 0 : r * std::sin(theta);
        const double z = phase == 0 ? 0 : -r + r * std::cos(theta);
        add_sample(*race, 1, k * dt, x, 0, z);
    }
    analyse_laps(*race, 1);
    ASSERT_EQ(race->num_laps[1], 3);
    EXPECT_EQ(race->lap_end_time[1][1], 75.0);
    EXPECT_EQ(race->lap_time[1][2], 64.0);
    EXPECT_EQ(race->lap_time[1][3], 64.0);
    EXPECT_EQ(race->best_lap[1], 2);
}

TEST_F(LapAnalysis, RepeatedSampleTimesNearTheLineStillGiveTheCrossing) {
    CircleDrive d;
    drive(*race, 1, d);
    // Around the first crossing every other sample repeats the time of the one before it:
    // zero-length segments in time, while the car moves on.
    for (int i = 2; i <= race->num_samples[1]; i += 2) {
        if (std::fabs(race->car_data(sample_time, i, 1) - d.first_crossing) < 0.5)
            race->car_data(sample_time, i, 1) = race->car_data(sample_time, i - 1, 1);
    }
    analyse_laps(*race, 1);
    ASSERT_EQ(race->num_laps[1], 4);
    EXPECT_NEAR(race->lap_end_time[1][1], d.first_crossing, 0.101); // within one sample interval
}

// Regression: a damaged sample time of +infinity next to a crossing made the refinement's walk
// from t(a) to t(b) never end.
TEST_F(LapAnalysis, AnInfiniteSampleTimeBesideACrossingEndsTheAnalysis) {
    CircleDrive d;
    drive(*race, 1, d);
    int after = 1;
    while (race->car_data(sample_time, after, 1) < d.first_crossing) ++after;
    race->car_data(sample_time, after + 1, 1) = std::numeric_limits<float>::infinity();
    analyse_laps(*race, 1);
    ASSERT_GE(race->num_laps[1], 1);
    EXPECT_NEAR(race->lap_end_time[1][1], d.first_crossing, 0.001); // from the finite segments
}

TEST_F(LapAnalysis, CrossingsBeyondThirtyLapsAreIgnored) {
    CircleDrive d;
    d.radius = 400; // 50.3 s laps
    d.dt = 0.2;
    d.duration = 36 * d.period();
    drive(*race, 1, d);
    analyse_laps(*race, 1);
    EXPECT_EQ(race->num_laps[1], max_laps);
    EXPECT_NEAR(race->lap_end_time[1][30], d.crossing(30), 0.001);
}

TEST_F(LapAnalysis, CrossingAtTheLastSamplesReadsNothingBeyondThem) {
    CircleDrive d;
    d.duration = d.first_crossing + 0.15; // ends one or two samples after the crossing
    drive(*race, 1, d);
    // Poison the slots after the last sample: they must not be read.
    const int n = race->num_samples[1];
    for (int i = n + 1; i <= n + 3; ++i)
        for (int k = 0; k < 4; ++k) race->car_data(k, i, 1) = 1e30f;
    analyse_laps(*race, 1);
    ASSERT_EQ(race->num_laps[1], 1);
    EXPECT_NEAR(race->lap_end_time[1][1], d.first_crossing, 0.001);
    EXPECT_NEAR(race->car_speed(n, 1), d.speed, 0.1);
}

TEST_F(LapAnalysis, PitFlagHoldsFromMinus99999Down) {
    struct Case {
        float x;
        bool flagged;
    };
    // -1000000 is what the readers store for positions below it or not a number.
    const Case cases[] = {{-99998.992f, false}, {-99999.0f, true}, {-1000000.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x);
        CircleDrive d;
        drive(*race, 1, d);
        for (int i = 1; i <= race->num_samples[1]; ++i)
            if (std::fabs(race->car_data(sample_time, i, 1) - (d.crossing(1) + 20)) < d.dt / 2)
                race->car_data(sample_x, i, 1) = c.x;
        analyse_laps(*race, 1);
        ASSERT_EQ(race->num_laps[1], 4);
        EXPECT_EQ(race->lap_flag[1][1], 0);
        EXPECT_EQ(race->lap_flag[1][2], c.flagged ? -1 : 0);
        EXPECT_EQ(race->lap_flag[1][3], 0);
    }
}

TEST_F(LapAnalysis, ACrossingCountsOnlyMoreThan45SecondsAfterTheLastOne) {
    // Samples every 0.1 s from 0; every pass lies 0.07 s before the sample that detects it, so a
    // pass at p is detected at p + 0.07.
    struct Case {
        const char* what;
        double first_pass, period;
        int lap;
        double lap_end; // in periods after the first pass
    };
    const Case cases[] = {
        {"first pass detected 44.9 s after the first sample", 44.83, 62.8, 1, 1},
        {"first pass detected 45.1 s after the first sample", 45.03, 62.8, 1, 0},
        {"second pass detected 44.9 s after the first crossing", 47.13, 44.83, 2, 2},
        {"second pass detected 45.1 s after the first crossing", 47.13, 45.03, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CircleDrive d;
        d.first_crossing = c.first_pass;
        d.radius = c.period * d.speed / (2 * std::numbers::pi);
        d.duration = 150;
        drive(*race, 1, d);
        analyse_laps(*race, 1);
        ASSERT_GE(race->num_laps[1], c.lap);
        EXPECT_NEAR(race->lap_end_time[1][c.lap], c.first_pass + c.lap_end * c.period, 0.001);
    }
}

// Sample times a damaged or crafted file can hold. Analysis must end (a hang here once stopped
// the program for good), keep every time as read and leave laps and the fastest lap consistent.
TEST_F(LapAnalysis, HostileSampleTimesEndAndLeaveConsistentLaps) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float value;
        double from, to; // samples whose time lies in [from, to) get the value
    };
    const Case cases[] = {
        {"infinite times next to a crossing", inf, 46.9, 47.3},
        {"minus infinite times next to a crossing", -inf, 46.9, 47.3},
        {"times not a number next to a crossing", nan, 46.9, 47.3},
        {"one sample at 1e20", 1e20f, 47.05, 47.15},
        {"two consecutive samples at 1e25 next to a crossing", 1e25f, 47.05, 47.25},
        {"every sample after the 100th at 3.4e38", 3.4e38f, 10.0, 1e9},
        {"every sample after the 100th at 1e30", 1e30f, 10.0, 1e9},
        {"times running backwards", -5.0f, 47.0, 47.3},
        {"the largest float", std::numeric_limits<float>::max(), 47.0, 47.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CircleDrive d;
        drive(*race, 1, d);
        const int n = race->num_samples[1];
        std::vector<float> times;
        for (int i = 1; i <= n; ++i) {
            float& t = race->car_data(sample_time, i, 1);
            if (t >= c.from && t < c.to) t = c.value;
            times.push_back(t);
        }
        analyse_laps(*race, 1);
        for (int i = 1; i <= n; ++i) {
            const float t = race->car_data(sample_time, i, 1);
            ASSERT_TRUE(t == times[i - 1] || (std::isnan(t) && std::isnan(times[i - 1]))) << "sample " << i;
        }
        const int laps = race->num_laps[1];
        ASSERT_GE(laps, 0);
        ASSERT_LE(laps, max_laps);
        for (int k = 1; k <= laps; ++k) EXPECT_TRUE(std::isfinite(race->lap_end_time[1][k])) << "lap " << k;
        const int best = race->best_lap[1];
        if (best == 0) {
            EXPECT_EQ(race->best_lap_time[1], 99999);
        } else {
            ASSERT_LE(best, laps);
            EXPECT_EQ(race->lap_flag[1][best], 0);
            EXPECT_EQ(race->best_lap_time[1], race->lap_time[1][best]);
        }
    }
}

TEST_F(LapAnalysis, SegmentsMinutesLongAreWalkedCoarselyAndStillGiveTheCrossing) {
    // A car crawling straight over the line (x = 0) with 299.9 s between samples: the walk over
    // such a segment is bounded, so its crossing is found within one coarse step (0.15 s).
    set_line(*race);
    const double gap = 299.9;
    const double xs[] = {-2000, -1000, -10, 30, 1000};
    for (int k = 0; k < 5; ++k) add_sample(*race, 1, k * gap, xs[k], 0, 0);
    analyse_laps(*race, 1);
    ASSERT_EQ(race->num_laps[1], 1);
    const double crossing = 2.25 * gap; // x = 0 lies a quarter into the third segment
    EXPECT_NEAR(race->lap_end_time[1][1], crossing, gap / 2000);
}

TEST(CarVelocity, FollowsTheSpeedRules) {
    struct Case {
        const char* what;
        double samples[3][4]; // t, x, y, z
        int at;
        double speed;
    };
    const Case cases[] = {
        {"the first sample", {{0, 0, 0, 0}, {1, 9, 0, 0}, {2, 18, 0, 0}}, 1, 0},
        {"central difference", {{0, 0, 0, 0}, {1, 9, 0, 0}, {2, 18, 0, 0}}, 2, 9},
        {"exactly 1000 stays", {{0, 0, 0, 0}, {1, 1000, 0, 0}, {2, 2000, 0, 0}}, 2, 1000},
        {"above 1000 is implausible", {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 2001, 0, 0}}, 2, 0},
        {"height counts", {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 30, 40}}, 2, 25},
        {"zero time difference", {{1, 0, 0, 0}, {2, 5, 0, 0}, {1, 10, 0, 0}}, 2, 0},
        {"last sample looks backwards", {{0, 0, 0, 0}, {1, 5, 0, 0}, {2, 12, 0, 0}}, 3, 7},
    };
    for (const auto& c : cases) {
        auto race = std::make_unique<RaceData>();
        for (const auto& p : c.samples) add_sample(*race, 1, p[0], p[1], p[2], p[3]);
        EXPECT_EQ(car_vel(*race, 1, c.at), c.speed) << c.what;
    }
}

// The views bisect a car's samples on what the analysis found of their order; a wrong "in order"
// would draw the wrong samples, a wrong "unordered" only costs time.
TEST_F(LapAnalysis, FindsWhetherTimesAndDistancesRunInOrder) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int sample;           // 0: none changed
        int component;        // of that sample
        float value;
        SampleOrder time, distance;
    };
    const Case cases[] = {
        {"a plain drive", 0, 0, 0, SampleOrder::nondecreasing, SampleOrder::nondecreasing},
        {"the clock going back", 900, sample_time, 1, SampleOrder::unordered, SampleOrder::nondecreasing},
        {"a time that is no number", 900, sample_time, nan, SampleOrder::unordered, SampleOrder::nondecreasing},
        {"the last time no number", 2601, sample_time, nan, SampleOrder::unordered, SampleOrder::nondecreasing},
        {"a position that is no number", 900, sample_x, nan, SampleOrder::nondecreasing, SampleOrder::unordered},
        {"equal times", 900, sample_time, 89.8f, SampleOrder::nondecreasing, SampleOrder::nondecreasing},
    };
    for (const Case& c : cases) {
        race = std::make_unique<RaceData>();
        drive(*race, 1, CircleDrive{});
        ASSERT_EQ(race->num_samples[1], 2601) << c.what;
        if (c.sample > 0) race->car_data(c.component, c.sample, 1) = c.value;
        EXPECT_EQ(race->time_order[1], SampleOrder::unknown) << c.what;
        analyse_laps(*race, 1);
        EXPECT_EQ(race->time_order[1], c.time) << c.what;
        EXPECT_EQ(race->distance_order[1], c.distance) << c.what;
        // Remove carries them with the car; clearing forgets them.
        race->copy_slot(1, 2);
        EXPECT_EQ(race->time_order[2], c.time) << c.what;
        EXPECT_EQ(race->distance_order[2], c.distance) << c.what;
        race->clear();
        EXPECT_EQ(race->time_order[2], SampleOrder::unknown) << c.what;
        EXPECT_EQ(race->distance_order[1], SampleOrder::unknown) << c.what;
    }
}

TEST(Dist2, IsTheDistanceInSpace) {
    EXPECT_EQ(dist2(0, 0, 0, 3, 4, 12), 13);
    EXPECT_EQ(dist2(1, 1, 1, 1, 1, 1), 0);
}

TEST(Tform, FormatsLapTimes) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {83.4567, "1.23.457"}, {5, "0.05.000"},       {600, "10.00.000"},  {99999, "1666.39.000"},
        {59.9996, "1.00.000"}, {59.9994, "0.59.999"}, {119.9999, "2.00.000"}, {0, "0.00.000"},
        {61.0005, "1.01.001"}, {0.0004, "0.00.000"},
    };
    for (const auto& c : cases) EXPECT_EQ(tform(c.seconds), c.text) << c.seconds;
}

TEST(Tform, HugeTimesOfDamagedFilesGiveWellFormedText) {
    // Such lap times once converted a rest of 3.9e25 ms to a whole number (undefined behaviour).
    const double times[] = {1e20, 2.3e24, -1e30, 3.4e38, std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::max()};
    const std::regex form(R"(-?[0-9]+\.[0-5][0-9]\.[0-9]{3})");
    for (double t : times) EXPECT_TRUE(std::regex_match(tform(t), form)) << t << " gives " << tform(t);
}

} // namespace
} // namespace tarvex
