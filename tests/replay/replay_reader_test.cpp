/*
 * Tests read_replay on its own, which reads a replay file into ProgramState's race data and
 * returns a message instead of showing it. Replays are built with ReplayWriter, often with raw
 * bytes, cut lengths or flipped bytes, to check the header limits, the sample marker scan, slot
 * placement when replays of the same circuit are appended, and the clamping of positions. The main
 * rule checked is that a refused file leaves the snapshot unchanged, while an accepted one keeps
 * the car and sample counts within their limits. The last tests check get_track_name and
 * set_track_data on the circuit table.
 */
#include "replay_fixture.h"

#include "replay/circuits.h"
#include "replay/replay_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace tarvex {
namespace {

using testing::RaceSnapshot;
using testing::RecordingHooks;
using testing::TempDir;
using testing::cars;
using testing::replay_with_cars;
using testing::snapshot;

class ReplayReader : public ::testing::Test {
protected:
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    RecordingHooks hooks;
    TempDir dir;

    // An empty optional means the file was accepted; otherwise it holds the message that refused
    // the file.
    std::optional<Message> load(const tools::ReplayWriter& w, const std::string& name = "race.vcr") {
        return read_replay(*state, dir.write(name, w.bytes()).string(), hooks);
    }
    RaceData& race() { return state->race; }
};

TEST_F(ReplayReader, ReadsHeaderCarsAndSamplesInFileOrder) {
    // A "*" ends each string: "J. Smith*abc" keeps "J. Smith", and "*Anon" keeps nothing. The
    // driver and team are then joined with " - ".
    auto w = replay_with_cars("gp_MoNz_2000", {{"J. Smith*abc", "#7 Blue Team*x", "g01gpxa.veh"}, {"*Anon", "#9 Red", "v2"}});
    // Other data before the samples; only the markers are picked up by the scan.
    w.raw("other data");
    w.sample(1, 0.5f, 10, 1, 20);
    w.sample(2, 0.6f, 30, 2, 40);
    w.sample(1, 0.7f, 11, 1, 21);

    ASSERT_FALSE(load(w));
    EXPECT_EQ(race().current_track, "Monza");
    // The header is stored in upper case, while the circuit is found whatever the case.
    EXPECT_EQ(race().track_header, "GP_MONZ_2000");
    EXPECT_EQ(race().ai_file, "season00\\tracks\\monz.aiw");
    EXPECT_EQ(race().track_stem, "monz");
    EXPECT_EQ(race().num_cars, 2);
    EXPECT_EQ(race().car_name[1], "J. Smith - #7 Blue Team");
    EXPECT_EQ(race().car_name[2], " - #9 Red"); // a string that begins with "*" gives an empty part
    EXPECT_EQ(race().car_vehicle_file[1], "g01gpxa.veh");
    EXPECT_EQ(race().car_track[2], "Monza");
    EXPECT_EQ(race().car_validation[1], "Not Checked");
    ASSERT_EQ(race().num_samples[1], 2);
    ASSERT_EQ(race().num_samples[2], 1);
    // Samples are counted from 1 for each car, so sample 2 of car 1 is the third sample written.
    EXPECT_FLOAT_EQ(race().car_data(sample_time, 2, 1), 0.7f);
    EXPECT_FLOAT_EQ(race().car_data(sample_z, 2, 1), 21);
    EXPECT_FLOAT_EQ(race().car_data(sample_y, 1, 2), 2);
    EXPECT_FALSE(state->flags.loading);
}

TEST_F(ReplayReader, StringOf200BytesIsAcceptedAnd201Refused) {
    ASSERT_FALSE(load(replay_with_cars("MONZ", {{std::string(200, 'a'), "#1 T", "v"}})));
    // 200 letters plus " - #1 T" gives 207 characters.
    EXPECT_EQ(race().car_name[1].size(), 200u + 7u);

    const RaceSnapshot before = snapshot(race());
    // One byte over the 200 limit refuses the whole file.
    const auto refused = load(replay_with_cars("MONZ", {{std::string(201, 'a'), "#1 T", "v"}}));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text,
              "Ooops...Error in File \r\n[header string too long]\r\nThe replay was not loaded.");
    EXPECT_EQ(refused->icon, MessageIcon::critical);
    EXPECT_EQ(snapshot(race()), before);
}

TEST_F(ReplayReader, RefusedFilesLeaveTheRaceDataExactlyAsBefore) {
    auto first = replay_with_cars("MONZ", cars(20));
    first.sample(1, 1, 2, 3, 4);
    ASSERT_FALSE(load(first));
    const RaceSnapshot before = snapshot(race());

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string message_start;
    };
    // Same circuit, so these 3 cars would be appended to the 20 already loaded, which is too many.
    auto too_many = replay_with_cars("monza MONZ", cars(3));
    auto unknown = replay_with_cars("Nowhere Park", cars(1));
    auto full = replay_with_cars("MONZ", cars(2));
    full.sample(1, 1, 1, 1, 1);
    // 60 bytes end inside the car records, and 6 bytes end inside the header.
    std::vector<std::uint8_t> cut_in_cars(full.bytes().begin(), full.bytes().begin() + 60);
    std::vector<std::uint8_t> cut_in_header(full.bytes().begin(), full.bytes().begin() + 6);
    tools::ReplayWriter negative;
    negative.header("MONZ", "ai", -1);
    tools::ReplayWriter negative_length;
    // A negative length in the first string does not end the read; the refusal comes from the
    // second string, whose 300 bytes are over the 200 limit.
    negative_length.counted_string_with_length(-5, "");
    negative_length.counted_string_with_length(300, std::string(300, 'x'));
    const std::vector<Case> cases = {
        {"too many cars", too_many.bytes(), "Ooops... replay contains too many cars"},
        {"unknown circuit", unknown.bytes(), "ERROR - UNKNOWN TRACK - NOWHERE PARK"},
        {"cut short in the car records", cut_in_cars, "Ooops...Error in File \r\n[the file ends inside its car records]"},
        {"cut short in the header", cut_in_header, "Ooops...Error in File \r\n[the file ends inside its header]"},
        {"negative car count", negative.bytes(), "Ooops...Error in File \r\n[negative number of cars"},
        {"over-long second string", negative_length.bytes(), "Ooops...Error in File \r\n[header string too long]"},
        {"empty file", {}, "Ooops...Error in File \r\n[the file ends inside its header]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto refused = read_replay(*state, dir.write("bad.vcr", c.bytes).string(), hooks);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->text.substr(0, c.message_start.size()), c.message_start);
        EXPECT_EQ(snapshot(race()), before);
        EXPECT_FALSE(state->flags.loading);
    }
    EXPECT_EQ(hooks.messages.size(), 0u); // read_replay reports, the caller shows
}

TEST_F(ReplayReader, UnknownCircuitMessageHasNoIcon) {
    const auto refused = load(replay_with_cars("Nowhere", cars(1)));
    ASSERT_TRUE(refused);
    // File errors carry the critical icon, while an unknown circuit carries none.
    EXPECT_EQ(refused->icon, MessageIcon::none);
}

TEST_F(ReplayReader, MissingFileIsReportedWithItsName) {
    const auto refused = read_replay(*state, (dir / "absent.vcr").string(), hooks);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->text.find("absent.vcr"), std::string::npos);
    EXPECT_EQ(race().num_cars, 0);
}

TEST_F(ReplayReader, SecondReplayOfTheSameCircuitAppendsAndAnotherCircuitReplaces) {
    auto a = replay_with_cars("MONZ", cars(2));
    a.sample(1, 1, 1, 1, 1);
    a.sample(2, 2, 2, 2, 2);
    ASSERT_FALSE(load(a, "a.vcr"));
    // "monz" in any case and position finds Monza again, so these cars are appended after the
    // existing two.
    auto b = replay_with_cars("xx monz", cars(3));
    b.sample(1, 5, 5, 5, 5); // addresses slot 3
    b.sample(3, 7, 7, 7, 7); // addresses slot 5
    ASSERT_FALSE(load(b, "b.vcr"));
    EXPECT_EQ(race().num_cars, 5);
    EXPECT_EQ(race().num_samples[1], 1);
    EXPECT_EQ(race().num_samples[3], 1);
    EXPECT_FLOAT_EQ(race().car_data(sample_time, 1, 3), 5);
    EXPECT_FLOAT_EQ(race().car_data(sample_time, 1, 5), 7);
    // Appending does not reset the track map; only a change of circuit does.
    EXPECT_EQ(std::count(hooks.events.begin(), hooks.events.end(), "reset_track_map"), 1);

    auto c = replay_with_cars("SPAF", cars(1));
    ASSERT_FALSE(load(c, "c.vcr"));
    EXPECT_EQ(race().num_cars, 1);
    EXPECT_EQ(race().current_track, "Spa-Francorchamps");
    // A new circuit clears the slots, so the old samples of slot 1 are gone.
    EXPECT_EQ(race().num_samples[1], 0);
    EXPECT_EQ(std::count(hooks.events.begin(), hooks.events.end(), "reset_track_map"), 2);
}

TEST_F(ReplayReader, ReplayWithNoCarsStillReplacesAnotherCircuit) {
    ASSERT_FALSE(load(replay_with_cars("MONZ", cars(2))));
    // Even a file with no cars switches the circuit and clears the cars.
    ASSERT_FALSE(load(replay_with_cars("IMOL", {})));
    EXPECT_EQ(race().num_cars, 0);
    EXPECT_EQ(race().current_track, "Imola");
}

TEST_F(ReplayReader, TwentyTwoCarsFitButNotTwentyThree) {
    // Every car of a file has samples; the last marker of a full grid is 0x18000D95.
    auto with_samples = [](const char* code, int n) {
        auto w = replay_with_cars(code, cars(n));
        for (int car = 1; car <= n; ++car) w.sample(car, 1.0f, static_cast<float>(car), 0, 0);
        return w;
    };
    ASSERT_FALSE(load(with_samples("MONZ", 21), "a.vcr"));
    // 21 plus 1 fills all 22 slots.
    ASSERT_FALSE(load(with_samples("MONZ", 1), "b.vcr")); // appended into slot 22
    EXPECT_EQ(race().num_cars, 22);
    EXPECT_EQ(race().num_samples[22], 1);
    EXPECT_EQ(race().car_name[22], "Driver 1 - #1 Team 1");
    // A 23rd car on the same circuit is refused.
    EXPECT_TRUE(load(replay_with_cars("MONZ", cars(1)), "c.vcr"));
    // Another circuit clears first, so 22 cars of it fit again.
    ASSERT_FALSE(load(with_samples("IMOL", 22), "d.vcr"));
    EXPECT_EQ(race().num_cars, 22);
    // Each slot's sample has x equal to its slot number, so every car's samples went into the
    // right slot.
    for (int c = 1; c <= max_cars; ++c) EXPECT_EQ(race().car_data(sample_x, 1, c), static_cast<float>(c)) << c;
    EXPECT_EQ(race().num_samples[22], 1);
}

TEST_F(ReplayReader, ScanFindsMarkersAnywhereAndSkipsTwentyBytesAfterEach) {
    auto w = replay_with_cars("MONZ", cars(2));
    // Three bytes shift everything after them off any four-byte boundary.
    w.raw("\x01\x02\x03"); // unaligned
    // A sample whose x bytes hold another marker: the scan goes on after the record, so the
    // marker inside it is not a sample of its own.
    std::uint32_t inner = 0x18000D81;
    float x;
    std::memcpy(&x, &inner, sizeof x);
    w.sample(1, 1.0f, x, 0, 0);
    // A marker in other data is taken as a sample all the same.
    w.raw(std::string_view("\x80\x0D\x00\x18", 4));
    // The four floats after the raw marker form its record with time first, so car 1's second
    // sample reads time 2.0.
    w.f32(2.0f), w.f32(3.0f), w.f32(4.0f), w.f32(5.0f);
    ASSERT_FALSE(load(w));
    EXPECT_EQ(race().num_samples[1], 2);
    // The marker hidden in the first record's x bytes gave car 2 no sample.
    EXPECT_EQ(race().num_samples[2], 0);
    EXPECT_FLOAT_EQ(race().car_data(sample_time, 2, 1), 2.0f);
}

TEST_F(ReplayReader, RecordAtTheVeryEndIsUsedOnlyWhenItFitsWhole) {
    auto fits = replay_with_cars("MONZ", cars(1));
    fits.sample(1, 9, 8, 7, 6);
    ASSERT_FALSE(load(fits, "fits.vcr"));
    EXPECT_EQ(race().num_samples[1], 1);

    auto cut = replay_with_cars("IMOL", cars(1));
    cut.sample(1, 9, 8, 7, 6);
    // One byte short, the last record is incomplete; this file is for another circuit, so slot 1
    // is cleared and stays empty.
    std::vector<std::uint8_t> bytes(cut.bytes().begin(), cut.bytes().end() - 1);
    ASSERT_FALSE(read_replay(*state, dir.write("cut.vcr", bytes).string(), hooks));
    EXPECT_EQ(race().num_samples[1], 0);
}

TEST_F(ReplayReader, PositionsBelowTheFloorOrNotANumberAreRaisedAndTimeKept) {
    auto w = replay_with_cars("MONZ", cars(1));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    w.sample(1, 3.5f, -2e6f, nan, -std::numeric_limits<float>::infinity());
    w.sample(1, nan, -999999.0f, 1, 2);
    w.sample(1, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 3.4e38f, 0);
    ASSERT_FALSE(load(w));
    // The floor is -1000000: a position below it, NaN or infinite, is raised to it.
    EXPECT_FLOAT_EQ(race().car_data(sample_x, 1, 1), -1000000.0f);
    EXPECT_FLOAT_EQ(race().car_data(sample_y, 1, 1), -1000000.0f);
    EXPECT_FLOAT_EQ(race().car_data(sample_z, 1, 1), -1000000.0f);
    // -999999 is above the floor and is kept, and a NaN time is kept as it is.
    EXPECT_FLOAT_EQ(race().car_data(sample_x, 2, 1), -999999.0f);
    EXPECT_TRUE(std::isnan(race().car_data(sample_time, 2, 1)));
    // An infinite position is no position either; a huge finite one and an infinite time are kept.
    EXPECT_FLOAT_EQ(race().car_data(sample_x, 3, 1), -1000000.0f);
    EXPECT_FLOAT_EQ(race().car_data(sample_y, 3, 1), 3.4e38f);
    EXPECT_TRUE(std::isinf(race().car_data(sample_time, 3, 1)));
}

TEST_F(ReplayReader, SamplesWithoutRoomArePassedOver) {
    ASSERT_FALSE(load(replay_with_cars("MONZ", cars(20)), "a.vcr"));
    auto w = replay_with_cars("MONZ", cars(2));
    // After the first file's 20 cars, file car n goes to slot 20 + n: file car 22 lands beyond the
    // last slot and file car 2 in slot 22.
    w.sample(22, 1, 1, 1, 1); // slot 42: beyond the race data
    w.sample(2, 1, 1, 1, 1);  // slot 22
    // File car 1 goes to slot 21; its samples are counted from i = 0, so the last one kept, at
    // index max_samples, has time max_samples - 1.
    for (int i = 0; i < max_samples + 5; ++i) w.sample(1, static_cast<float>(i), 1, 1, 1);
    ASSERT_FALSE(load(w, "b.vcr"));
    EXPECT_EQ(race().num_samples[22], 1);
    EXPECT_EQ(race().num_samples[21], max_samples);
    EXPECT_FLOAT_EQ(race().car_data(sample_time, max_samples, 21), static_cast<float>(max_samples - 1));
}

TEST_F(ReplayReader, MarkerForACarBeyondTheFilesCountFillsAHiddenSlot) {
    auto w = replay_with_cars("MONZ", cars(1));
    w.sample(3, 1, 1, 1, 1);
    ASSERT_FALSE(load(w));
    // The slot gets samples, but num_cars still follows the header's count.
    EXPECT_EQ(race().num_cars, 1);
    EXPECT_EQ(race().num_samples[3], 1);
}

TEST_F(ReplayReader, ProgressIsReportedInRisingWholePercentagesUpTo100) {
    auto w = replay_with_cars("MONZ", cars(1));
    for (int i = 0; i < 1000; ++i) {
        w.raw("pad");
        w.sample(1, static_cast<float>(i), 1, 1, 1);
    }
    ASSERT_FALSE(load(w));
    // 1000 samples with padding between them give enough file to report at least 50 steps.
    ASSERT_GE(hooks.progress.size(), 50u);
    EXPECT_EQ(hooks.progress.front(), 0);
    EXPECT_EQ(hooks.progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(hooks.progress.begin(), hooks.progress.end()));
    // Sorted with no equal neighbours means strictly rising.
    EXPECT_EQ(std::adjacent_find(hooks.progress.begin(), hooks.progress.end()), hooks.progress.end());
}

TEST_F(ReplayReader, DamagedFilesAreLoadedOrRefusedWholeAndNeverReadPastTheirEnd) {
    auto good = replay_with_cars("MONZ", cars(3));
    for (int i = 0; i < 200; ++i) {
        good.raw("other");
        good.sample(1 + i % 3, static_cast<float>(i), 1, 2, 3);
    }
    ASSERT_FALSE(load(good, "first.vcr"));
    // A fixed seed makes every round repeatable.
    std::mt19937 rng(7);
    int refusals = 0, loads = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> bytes = good.bytes();
        // Cut the file somewhere, flip a few bytes, or both; the header and car records are the
        // first ~250 bytes, so most damage lands there.
        if (rng() % 2) bytes.resize(rng() % bytes.size());
        // Zero to three bytes are overwritten, all within the first 300 bytes.
        for (int flips = static_cast<int>(rng() % 4); flips > 0 && !bytes.empty(); --flips)
            bytes[rng() % std::min<std::size_t>(bytes.size(), 300)] = static_cast<std::uint8_t>(rng());
        const RaceSnapshot before = snapshot(race());
        const int cars_before = race().num_cars;
        const auto refused = read_replay(*state, dir.write("damaged.vcr", bytes).string(), hooks);
        ++(refused ? refusals : loads);
        if (refused) {
            EXPECT_EQ(snapshot(race()), before) << "round " << round;
        } else {
            EXPECT_GE(race().num_cars, 0);
            EXPECT_LE(race().num_cars, max_cars);
            // An accepted file of the same circuit only appends, so the car count cannot fall.
            if (race().current_track == before.current_track) {
                EXPECT_GE(race().num_cars, cars_before);
            }
        }
        for (int c = 0; c <= max_cars; ++c) ASSERT_LE(race().num_samples[c], max_samples);
        EXPECT_FALSE(state->flags.loading);
        // Each accepted Monza file appends 3 cars, so the state is renewed before the 22 limit
        // starts refusing every file.
        if (race().num_cars >= 20) { // start again, so later files have room for their cars
            state = std::make_unique<ProgramState>();
            ASSERT_FALSE(load(good, "reset.vcr"));
        }
    }
    EXPECT_GT(refusals, 30); // both outcomes were exercised
    EXPECT_GT(loads, 30);
}

TEST(CircuitTable, CodesAreFoundAnywhereInTableOrderWhateverTheirCase) {
    struct Case {
        const char* header;
        const char* name;
    };
    const Case cases[] = {
        {"monz", "Monza"},
        {"xxMonZyy", "Monza"},
        {"MONZ and IMOL", "Imola"}, // the earlier row wins, not the earlier position
        {"SZKA", "Suzuka"},
        {"SPAFRANCORCHAMPS", "Spa-Francorchamps"},
        {"gp a1ra 2000", "A1-Ring"},
        {"SEPANG", "Sepang"},
    };
    for (const auto& c : cases) {
        RaceData race;
        const auto name = get_track_name(race, c.header);
        ASSERT_TRUE(name) << c.header;
        EXPECT_EQ(*name, c.name) << c.header;
    }
    RaceData race;
    EXPECT_FALSE(get_track_name(race, "MONACO")); // "MNCA" is Monaco's code
    // A failed search still stores the upper-cased header.
    EXPECT_EQ(race.track_header, "MONACO");
}

TEST(CircuitTable, SetTrackDataGivesTheExactLineAndStem) {
    RaceData race;
    ASSERT_TRUE(set_track_data(race, "spaf"));
    // Exact equality holds because the values are copied from the table, not computed.
    EXPECT_EQ(race.start_line_x1, 181.02);
    EXPECT_EQ(race.start_line_z1, 28.56);
    EXPECT_EQ(race.start_line_x2, 181.92);
    EXPECT_EQ(race.start_line_z2, -46.85);
    EXPECT_EQ(race.track_stem, "spaf");
    EXPECT_EQ(race.track_header, "SPAF");
    EXPECT_EQ(circuit_table().size(), 17u);
}

} // namespace
} // namespace tarvex
