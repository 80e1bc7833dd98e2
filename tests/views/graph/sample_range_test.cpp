/*
 * Checks samples_within and position_on_samples against plain walks over every sample, then checks
 * that a replay whose clock restarts is drawn and positioned in both of its runs. The walks scan
 * all samples and define the expected answers, while fill_times builds one car's times so that
 * some series are in order and some are not. The second test counts the line calls that
 * draw_speed_trace and draw_lap_line make on recording surfaces, and reads the position that
 * car_position_at returns.
 */
#include "views/graph/sample_range.h"

#include "views/graph/telemetry_graph.h"
#include "views/graph/view_fixtures.h"
#include "views/graph/view_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace tarvex {
namespace {

// The literal walks the faster search must agree with.
SampleRange walk_within(const SampleValues& v, double lo, double hi) {
    // An empty range starts with first one past the last sample and last at 0, so first > last.
    // Each match lowers first to the earliest match and moves last to the latest.
    SampleRange r{v.size() + 1, 0};
    for (int i = 1; i <= v.size(); ++i) {
        // A NaN value fails both comparisons, so it never joins the range.
        if (v(i) >= lo && v(i) <= hi) {
            r.first = std::min(r.first, i);
            r.last = i;
        }
    }
    return r;
}

// Keeps the last segment that holds position, so a series that runs back and crosses it twice
// yields the later crossing.
std::optional<WorldPoint> walk_position(const RaceData& race, int car, const SampleValues& v, double s0,
                                        double position) {
    std::optional<WorldPoint> found;
    double previous = 0;
    for (int i = 1; i <= v.size(); ++i) {
        const double u = v(i) - s0;
        // The segment is half-open, (previous, u]. With previous 2, u 4 and position 3, f is 0.5
        // and the point is the midpoint of the two samples' x and z.
        if (previous < position && position <= u) {
            const double f = (position - previous) / (u - previous);
            const float* a = race.sample(i - 1, car);
            const float* b = race.sample(i, car);
            found = WorldPoint{a[sample_x] + (b[sample_x] - a[sample_x]) * f,
                               a[sample_z] + (b[sample_z] - a[sample_z]) * f};
        }
        // previous takes u even when this segment did not match. After a step back u < previous,
        // so the test on the next segment cannot match.
        previous = u;
    }
    return found;
}

// Times in steps of 0.5 with many repeats, so that ranges begin and end on ties and on their bounds.
void fill_times(RaceData& race, std::mt19937& random, int n, bool run_back, bool not_a_number) {
    // Each step adds 0, 0.5 or 1 second. A step of 0 makes ties.
    std::uniform_int_distribution<int> step(0, 2);
    double t = 0;
    for (int i = 1; i <= n; ++i) {
        t += 0.5 * step(random);
        float* s = race.sample(i, 1);
        s[sample_time] = static_cast<float>(t);
        s[sample_x] = static_cast<float>(i);
        s[sample_z] = static_cast<float>(-2 * i);
    }
    // Setting the middle sample's time to 1 usually makes the clock fall back, but it may not if
    // the earlier times are at most 1. For that reason the test works out in_order for itself.
    if (run_back) race.sample(n / 2, 1)[sample_time] = 1;
    if (not_a_number) race.sample(n / 3, 1)[sample_time] = std::numeric_limits<float>::quiet_NaN();
    race.num_samples[1] = static_cast<std::int16_t>(n);
    race.num_cars = 1;
}

TEST(SampleRange, AgreesWithWalkingEverySample) {
    auto race = std::make_unique<RaceData>();
    std::mt19937 random(7);
    int orders = 0;
    // trial % 3 picks a plain series (0), a step back (1) or a NaN (2). n grows 1, 8, 15 and so
    // on, up to 414.
    for (int trial = 0; trial < 60; ++trial) {
        const bool run_back = trial % 3 == 1, not_a_number = trial % 3 == 2;
        const int n = 1 + trial * 7;
        fill_times(*race, random, n, run_back, not_a_number);
        const SampleValues v = SampleValues::times(*race, 1);
        bool in_order = true;
        for (int i = 1; i <= n; ++i)
            in_order = in_order && v(i) == v(i) && (i == n || v(i) <= v(i + 1));
        EXPECT_EQ(v.nondecreasing(), in_order) << trial;
        orders += in_order ? 1 : 0;
        // lo moves in steps of 0.5 like the times, so bounds land exactly on tied values. Width 0
        // asks for a single value and 1e9 reaches past the end.
        for (double lo = -1; lo <= n * 0.5 + 1; lo += 0.5) {
            for (double width : {0.0, 0.5, 3.0, 1e9}) {
                const SampleRange fast = samples_within(v, lo, lo + width),
                                  walk = walk_within(v, lo, lo + width);
                ASSERT_EQ(fast.empty(), walk.empty()) << trial << " " << lo;
                if (!walk.empty()) {
                    ASSERT_EQ(fast.first, walk.first) << trial << " " << lo;
                    ASSERT_EQ(fast.last, walk.last) << trial << " " << lo;
                }
            }
            // The same lo is used as the position, with values measured from 0 and from 1.5. Exact
            // equality needs both searches to use the same interpolation.
            for (double s0 : {0.0, 1.5}) {
                const auto fast = position_on_samples(*race, 1, v, s0, lo);
                const auto walk = walk_position(*race, 1, v, s0, lo);
                ASSERT_EQ(fast.has_value(), walk.has_value()) << trial << " " << lo << " " << s0;
                if (walk) {
                    ASSERT_EQ(*fast, *walk) << trial << " " << lo << " " << s0;
                }
            }
        }
    }
    // Both the bisection and the walk were exercised.
    EXPECT_GT(orders, 15);
    // At least 16 and at most 44 of the 60 series must be in order.
    EXPECT_LT(orders, 45);
}

TEST(SampleRange, AReplayWhoseClockStartsAgainDrawsBothRuns) {
    // Two runs of 20 s in one car: the clock goes back to 0 at sample 42.
    auto race = std::make_unique<RaceData>();
    // t = 0.5 * ((i - 1) % 41) gives 0 to 20 s for samples 1..41 and again for 42..82. z tells the
    // runs apart: 0 in the first, 100 in the second.
    for (int i = 1; i <= 82; ++i) {
        const double t = 0.5 * ((i - 1) % 41);
        float* s = race->sample(i, 1);
        s[sample_time] = static_cast<float>(t);
        s[sample_x] = static_cast<float>(i);
        s[sample_z] = i > 41 ? 100.0f : 0.0f;
        race->car_speed(i, 1) = 10;
    }
    race->num_samples[1] = 82;
    race->num_cars = 1;
    // The lap ends at 10 s, so only the first 10 s of each run belong to lap 1.
    race->lap_end_time[1][1] = 10;
    ViewState view;
    view.cursor_pos = 5;

    RecordingSurface graph(343, 389);
    set_view_window(graph, -5, 25, 0, 100);
    draw_speed_trace(graph, *race, view, 1, 1);
    // 0..10 s of each run: 21 samples each, 42 segments (the first run's end joins the second's
    // start) and one cursor tick, the last one found: in the second run.
    EXPECT_EQ(graph.calls_of(DrawCall::Kind::line).size(), 21u + 21u + 1u);

    RecordingSurface track(409, 409);
    set_view_window(track, -200, 200, -200, 200);
    draw_lap_line(track, *race, 1, 1);
    const auto lines = track.calls_of(DrawCall::Kind::line);
    ASSERT_EQ(lines.size(), 22u + 22u - 1u); // 0..10.5 s of each run, one polyline
    EXPECT_EQ(lines.back().y2, 100);

    view.cursor_pos = 5;
    // Time 5 s lies in both runs. The result comes from the second run, which matches
    // walk_position keeping the last match.
    const auto p = car_position_at(*race, false, 1, 1, 5);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->pz, 100); // the later run wins
}

} // namespace
} // namespace tarvex
