// Sector lines and times, the theoretical best, delta times, the reference lap and lap details,
// against paths whose every crossing time is known.

#include "path_drive.h"

#include "replay/lap_analysis.h"
#include "replay/lap_delta.h"
#include "replay/lap_details.h"
#include "replay/reference_lap.h"
#include "replay/sectors.h"
#include "views/table/table_interaction.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace tarvex {
namespace {

using testing::ClosedPath;
using testing::PathDrive;

struct Loaded {
    std::unique_ptr<RaceData> race = std::make_unique<RaceData>();
    SectorLines lines;
    SectorTimes sectors;
};

// Cars filled from the drives in slot order and analysed as a load does.
Loaded load(const std::vector<PathDrive>& drives) {
    Loaded l;
    l.race->current_track = "Test circuit";
    for (std::size_t k = 0; k < drives.size(); ++k) {
        const int c = static_cast<int>(k) + 1;
        drives[k].fill(*l.race, c);
        l.race->car_name[c] = "Driver " + std::to_string(c);
        l.race->num_cars = c;
        analyse_laps(*l.race, c);
    }
    update_sector_lines(l.lines, *l.race);
    l.sectors = compute_sector_times(*l.race, l.lines);
    return l;
}

PathDrive stadium_drive() {
    PathDrive d;
    d.path = ClosedPath::stadium(1000, 100); // both sector lines fall on the upper straight
    d.lap_speed = {0, 30, 50, 55, 48};
    d.first_crossing = 50;
    return d;
}

TEST(SectorTimes, CrossingsMatchTheKnownTimesWithin1msAndAddUpToTheLap) {
    struct Case {
        const char* name;
        PathDrive drive;
    };
    PathDrive coarse;
    coarse.dt = 0.25;
    PathDrive irregular;
    irregular.jitter = [](int i) { return 0.03 * std::sin(i * 1.7); };
    PathDrive fine_stadium = stadium_drive();
    fine_stadium.dt = 0.05;
    const Case cases[] = {{"circle", PathDrive{}}, {"circle, 0.25 s samples", coarse},
                          {"circle, irregular samples", irregular}, {"stadium", stadium_drive()},
                          {"stadium, 0.05 s samples", fine_stadium}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded l = load({c.drive});
        const RaceData& race = *l.race;
        ASSERT_TRUE(l.lines.placed);
        ASSERT_EQ(race.num_laps[1], c.drive.laps());
        for (int lap = 1; lap <= race.num_laps[1]; ++lap) {
            SCOPED_TRACE("lap " + std::to_string(lap));
            const LapSectors& s = l.sectors.lap[1][lap];
            const double t1 = c.drive.time_at_share(lap, 1.0 / 3), t2 = c.drive.time_at_share(lap, 2.0 / 3);
            if (t1 <= 0.5) { // the car set off past the first sector line: no sector times
                EXPECT_FALSE(s.valid);
                continue;
            }
            ASSERT_TRUE(s.valid);
            EXPECT_NEAR(s.crossing_time[0], t1, 0.001);
            EXPECT_NEAR(s.crossing_time[1], t2, 0.001);
            EXPECT_NEAR(s.time[0] + s.time[1] + s.time[2], race.lap_time[1][lap], 1e-9);
            EXPECT_EQ(s.sets_bests, lap > 1); // lap 1 began past the line
        }
        EXPECT_LE(l.sectors.theoretical_best[1], race.best_lap_time[1]);
    }
}

TEST(SectorTimes, LinesLieAcrossTheFastestLapOfTheFirstCarAndStayPut) {
    Loaded l = load({PathDrive{}});
    const RoadLine first = l.lines.lines[0];
    // At a third of the circle: 120 degrees past the top, as wide as the start/finish line.
    const double angle = 2 * std::numbers::pi / 3, r = 500;
    EXPECT_NEAR((first.x1 + first.x2) / 2, r * std::sin(angle), 0.5);
    EXPECT_NEAR((first.z1 + first.z2) / 2, -r + r * std::cos(angle), 0.5);
    EXPECT_NEAR(first.length(), 80, 1e-6);
    // Across the path: the line points at the circle's centre.
    const double along = (first.x2 - first.x1) * std::cos(angle) + (first.z2 - first.z1) * -std::sin(angle);
    EXPECT_NEAR(along, 0, 0.5);

    // A faster car appended later and removing the first car do not move them.
    PathDrive faster;
    faster.lap_speed = {0, 40, 65, 66, 64};
    faster.path = ClosedPath::circle(520);
    faster.fill(*l.race, 2);
    l.race->num_cars = 2;
    analyse_laps(*l.race, 2);
    remove_outing(*l.race, 1);
    update_sector_lines(l.lines, *l.race);
    EXPECT_EQ(l.lines.lines[0].x1, first.x1);
    // Another circuit forgets them; the next data places new ones.
    l.race->current_track = "Another circuit";
    update_sector_lines(l.lines, *l.race);
    EXPECT_TRUE(l.lines.placed);
    EXPECT_NE(l.lines.lines[0].x1, first.x1);
    l.race->num_cars = 0;
    update_sector_lines(l.lines, *l.race);
    EXPECT_FALSE(l.lines.placed);
}

TEST(DeltaTime, AtTheLapEndItIsTheLapTimeDifference) {
    PathDrive shorter; // a tighter circle through the same line: a shorter lap than the reference
    shorter.path = ClosedPath::circle(480);
    shorter.lap_speed = {0, 40, 50, 58, 61};
    const Loaded l = load({PathDrive{}, shorter});
    const RaceData& race = *l.race;
    const LapId ref = reference_lap({}, race);
    ASSERT_EQ(ref, (LapId{1, race.best_lap[1]}));
    const LapProfile reference = lap_profile(race, ref.slot, ref.lap);
    for (int car : {1, 2})
        for (int lap = 2; lap <= race.num_laps[car]; ++lap) {
            SCOPED_TRACE(::testing::Message() << "car " << car << " lap " << lap);
            const LapProfile p = lap_profile(race, car, lap);
            const std::vector<double> delta = delta_along(p, reference);
            ASSERT_EQ(delta.size(), p.time.size());
            EXPECT_NEAR(delta.back(), race.lap_time[car][lap] - race.lap_time[1][ref.lap], 0.001);
            EXPECT_EQ(delta.front(), 0);
            // Constant speeds: the delta grows steadily over the lap, so half-way it is half.
            const double half = time_at_distance(p, p.length() / 2) -
                                time_at_distance(reference, reference.length() / 2);
            EXPECT_NEAR(half, delta.back() / 2, 0.01);
        }
    // The reference against itself is zero everywhere.
    for (double d : delta_along(reference, reference)) EXPECT_NEAR(d, 0, 1e-9);
}

// Times in order are bisected, any others walked: both give the profile of reading every sample.
TEST(DeltaTime, ALapProfileIsTheSameWhetherTheOrderIsKnownOrNot) {
    Loaded l = load({stadium_drive(), PathDrive{}});
    RaceData& race = *l.race;
    // Car 2's clock runs back once, in its third lap: only that car is walked.
    const int back = race.num_samples[2] / 2;
    race.car_data(sample_time, back, 2) = race.car_data(sample_time, back - 40, 2);
    analyse_laps(race, 2);
    ASSERT_EQ(race.time_order[1], SampleOrder::nondecreasing);
    ASSERT_EQ(race.time_order[2], SampleOrder::unordered);
    for (int car : {1, 2})
        for (int lap = 1; lap <= race.num_laps[car]; ++lap) {
            SCOPED_TRACE(::testing::Message() << "car " << car << " lap " << lap);
            const LapProfile known = lap_profile(race, car, lap);
            const SampleOrder order = race.time_order[car];
            race.time_order[car] = SampleOrder::unknown;
            const LapProfile walked = lap_profile(race, car, lap);
            race.time_order[car] = order;
            EXPECT_EQ(known.sample, walked.sample);
            EXPECT_EQ(known.time, walked.time);
            EXPECT_EQ(known.dist, walked.dist);
            EXPECT_GT(known.sample.size(), 100u);
        }
}

// A lap with one invalid position, as a pit stop leaves.
void make_pit_lap(RaceData& race, int car, int lap) {
    for (int i = 1; i <= race.num_samples[car]; ++i) {
        const double t = race.car_data(sample_time, i, car);
        if (t > race.lap_end_time[car][lap - 1] + 20) {
            race.car_data(sample_x, i, car) = -99999;
            break;
        }
    }
    analyse_laps(race, car);
}

TEST(SectorTimes, EdgeCases) {
    struct Case {
        const char* name;
        std::function<void(Loaded&)> change;
        std::function<void(const Loaded&)> check;
    };
    const Case cases[] = {
        {"pit lap: no sectors, not in the bests, no delta, not a reference",
         [](Loaded& l) { make_pit_lap(*l.race, 1, 4); },
         [](const Loaded& l) {
             EXPECT_EQ(l.race->lap_flag[1][4], -1);
             EXPECT_FALSE(l.sectors.lap[1][4].valid);
             EXPECT_TRUE(l.sectors.lap[1][3].valid);
             EXPECT_FALSE(can_be_reference(*l.race, 1, 4));
             for (int j = 0; j < 3; ++j)
                 EXPECT_LE(l.sectors.best[1][static_cast<std::size_t>(j)],
                           l.sectors.lap[1][3].time[static_cast<std::size_t>(j)]);
         }},
        {"car with one lap: its theoretical best is that lap",
         [](Loaded& l) {
             PathDrive one;
             one.lap_speed = {0, 40, 57};
             one.fill(*l.race, 2);
             l.race->num_cars = 2;
             analyse_laps(*l.race, 2);
         },
         [](const Loaded& l) {
             ASSERT_EQ(l.race->num_laps[2], 2);
             EXPECT_NEAR(l.sectors.theoretical_best[2], l.race->lap_time[2][2], 1e-9);
             EXPECT_LE(l.sectors.session_theoretical_best, l.race->lap_time[2][2]);
         }},
        {"every lap a pit lap: no theoretical best",
         [](Loaded& l) {
             for (int lap = 1; lap <= l.race->num_laps[1]; ++lap) make_pit_lap(*l.race, 1, lap);
         },
         [](const Loaded& l) {
             EXPECT_EQ(l.race->best_lap[1], 0);
             EXPECT_EQ(l.sectors.theoretical_best[1], no_time);
             EXPECT_EQ(l.sectors.session_theoretical_best, no_time);
             EXPECT_EQ(reference_lap({}, *l.race), LapId{});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l = load({PathDrive{}});
        c.change(l);
        l.sectors = compute_sector_times(*l.race, l.lines);
        c.check(l);
    }
}

TEST(SectorTimes, TheoreticalBestIsTheSumOfBestSectorsAndNeverAboveTheBestLap) {
    PathDrive second;
    second.lap_speed = {0, 40, 61, 50, 59};
    const Loaded l = load({PathDrive{}, second});
    for (int c = 1; c <= l.race->num_cars; ++c) {
        const auto& best = l.sectors.best[c];
        EXPECT_NEAR(l.sectors.theoretical_best[c], std::min(best[0] + best[1] + best[2], l.race->best_lap_time[c]), 1e-9);
        EXPECT_LE(l.sectors.theoretical_best[c], l.race->best_lap_time[c]);
        EXPECT_LE(l.sectors.session_theoretical_best, l.sectors.theoretical_best[c]);
    }
}

TEST(ReferenceLap, ChosenLapFollowsRemoveAndFallsBackToCarOnesFastest) {
    PathDrive second;
    second.lap_speed = {0, 40, 61, 50, 59};
    Loaded l = load({PathDrive{}, second, PathDrive{}});
    RaceData& race = *l.race;
    ReferenceChoice choice;
    EXPECT_EQ(reference_lap(choice, race), (LapId{1, race.best_lap[1]}));
    choose_reference(choice, race, 2, 4);
    EXPECT_EQ(reference_lap(choice, race), (LapId{2, 4}));
    remove_outing(race, 1); // car 2 moves to slot 1
    EXPECT_EQ(reference_lap(choice, race), (LapId{1, 4}));
    remove_outing(race, 1); // the reference's car is gone: car 1's fastest again
    EXPECT_EQ(reference_lap(choice, race), (LapId{1, race.best_lap[1]}));
    // A pit lap or a lap that does not exist is not taken.
    ReferenceChoice other;
    choose_reference(other, race, 1, 9);
    EXPECT_EQ(other.chosen, LapId{});
}

TEST(LapDetails, SectorsBestsSpeedsAndCorners) {
    PathDrive second;
    second.lap_speed = {0, 40, 61, 50, 59};
    const Loaded l = load({PathDrive{}, second});
    const RaceData& race = *l.race;
    const LapDetails d = lap_details(race, l.sectors, 1, 3);
    ASSERT_TRUE(d.valid);
    EXPECT_EQ(d.driver, "Driver 1");
    EXPECT_EQ(d.lap_time, race.lap_time[1][3]);
    EXPECT_TRUE(d.sectors.valid);
    EXPECT_EQ(d.car_best_sector, (std::array<bool, 3>{true, true, true})); // the car's fastest lap
    EXPECT_EQ(d.session_best_sector, (std::array<bool, 3>{false, false, false})); // car 2 is faster
    EXPECT_NEAR(d.to_car_best, 0, 1e-9);
    EXPECT_NEAR(d.to_session_best, race.lap_time[1][3] - race.lap_time[2][2], 1e-9);
    EXPECT_NEAR(d.top_speed, 60, 0.1);
    EXPECT_NEAR(d.average_speed, 60, 0.1);
    EXPECT_TRUE(d.slow_corners.empty()); // constant speed: no corner

    EXPECT_FALSE(lap_details(race, l.sectors, 1, 9).valid);
    EXPECT_FALSE(lap_details(race, l.sectors, 3, 1).valid);
}

TEST(LapDetails, SlowCornersAreTheMinimaOfTheSpeedTrace) {
    auto race = std::make_unique<RaceData>();
    // A car on a straight whose speed dips twice: to 20 m/s at 300 m and to 30 m/s at 900 m.
    race->num_cars = 1;
    race->num_samples[1] = 0;
    double x = 0;
    const auto speed_at = [](double pos) {
        return 60 - 40 * std::exp(-std::pow((pos - 300) / 60, 2)) - 30 * std::exp(-std::pow((pos - 900) / 60, 2));
    };
    for (int i = 1; i <= 400; ++i) {
        race->car_data(sample_time, i, 1) = static_cast<float>(0.1 * (i - 1));
        race->car_data(sample_x, i, 1) = static_cast<float>(x);
        race->num_samples[1] = static_cast<std::int16_t>(i);
        x += speed_at(x) * 0.1;
    }
    analyse_laps(*race, 1);
    // One lap by hand: the whole run.
    race->num_laps[1] = 1;
    race->lap_end_time[1][1] = race->car_data(sample_time, 399, 1);
    race->lap_end_dist[1][1] = race->car_dist(399, 1);
    race->lap_end_dist[1][0] = 0;
    race->lap_time[1][1] = race->lap_end_time[1][1];
    const LapDetails d = lap_details(*race, SectorTimes{}, 1, 1);
    ASSERT_EQ(d.slow_corners.size(), 2u);
    EXPECT_NEAR(d.slow_corners[0].distance, 300, 10);
    EXPECT_NEAR(d.slow_corners[0].speed, 20, 1);
    EXPECT_NEAR(d.slow_corners[1].distance, 900, 10);
    EXPECT_NEAR(d.slow_corners[1].speed, 30, 1);
    EXPECT_NEAR(d.top_speed, 60, 0.5);
}

} // namespace
} // namespace tarvex

namespace tarvex {
namespace {

// Damaged samples (not numbers, infinities, huge values, time running back) never end the program
// or hang it: every analysis gives some answer.
TEST(LapAnalysisExtras, DamagedSamplesGiveAnswersNeverACrash) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 3e38f, -1e6f, 0.0f};
    for (int seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        Loaded l = load({PathDrive{}, PathDrive{}});
        RaceData& race = *l.race;
        std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761u;
        for (int i = 1; i <= race.num_samples[2]; ++i) {
            state = state * 1664525u + 1013904223u;
            if (state % 23 != 0) continue;
            race.car_data(static_cast<int>(state >> 8) % 4, i, 2) = bad[(state >> 16) % 6];
        }
        analyse_laps(race, 2);
        l.sectors = compute_sector_times(race, l.lines);
        const LapProfile ref = lap_profile(race, 1, race.best_lap[1]);
        for (int lap = 1; lap <= race.num_laps[2]; ++lap) {
            (void)lap_details(race, l.sectors, 2, lap);
            (void)delta_along(lap_profile(race, 2, lap), ref);
            (void)delta_along(ref, lap_profile(race, 2, lap));
        }
        SectorLines fresh;
        race.best_lap[1] = 0; // place the lines on the damaged car
        update_sector_lines(fresh, race);
        (void)compute_sector_times(race, fresh);
        EXPECT_LE(l.sectors.theoretical_best[1], race.best_lap_time[1] + 1e-9);
    }
}

} // namespace
} // namespace tarvex
