/*
 * Tests the full load, which reads a replay and then runs the analysis and display steps through
 * the hooks. Each replay is built in memory with cars that circle Monza's start/finish line at set
 * lap times. It is written to a temporary directory and loaded into a ProgramState, and the tests
 * check the recorded hook events, lap counts, lap times and lap colours. A second load of the same
 * circuit into the same state appends its cars, so several tests chain two loads to check that
 * every car is re-analysed and the colour counter carries on.
 */
#include "replay_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

namespace tarvex {
namespace {

using testing::RecordingHooks;
using testing::TempDir;
using testing::replay_with_cars;

// Appends samples of a car circling Monza's start/finish line area: it crosses the line every
// lap_seconds seconds, the first time at first_crossing.
void add_laps(tools::ReplayWriter& w, int car, double first_crossing, double lap_seconds, double duration) {
    // Monza's line runs from (29.15, -46.12) to (46.52, 27.26); its midpoint and direction.
    const double mx = (29.15 + 46.52) / 2, mz = (-46.12 + 27.26) / 2;
    // Direction vector of the line; its length is hypot(17.37, 73.38), about 75.41.
    const double lx = 46.52 - 29.15, lz = 27.26 + 46.12;
    const double len = std::hypot(lx, lz);
    // The position is the midpoint plus a times the normal plus b times the direction along the
    // line, so the car stands on the midpoint when a and b are both 0.
    const double nx = lz / len, nz = -lx / len; // across the line
    const double ux = lx / len, uz = lz / len;  // along the line
    // The circumference 2πr equals 60 * lap_seconds, so the car moves 60 units a second; an 80 s
    // lap gives a radius of about 763.9 and a perimeter of 4800.
    const double radius = 60 * lap_seconds / (2 * std::numbers::pi);
    // Samples come every 0.1 s, so a duration of 300 gives about 3000 samples per car.
    for (double t = 0; t <= duration; t += 0.1) {
        // theta is 0 at first_crossing and every lap_seconds after it; there a is 0 and b is 0,
        // and a changes sign, so the car crosses the line at its midpoint. For 50 and 80 the
        // crossings fall at 50, 130, 210 and 290.
        const double theta = 2 * std::numbers::pi * (t - first_crossing) / lap_seconds;
        const double a = radius * std::sin(theta), b = -radius + radius * std::cos(theta);
        // Two bytes of other data before each sample, so sample records are never back to back in
        // the file.
        w.raw("xx");
        w.sample(car, static_cast<float>(t), static_cast<float>(mx + a * nx + b * ux), 0,
                 static_cast<float>(mz + a * nz + b * uz));
    }
}

class Loading : public ::testing::Test {
protected:
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    RecordingHooks hooks;
    TempDir dir;
};

// Car 1 crosses at 50, 130, 210 and 290, and car 2 at 55, 130, 205 and 280, so each has 4 laps
// within 300 s.
TEST_F(Loading, RunsTheStepsInOrderAndColoursEveryFastestLap) {
    state->flags.f1_2000_dir = "/games/f1/";
    auto w = replay_with_cars("MONZ", testing::cars(3));
    add_laps(w, 1, 50, 80, 300);
    add_laps(w, 2, 55, 75, 300);
    // car 3 never crosses
    ASSERT_TRUE(read_replay_and_all(*state, dir.write("r.vcr", w.bytes()).string(), hooks));

    // The ai_line event joins the game directory and the header's AI file as they stand, so the
    // directory must end with its own separator.
    const std::vector<std::string> expected = {"reset_track_map", "table", "hide_progress", "scroll_end",
                                               "ai_line /games/f1/season00\\tracks\\monz.aiw",
                                               "table", "track", "graph"};
    // The order matters: the track map is reset before the first table redraw, and the AI line is
    // read before the final table, track and graph redraws.
    EXPECT_EQ(hooks.events, expected);
    const RaceData& race = state->race;
    EXPECT_EQ(race.num_laps[1], 4);
    EXPECT_EQ(race.num_laps[2], 4);
    // The samples are 0.1 s apart, yet the crossing is expected within 0.001 of 50, so the
    // crossing time is found between samples and not taken from the nearest one.
    EXPECT_NEAR(race.lap_end_time[1][1], 50, 0.001);
    // Lap 2 of car 1 runs from 50 to 130.
    EXPECT_NEAR(race.lap_time[1][2], 80, 0.002);
    EXPECT_NEAR(race.lap_time[2][3], 75, 0.002);
    // Fastest laps take colours in the order of assignment: red, then green, then (70, 70, 255)
    // for the third car.
    EXPECT_EQ(race.lap_colour[1][race.best_lap[1]], rgb(255, 0, 0));
    EXPECT_EQ(race.lap_colour[2][race.best_lap[2]], rgb(0, 255, 0));
    EXPECT_EQ(race.best_lap[3], 0);
    EXPECT_EQ(race.lap_colour[3][0], rgb(70, 70, 255)); // a car without a lap colours lap 0
    EXPECT_TRUE(hooks.messages.empty());
}

// The same Monza file loaded twice appends a second car. The first load used colour 0; the second
// load recolours both cars from the counter, so they get colours 1 and 2 and the counter stands at
// 3.
TEST_F(Loading, AppendedReplayReanalysesAllCarsAndTheCycleGoesOn) {
    auto w = replay_with_cars("MONZ", testing::cars(1));
    add_laps(w, 1, 50, 80, 200);
    ASSERT_TRUE(read_replay_and_all(*state, dir.write("a.vcr", w.bytes()).string(), hooks));
    ASSERT_TRUE(read_replay_and_all(*state, dir.write("b.vcr", w.bytes()).string(), hooks));
    EXPECT_EQ(state->race.num_cars, 2);
    // Every car's fastest lap takes the next colour at every load.
    EXPECT_EQ(state->race.lap_colour[1][state->race.best_lap[1]], rgb(0, 255, 0));
    EXPECT_EQ(state->race.lap_colour[2][state->race.best_lap[2]], rgb(70, 70, 255));
    EXPECT_EQ(state->colours.colour_counter(), 3);
}

// Both cases put the lapping car into slot 22: once as the last car of a single file, once as the
// only car of a file appended to 21.
TEST_F(Loading, TheTwentySecondCarHasItsLapsInAFullFileAndWhenAppended) {
    struct Case {
        const char* what;
        std::vector<int> cars_per_file; // the last car of the last file laps
    };
    const Case cases[] = {{"a full grid in one file", {22}}, {"one car appended to 21", {21, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh state for each case, so the second case does not append to the first.
        state = std::make_unique<ProgramState>();
        for (std::size_t f = 0; f < c.cars_per_file.size(); ++f) {
            const int n = c.cars_per_file[f];
            auto w = replay_with_cars("MONZ", testing::cars(n));
            // Only the last file gets laps, and only for its last car n.
            if (f + 1 == c.cars_per_file.size()) add_laps(w, n, 50, 80, 300);
            const std::string name = "f" + std::to_string(f) + ".vcr";
            ASSERT_TRUE(read_replay_and_all(*state, dir.write(name, w.bytes()).string(), hooks));
        }
        const RaceData& race = state->race;
        ASSERT_EQ(race.num_cars, 22);
        // About 3000 samples are written for 300 s, so nearly all of them must reach slot 22.
        EXPECT_GT(race.num_samples[22], 2900);
        EXPECT_EQ(race.num_laps[22], 4);
        EXPECT_NEAR(race.lap_end_time[22][1], 50, 0.001);
        EXPECT_NEAR(race.lap_time[22][2], 80, 0.002);
    }
}

TEST_F(Loading, ASlotFreedByRemoveStartsWithoutTheOldCarsSelection) {
    auto w = replay_with_cars("MONZ", testing::cars(2));
    add_laps(w, 2, 50, 80, 300);
    ASSERT_TRUE(read_replay_and_all(*state, dir.write("a.vcr", w.bytes()).string(), hooks));
    // Slot 2 is given a lap colour of its own so that a leftover from the old car can be seen
    // after the next load.
    state->race.lap_colour[2][1] = rgb(255, 0, 255);
    state->race.copy_slot(2, 1); // what Remove of slot 1 does
    // After the copy, slot 2 still holds the old car's data but is counted as free.
    state->race.num_laps[2] = 0;
    state->race.num_cars = 1;
    auto one = replay_with_cars("MONZ", testing::cars(1));
    ASSERT_TRUE(read_replay_and_all(*state, dir.write("b.vcr", one.bytes()).string(), hooks));
    EXPECT_EQ(state->race.num_cars, 2);
    // Loading a car into the freed slot clears the old lap colour to 0.
    EXPECT_EQ(state->race.lap_colour[2][1], 0);
    EXPECT_GT(state->race.lap_colour[2][0], 0); // the new car has no lap: its lap 0 takes the colour
}

// A slot keeps the samples of a car Remove moved away; a car appended into it brings its own order.
TEST_F(Loading, ACarAppendedIntoAFreedSlotHasTheOrderOfItsOwnSamples) {
    auto w = replay_with_cars("MONZ", testing::cars(2));
    add_laps(w, 1, 50, 80, 300);
    add_laps(w, 2, 50, 80, 300);
    ASSERT_TRUE(read_replay_and_all(*state, dir.write("a.vcr", w.bytes()).string(), hooks));
    RaceData& race = state->race;
    // Samples written by add_laps rise in time, so the slot is marked nondecreasing.
    EXPECT_EQ(race.time_order[2], SampleOrder::nondecreasing);
    race.copy_slot(2, 1); // what Remove of slot 1 does
    race.num_cars = 1;

    // A car whose clock starts again halfway.
    auto again = replay_with_cars("MONZ", testing::cars(1));
    // Two 150 s runs for the same car: its time rises to 150 and then starts again at 0.
    add_laps(again, 1, 50, 80, 150);
    add_laps(again, 1, 50, 80, 150);
    ASSERT_TRUE(read_replay_and_all(*state, dir.write("b.vcr", again.bytes()).string(), hooks));
    ASSERT_EQ(race.num_cars, 2);
    // Slot 1 now holds car 2's samples, and their order was moved with them by copy_slot.
    EXPECT_EQ(race.time_order[1], SampleOrder::nondecreasing);
    // The appended car's own samples decide its order, not those left in the slot, so time is
    // unordered while distance is still expected to be nondecreasing.
    EXPECT_EQ(race.time_order[2], SampleOrder::unordered);
    EXPECT_EQ(race.distance_order[2], SampleOrder::nondecreasing);
}

TEST_F(Loading, ValidationIsAskedOnlyWhileTheHotlapClientHandsOverAReplay) {
    auto w = replay_with_cars("MONZ", testing::cars(2));
    ASSERT_TRUE(read_replay_and_all(*state, dir.write("a.vcr", w.bytes()).string(), hooks));
    // Without the hotlap client flag no validation hook is called, and the default text stays.
    EXPECT_EQ(state->race.car_validation[1], "Not Checked");
    EXPECT_EQ(std::count_if(hooks.events.begin(), hooks.events.end(),
                            [](const std::string& e) { return e.starts_with("validate"); }),
              0);

    state->flags.hotlap_client_active = true;
    // The same two-car file appended again puts its cars into slots 3 and 4, and only these are
    // validated.
    ASSERT_TRUE(read_replay_and_all(*state, dir.write("b.vcr", w.bytes()).string(), hooks));
    EXPECT_EQ(state->race.car_validation[3], "VEH: ok");
    EXPECT_EQ(state->race.car_validation[4], "VEH: ok");
    // The validation sees the car's name already set.
    EXPECT_NE(std::find(hooks.events.begin(), hooks.events.end(), "validate 3 Driver 1 - #1 Team 1"), hooks.events.end());
}

TEST_F(Loading, RefusedReplayIsShownAndNothingElseHappens) {
    auto good = replay_with_cars("MONZ", testing::cars(1));
    ASSERT_TRUE(read_replay_and_all(*state, dir.write("a.vcr", good.bytes()).string(), hooks));
    // Events are cleared so that only the refused load is checked.
    hooks.events.clear();
    auto bad = replay_with_cars("UNKNOWN", testing::cars(1));
    EXPECT_FALSE(read_replay_and_all(*state, dir.write("b.vcr", bad.bytes()).string(), hooks));
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "ERROR - UNKNOWN TRACK - UNKNOWN");
    EXPECT_TRUE(hooks.events.empty());
    // The counter keeps the value from the first load, so a refused load assigns no colour.
    EXPECT_EQ(state->colours.colour_counter(), 1);
    EXPECT_FALSE(state->flags.loading);
}

TEST_F(Loading, AHundredGibibyteFileIsRefusedBeforeItIsRead) {
    // A sparse file: it takes no disk space, but a reader that trusted its size would try to hold
    // all of it (this once ended the program with std::bad_alloc).
    const auto path = dir / "huge.vcr";
    // Creates the file with one byte so that resize_file has a file to extend.
    std::ofstream(path).put('x');
    std::error_code ec;
    // 100 << 30 is 107,374,182,400 bytes. The error_code overload reports failure in ec and does
    // not throw.
    std::filesystem::resize_file(path, std::uintmax_t{100} << 30, ec);
    if (ec) GTEST_SKIP() << "no sparse files here: " << ec.message();
    state->flags.f1_2000_dir = "/games/f1/";
    EXPECT_FALSE(read_replay_and_all(*state, path.string(), hooks));
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_NE(hooks.messages[0].text.find("too large"), std::string::npos) << hooks.messages[0].text;
    EXPECT_EQ(state->race.num_cars, 0);
    // No progress was reported at all, so the size check comes before the scan starts.
    EXPECT_TRUE(hooks.progress.empty()); // refused before a byte was scanned
}

TEST(DirectoryOf, KeepsTheLastSeparator) {
    // The result keeps everything up to and including the last separator, whether that is a slash
    // or a backslash.
    EXPECT_EQ(directory_of("c:\\games\\f1\\replay\\a.vcr"), "c:\\games\\f1\\replay\\");
    EXPECT_EQ(directory_of("/home/u/a.vcr"), "/home/u/");
    // With both kinds present, the later separator decides where the cut falls.
    EXPECT_EQ(directory_of("a/b\\c.vcr"), "a/b\\");
    EXPECT_EQ(directory_of("race.vcr"), "r");
}

} // namespace
} // namespace tarvex
