// The hotlap import: round trip with the export, appending and replacing, and files that are
// refused without changing anything.

#include "exchange/hotlap_import.h"

#include "exchange/exchange_fixtures.h"
#include "exchange/hotlap_file.h"
#include "replay/lap_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace tarvex {
namespace {

using testing::HotlapBuilder;
using testing::RecordingHooks;
using testing::TempDir;

// What adding a car asks of the window: the AI line, then the table, the map and the graph.
const std::vector<std::string> added_car_calls = {"ai_line c:\\games\\f1-2000\\season00\\tracks\\imol.aiw",
                                                  "table", "track", "graph"};

TEST(HotlapImport, RoundTripGivesTheSameLap) {
    TempDir dir;
    auto state = testing::loaded_state(dir, "IMOL", 2);
    RaceData& race = state->race;
    ASSERT_EQ(race.num_cars, 2);
    const int lap = 2; // a lap in the middle of the race: it starts at a crossing
    ASSERT_GE(race.num_laps[1], 3);
    // The export reports trouble with a true result, so false here means the lap file was written.
    ASSERT_FALSE(write_hotlap_file(race, 1, lap, testing::path_in(dir, "best.lap")));

    RecordingHooks hooks;
    // Importing lap 2 of car 1 must append it as car 3, ask the window for exactly the added-car
    // calls, and give the new car the circuit's name, "Not Checked" as validation and no vehicle
    // file.
    ASSERT_TRUE(import_hotlap(*state, testing::path_in(dir, "best.lap"), hooks));
    EXPECT_EQ(hooks.events, added_car_calls);
    ASSERT_EQ(race.num_cars, 3);
    EXPECT_EQ(race.car_name[3], race.car_name[1]);
    EXPECT_EQ(race.car_track[3], "Imola");
    EXPECT_EQ(race.car_validation[3], "Not Checked");
    EXPECT_EQ(race.car_vehicle_file[3], "");

    // The samples of the lap and half a second either side, times relative to the lap start.
    const double start = race.lap_end_time[1][lap - 1], end = race.lap_end_time[1][lap];
    // n counts the samples of car 1 inside the window, and sample n of car 3 must match sample i.
    // For example, with the lap starting at 60.0 s, a sample at 59.7 s is stored as -0.3 s.
    int n = 0;
    for (int i = 1; i <= race.num_samples[1]; ++i) {
        const double t = race.car_data(sample_time, i, 1);
        if (t < start - 0.5 || t > end + 0.5) continue;
        ++n;
        // Stops the comparison before reading past the samples car 3 actually holds.
        ASSERT_LE(n, race.num_samples[3]);
        EXPECT_EQ(race.car_data(sample_time, n, 3), static_cast<float>(t - start));
        EXPECT_EQ(race.car_data(sample_x, n, 3), race.car_data(sample_x, i, 1));
        // Only x and z survive the round trip; the height is stored as zero.
        EXPECT_EQ(race.car_data(sample_y, n, 3), 0.0f);
        EXPECT_EQ(race.car_data(sample_z, n, 3), race.car_data(sample_z, i, 1));
    }
    // Equality shows the import added nothing outside the half-second window.
    EXPECT_EQ(n, race.num_samples[3]);
    // More than 600 samples rules out a window that is trivially small.
    EXPECT_GT(n, 600);

    // Lap analysis finds the same lap: from relative time 0 to the crossing at its end.
    ASSERT_EQ(race.num_laps[3], 1);
    EXPECT_EQ(race.best_lap[3], 1);
    // The tolerance covers the lap time being rebuilt from float times relative to the lap start.
    EXPECT_NEAR(race.best_lap_time[3], race.lap_time[1][lap], 1e-3);
    // Red and green went to the replay's cars, blue to the hotlap.
    EXPECT_EQ(race.lap_colour[3][1], rgb(70, 70, 255));
}

TEST(HotlapImport, SameCircuitAppendsAnotherReplaces) {
    TempDir dir;
    // Built once and imported twice into an Imola race, this file must append. Imported into a
    // Monza race, it must replace the whole race with one car.
    HotlapBuilder()
        .header()
        .circle_lap()
        .validation("Checked OK", 63.3f)
        .save(testing::path_in(dir, "imola.lap"));

    auto same = testing::loaded_state(dir, "IMOL", 2);
    // The start line is taken before the import, to show that appending keeps the loaded circuit's
    // line.
    const double line_x1 = same->race.start_line_x1;
    RecordingHooks hooks;
    ASSERT_TRUE(import_hotlap(*same, testing::path_in(dir, "imola.lap"), hooks));
    ASSERT_TRUE(import_hotlap(*same, testing::path_in(dir, "imola.lap"), hooks));
    EXPECT_EQ(same->race.num_cars, 4); // the same file twice gives two cars
    EXPECT_EQ(same->race.car_name[1], "Driver 1 - #1 Team 1");
    EXPECT_EQ(same->race.car_name[3], "Ann Other - #9 Red Team");
    EXPECT_EQ(same->race.car_name[4], same->race.car_name[3]);
    EXPECT_EQ(same->race.num_samples[4], same->race.num_samples[3]);
    EXPECT_EQ(same->race.car_validation[4], "Checked OK");
    EXPECT_EQ(same->race.track_header, "GAME\\IMOL_HOTLAP");
    EXPECT_EQ(same->race.start_line_x1, line_x1);
    // About 62.83 s, found by lap analysis in the samples, not the 63.3 written in the validation
    // block.
    EXPECT_NEAR(same->race.best_lap_time[3], 62.83, 0.01);
    // Appending never resets the track map.
    EXPECT_EQ(std::count(hooks.events.begin(), hooks.events.end(), "reset_track_map"), 0);

    auto other = testing::loaded_state(dir, "MONZ", 3);
    hooks.events.clear();
    ASSERT_TRUE(import_hotlap(*other, testing::path_in(dir, "imola.lap"), hooks));
    std::vector<std::string> expected = {"reset_track_map"};
    expected.insert(expected.end(), added_car_calls.begin(), added_car_calls.end());
    // On another circuit the map reset comes first, before every call of an added car.
    EXPECT_EQ(hooks.events, expected);
    const RaceData& race = other->race;
    EXPECT_EQ(race.num_cars, 1);
    EXPECT_EQ(race.car_name[1], "Ann Other - #9 Red Team");
    EXPECT_EQ(race.current_track, "Imola");
    EXPECT_EQ(race.track_header, "GAME\\IMOL_HOTLAP");
    EXPECT_EQ(race.ai_file, "season00\\tracks\\imol.aiw");
    EXPECT_EQ(race.track_stem, "imol");
    // The start line now comes from the imported circuit's data, not from the Monza race loaded
    // before.
    EXPECT_EQ(race.start_line_x1, 29.8);
    // The Monza cars are gone: their samples and selected laps were cleared.
    EXPECT_EQ(race.num_samples[2], 0);
    // The old cars' selected-lap colours are zero, so no trace of them is drawn.
    EXPECT_EQ(race.lap_colour[2][race.best_lap[2]], 0);
    EXPECT_EQ(race.num_laps[1], 1);
}

TEST(HotlapImport, FirstImportAfterStartUpIdentifiesTheCircuit) {
    TempDir dir;
    // The empty second header field leaves the import nothing loaded and no circuit name, yet it
    // must still settle on the imol circuit and find the lap.
    HotlapBuilder()
        .header("A - #1 B", "")
        .circle_lap()
        .validation("V", 63.3f)
        .save(testing::path_in(dir, "x.lap"));
    auto state = std::make_unique<ProgramState>();
    RecordingHooks hooks;
    ASSERT_TRUE(import_hotlap(*state, testing::path_in(dir, "x.lap"), hooks));
    EXPECT_EQ(state->race.track_stem, "imol");
    EXPECT_EQ(state->race.num_laps[1], 1);
}

TEST(HotlapImport, NewCarStartsWithoutColoursOfAnEarlierCarInItsSlot) {
    TempDir dir;
    HotlapBuilder().header().circle_lap().validation("V", 63.3f).save(testing::path_in(dir, "x.lap"));
    auto state = testing::loaded_state(dir, "IMOL", 2);
    // Slot 3 as a removed car leaves it: beyond num_cars, but still holding its colours.
    state->race.lap_colour[3][1] = rgb(1, 2, 3);
    state->race.lap_colour[3][5] = rgb(4, 5, 6);
    RecordingHooks hooks;
    ASSERT_TRUE(import_hotlap(*state, testing::path_in(dir, "x.lap"), hooks));
    EXPECT_EQ(state->race.lap_colour[3][1], rgb(70, 70, 255));
    EXPECT_EQ(state->race.lap_colour[3][5], 0);
}

TEST(HotlapImport, InvalidPositionsAreStoredAsTheReplayReaderStoresThem) {
    TempDir dir;
    HotlapBuilder b;
    // Each sample is (time, x, z). A NaN x, an x of -5e6 and a z of -1e30 must all be stored as
    // -1000000, while the valid z of sample 1 stays untouched.
    b.header().sample(1, std::nanf(""), 2).sample(2, -5e6f, 3).sample(3, 4, -1e30f).validation("V", 3);
    b.save(testing::path_in(dir, "x.lap"));
    auto state = std::make_unique<ProgramState>();
    RecordingHooks hooks;
    ASSERT_TRUE(import_hotlap(*state, testing::path_in(dir, "x.lap"), hooks));
    EXPECT_EQ(state->race.car_data(sample_x, 1, 1), -1000000.0f);
    EXPECT_EQ(state->race.car_data(sample_x, 2, 1), -1000000.0f);
    EXPECT_EQ(state->race.car_data(sample_z, 3, 1), -1000000.0f);
    EXPECT_EQ(state->race.car_data(sample_z, 1, 1), 2.0f);
}

TEST(HotlapImport, FileCutShortWithoutEndMarkerIsNotValidated) {
    TempDir dir;
    const std::string whole = HotlapBuilder().header().circle_lap().validation("Checked", 63.3f).bytes();
    // Cut inside the last sample, before the end marker.
    testing::write_bytes(testing::path_in(dir, "cut.lap"), whole.substr(0, whole.size() - 4 * 9 - 4 - 5));
    auto state = std::make_unique<ProgramState>();
    RecordingHooks hooks;
    // A truncated file is still accepted. The whole samples before the cut are kept, and the car
    // is marked "Not Validated" instead of being refused.
    ASSERT_TRUE(import_hotlap(*state, testing::path_in(dir, "cut.lap"), hooks));
    EXPECT_EQ(state->race.car_validation[1], "Not Validated");
    EXPECT_EQ(state->race.num_samples[1], 638 - 1); // the sample cut short is ignored
}

TEST(HotlapImport, RefusedFilesChangeNothing) {
    TempDir dir;
    const std::string good = HotlapBuilder().header().circle_lap().validation("V", 63.3f).bytes();
    HotlapBuilder long_string;
    // Two strings, then a declared length of 201 with that many bytes: the third string is refused
    // at its length.
    long_string.string("banner").string("A - #1 B").length(201, std::string(201, 'c'));
    HotlapBuilder no_usable_sample;
    // These samples are on another circuit, so this refusal must also leave the loaded Imola race
    // and its circuit in place.
    no_usable_sample.header("A - #1 B", "Monza", "GAME\\MONZ")
        .sample(1, 0, 2)
        .sample(2, 0, 3)
        .validation("V", 2);
    struct Case {
        const char* what;
        std::string bytes; // written to the file, unless `path` names another
        std::string path;  // default: the written file
        std::string text;  // the message, or a part of it naming the file
        MessageIcon icon;
    };
    const std::string written = testing::path_in(dir, "refused.lap");
    // Format errors come without an icon, files with no usable sample give a warning, and
    // unreadable paths give a critical message naming the path.
    const Case cases[] = {
        {"201-character string", long_string.bytes(), "",
         "Ooops - error reading file, unexpectedly long string", MessageIcon::none},
        {"unknown circuit code",
         HotlapBuilder().header("A - #1 B", "Nowhere", "game\\xxxx").circle_lap().bytes(), "",
         "ERROR - UNKNOWN TRACK - GAME\\XXXX", MessageIcon::none},
        {"unknown code, same circuit name",
         HotlapBuilder().header("A - #1 B", "Imola", "x").circle_lap().bytes(), "",
         "ERROR - UNKNOWN TRACK - X", MessageIcon::none},
        {"no usable sample, other circuit", no_usable_sample.bytes(), "", "holds no usable sample",
         MessageIcon::warning},
        {"no sample at all", HotlapBuilder().header().validation("", 0).bytes(), "", "holds no usable sample",
         MessageIcon::warning},
        {"cut inside the header", good.substr(0, 40), "", written, MessageIcon::critical},
        {"empty file", "", "", written, MessageIcon::critical},
        {"missing file", "", testing::path_in(dir, "missing.lap"), testing::path_in(dir, "missing.lap"),
         MessageIcon::critical},
        {"a folder", "", dir.path().string(), dir.path().string(), MessageIcon::critical},
    };
    auto state = testing::loaded_state(dir, "IMOL", 2);
    // A set colour lets race_difference notice if a refused import clears colours.
    state->race.lap_colour[1][2] = rgb(9, 9, 9);
    for (const auto& c : cases) {
        // The file is rewritten for every case, including those whose path points elsewhere, so no
        // earlier case's bytes linger.
        testing::write_bytes(written, c.bytes);
        const RaceData before = state->race;
        const int colour_counter = state->colours.colour_counter();
        RecordingHooks hooks;
        // An empty path field means the written file.
        EXPECT_FALSE(import_hotlap(*state, c.path.empty() ? written : c.path, hooks)) << c.what;
        EXPECT_EQ(testing::race_difference(before, state->race), "") << c.what;
        EXPECT_EQ(state->colours.colour_counter(), colour_counter) << c.what;
        EXPECT_TRUE(hooks.events.empty()) << c.what;
        ASSERT_EQ(hooks.messages.size(), 1u) << c.what;
        // A substring match, so the path cases only need the message to contain the path.
        EXPECT_NE(hooks.messages[0].text.find(c.text), std::string::npos)
            << c.what << ": " << hooks.messages[0].text;
        EXPECT_EQ(hooks.messages[0].icon, c.icon) << c.what;
    }
}

TEST(HotlapImport, TwentyThirdCarIsRefusedButAnotherCircuitStartsAfresh) {
    TempDir dir;
    HotlapBuilder().header().circle_lap().validation("V", 63.3f).save(testing::path_in(dir, "imola.lap"));
    HotlapBuilder()
        .header("A - #1 B", "Monza", "GAME\\MONZ")
        .circle_lap("MONZ")
        .validation("V", 63.3f)
        .save(testing::path_in(dir, "monza.lap"));
    // The race is filled to max_cars, so one more car on the same circuit must be refused.
    auto state = testing::loaded_state(dir, "IMOL", max_cars);
    ASSERT_EQ(state->race.num_cars, max_cars);

    const RaceData before = state->race;
    RecordingHooks hooks;
    EXPECT_FALSE(import_hotlap(*state, testing::path_in(dir, "imola.lap"), hooks));
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Ooops... replay contains too many cars");
    EXPECT_EQ(hooks.messages[0].icon, MessageIcon::critical);
    EXPECT_EQ(testing::race_difference(before, state->race), "");

    // A file for another circuit replaces the full race instead of appending, so it is accepted
    // and leaves one car.
    EXPECT_TRUE(import_hotlap(*state, testing::path_in(dir, "monza.lap"), hooks));
    EXPECT_EQ(state->race.num_cars, 1);
    EXPECT_EQ(state->race.current_track, "Monza");
    EXPECT_EQ(state->race.num_laps[1], 1);
}

TEST(HotlapImport, DamagedFilesAreAddedWholeOrRefusedWhole) {
    TempDir dir;
    const std::string good = HotlapBuilder().header().circle_lap().validation("Not Checked", 63.3f).bytes();
    const std::string path = testing::path_in(dir, "damaged.lap");
    auto state = testing::loaded_state(dir, "IMOL", 1);
    // A fixed seed makes the 300 rounds repeat exactly.
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        // A few bytes overwritten, and now and then the file cut anywhere.
        for (int k = 0; k < 1 + round % 4; ++k)
            bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        // On every third round the file is cut to a random length below its size, which may be
        // zero.
        if (round % 3 == 0) bytes.resize(random() % bytes.size());
        testing::write_bytes(path, bytes);
        // A fresh race replaces a full one, so a damaged file that is still readable is never
        // refused merely for car count.
        if (state->race.num_cars == max_cars) state = testing::loaded_state(dir, "IMOL", 1);

        const int cars_before = state->race.num_cars;
        const std::string track_before = state->race.current_track;
        testing::RecordingHooks hooks;
        if (import_hotlap(*state, path, hooks)) {
            const RaceData& race = state->race;
            // Success on the same circuit adds one car; on a changed circuit the race restarts
            // with one car.
            EXPECT_EQ(race.num_cars, race.current_track == track_before ? cars_before + 1 : 1) << round;
            EXPECT_GT(race.num_samples[race.num_cars], 0) << round;
            EXPECT_TRUE(hooks.messages.empty()) << round;
        } else {
            EXPECT_EQ(state->race.num_cars, cars_before) << round;
            EXPECT_EQ(state->race.current_track, track_before) << round;
            // A refusal keeps the car count and circuit and reports exactly one message.
            EXPECT_EQ(hooks.messages.size(), 1u) << round;
        }
    }
}

TEST(HotlapImport, AHundredGibibyteFileIsRefusedBeforeItIsRead) {
    TempDir dir;
    const std::string path = testing::path_in(dir, "huge.lap");
    std::ofstream(path).put('x');
    std::error_code ec;
    // 100 << 30 is 107,374,182,400 bytes; reading it would be hopeless, so the size check must
    // come first.
    std::filesystem::resize_file(path, std::uintmax_t{100} << 30, ec); // sparse: no disk space
    // Skipped where the file system cannot make a sparse file.
    if (ec) GTEST_SKIP() << "no sparse files here: " << ec.message();
    auto state = testing::loaded_state(dir, "IMOL", 1);
    RecordingHooks hooks;
    EXPECT_FALSE(import_hotlap(*state, path, hooks));
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_NE(hooks.messages[0].text.find("too large"), std::string::npos) << hooks.messages[0].text;
    // The one loaded car is untouched.
    EXPECT_EQ(state->race.num_cars, 1);
}

// A hotlap reaches the same lap analysis as a replay: infinite or equal huge times next to its
// crossing once hung "Import Hotlap..." for good. The car is added, its times kept as written.
TEST(HotlapImport, HostileSampleTimesNextToTheCrossingEndAndAreKept) {
    struct Case {
        const char* what;
        float value;
        // The range is inclusive: 628 to 633 gives six samples the largest float.
        int first, last; // samples k (time k / 10) that get the value
    };
    const Case cases[] = {
        {"infinite times", std::numeric_limits<float>::infinity(), 627, 629},
        {"two equal huge times", 1e25f, 628, 629},
        {"the largest float from the crossing on", std::numeric_limits<float>::max(), 628, 633},
        {"times not a number", std::nanf(""), 627, 629},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        HotlapBuilder b;
        b.header();
        const Circuit& circuit = testing::circuit_by_code("IMOL");
        std::vector<float> times;
        // 633 samples drive the circle: sample k sits at time k/10 s in position and, outside the
        // case's range, in its stored time too.
        for (int k = 1; k <= 633; ++k) {
            float x, z;
            testing::CircleCar{0.0}.position(circuit, k / 10.0, x, z);
            // Inside the range only the time is replaced; the position still follows k/10.
            const float t = k >= c.first && k <= c.last ? c.value : static_cast<float>(k / 10.0);
            b.sample(t, x, z);
            times.push_back(t);
        }
        b.validation("Not Checked", 63.3f).save(testing::path_in(dir, "hostile.lap"));
        auto state = std::make_unique<ProgramState>();
        RecordingHooks hooks;
        ASSERT_TRUE(import_hotlap(*state, testing::path_in(dir, "hostile.lap"), hooks));
        const RaceData& race = state->race;
        // No sample is dropped, hostile time or not.
        ASSERT_EQ(race.num_samples[1], 633);
        for (int i = 1; i <= 633; ++i) {
            const float t = race.car_data(sample_time, i, 1);
            // NaN never equals itself, so NaN times are matched with isnan.
            ASSERT_TRUE(t == times[i - 1] || (std::isnan(t) && std::isnan(times[i - 1]))) << "sample " << i;
        }
        // Whatever the times, analysis must end with at most one lap; if that lap is chosen as
        // best, its time must be finite.
        ASSERT_LE(race.num_laps[1], 1);
        if (race.best_lap[1] == 1) {
            EXPECT_TRUE(std::isfinite(race.best_lap_time[1]));
        }
    }
}

} // namespace
} // namespace tarvex
