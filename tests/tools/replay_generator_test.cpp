// Generated replays against their physics: each is loaded through the program's loading path and
// every car's laps must match the true start/finish crossings of its simulated path (within 3 ms),
// with no lap missed or invented, the same pit laps and the same fastest lap.

#include "replay_generator.h"
#include "replay_writer.h"

#include "replay/loading.h"
#include "replay/program_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace tarvex::tools {
namespace {

// ProgramState lives behind a unique_ptr, so a Loaded is returned by move; ok tells whether the
// load succeeded.
struct Loaded {
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    bool ok = false;
};

Loaded load(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    // The process id and name keep parallel test processes, and the cases within one test, from
    // writing the same file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("tarvex_gen_" + std::to_string(::getpid()) + "_" + name + ".vcr");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Loaded loaded;
    LoadingHooks hooks;
    // Goes through the program's own loading path with default hooks.
    loaded.ok = read_replay_and_all(*loaded.state, path.string(), hooks);
    // The file is removed whatever the load gave.
    std::filesystem::remove(path);
    return loaded;
}

void expect_matches_truth(const ReplayTruth& truth, const RaceData& race) {
    // A car count mismatch stops the check here, before any slot is read.
    ASSERT_EQ(race.num_cars, static_cast<int>(truth.cars.size()));
    for (const CarTruth& car : truth.cars) {
        SCOPED_TRACE(car.car_name);
        const int c = car.slot;
        EXPECT_EQ(race.car_name[c], car.car_name);
        EXPECT_EQ(race.car_vehicle_file[c], car.vehicle_file);
        EXPECT_EQ(static_cast<std::size_t>(race.num_samples[c]), car.samples);
        // Asserted rather than expected, because the loop below indexes the race arrays by the
        // truth's lap numbers.
        ASSERT_EQ(race.num_laps[c], static_cast<int>(car.laps.size()));
        for (const LapTruth& lap : car.laps) {
            SCOPED_TRACE("lap " + std::to_string(lap.lap));
            EXPECT_NEAR(race.lap_end_time[c][lap.lap], lap.end_time, 0.003);
            EXPECT_NEAR(race.lap_time[c][lap.lap], lap.time, 0.003);
            // Any nonzero lap_flag counts as a pit lap.
            EXPECT_EQ(race.lap_flag[c][lap.lap] != 0, lap.pit);
        }
        EXPECT_EQ(race.best_lap[c], car.best_lap);
        // The best time is compared only when the truth names a best lap above 0.
        if (car.best_lap > 0) {
            EXPECT_NEAR(race.best_lap_time[c], car.best_lap_time, 0.003);
        }
    }
}

TEST(GeneratedReplay, HotlapLapsMatchTheTrueCrossings) {
    // Circuits with the pit boxes after the line (in lap completed) and before it (in lap not).
    for (const char* circuit : {"a1ra", "mgca"}) {
        SCOPED_TRACE(circuit);
        ReplaySpec spec;
        spec.circuit = circuit;
        spec.kind = ReplayKind::hotlap;
        spec.laps = 2;
        spec.seed = 3;
        const GeneratedReplay replay = generate_replay(spec);
        // A hotlap has one car.
        ASSERT_EQ(replay.truth.cars.size(), 1u);
        const CarTruth& car = replay.truth.cars[0];
        EXPECT_GE(car.laps.size(), 3u);         // out lap and two flying laps at least
        EXPECT_TRUE(car.laps.front().pit);      // the out lap starts in the garage
        EXPECT_EQ(car.car_name.find('*'), std::string::npos);
        // The circuit name also keeps the temporary file names apart.
        const Loaded loaded = load(replay.bytes, circuit);
        ASSERT_TRUE(loaded.ok);
        expect_matches_truth(replay.truth, loaded.state->race);
    }
}

TEST(GeneratedReplay, RaceLapsPitStopsAndFinishMatchTheTruth) {
    ReplaySpec spec;
    spec.circuit = "mnca";
    spec.cars = 8;
    spec.laps = 9;
    spec.seed = 11;
    spec.pit_stops = 1;
    spec.retirements = 1;
    spec.player = "Tom Penhallow";
    const GeneratedReplay replay = generate_replay(spec);
    const ReplayTruth& truth = replay.truth;
    // The pit and retirement totals come from the truth before loading, so the spec is known to
    // have produced them.
    int pit_laps = 0, retired = 0;
    for (const CarTruth& car : truth.cars) {
        for (const LapTruth& lap : car.laps) pit_laps += lap.pit ? 1 : 0;
        retired += car.retired ? 1 : 0;
    }
    EXPECT_GE(pit_laps, 5);
    EXPECT_EQ(retired, 1);
    const Loaded loaded = load(replay.bytes, "race");
    ASSERT_TRUE(loaded.ok);
    // The loaded track name is Monaco for mnca.
    EXPECT_EQ(loaded.state->race.current_track, "Monaco");
    expect_matches_truth(truth, loaded.state->race);
}

TEST(GeneratedReplay, CarsDrivingInAnotherFrameKeepTheirLapsAndMoveByTheFrame) {
    // The placements about the start/finish line, and another circuit's shape on this line.
    struct Case {
        const char* circuit;
        const char* named;
        DrivenFrame frame;
    };
    const CircuitGeometry& monza = *circuit_geometry("monz");
    // Three placements of Monza's own path, plus szka's shape carried onto Monza's start line.
    const Case cases[] = {
        {"monz", "", line_placement(monza, LinePlacement::mirrored_across_road)},
        {"monz", "", line_placement(monza, LinePlacement::mirrored_across_line)},
        {"monz", "", line_placement(monza, LinePlacement::half_turn)},
        {"szka", "monz", carry_onto(*circuit_geometry("szka"), *start_line_of("monz"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.circuit) + " named " + c.named);
        ReplaySpec spec;
        spec.circuit = c.circuit;
        spec.cars = 2;
        spec.laps = 2;
        spec.seed = 8;
        // The same spec without a frame gives the reference race; the frame and header name are
        // set only afterwards.
        const Loaded plain = load(generate_replay(spec).bytes, "plain");
        spec.frame = c.frame;
        spec.header_circuit = c.named;
        const GeneratedReplay replay = generate_replay(spec);
        const Loaded moved = load(replay.bytes, "moved");
        ASSERT_TRUE(plain.ok && moved.ok);
        // The loaded stem is the header's name when one is given, and otherwise the driven
        // circuit.
        EXPECT_EQ(moved.state->race.track_stem, *c.named ? c.named : c.circuit);
        expect_matches_truth(replay.truth, moved.state->race);
        // Every valid position is the plain race's position through the frame; heights stay.
        const RaceData& a = plain.state->race;
        const RaceData& b = moved.state->race;
        ASSERT_EQ(a.num_samples[1], b.num_samples[1]);
        // Checking every 97th sample of car 1, starting from sample 1, keeps the check short.
        for (int i = 1; i <= a.num_samples[1]; i += 97) {
            // Samples whose first value is at or below -99999 are not positions and are skipped.
            if (a.car_data(1, i, 1) <= -99999) continue;
            // Channels 1 and 3 go through the frame as x and z, while channel 2 must stay exactly
            // equal.
            const Vec2 p = c.frame.apply(a.car_data(1, i, 1), a.car_data(3, i, 1));
            ASSERT_NEAR(b.car_data(1, i, 1), p.x, 0.01) << i;
            ASSERT_NEAR(b.car_data(3, i, 1), p.z, 0.01) << i;
            ASSERT_EQ(b.car_data(2, i, 1), a.car_data(2, i, 1));
        }
    }
}

// Every lap end time and distance of these generated replays, bit for bit, as FNV-1a digests taken
// before the refinement walk was bounded: the bound must not move a normal replay's laps at all.
TEST(GeneratedReplay, LapTimesStayBitIdenticalToTheUnboundedWalk) {
    struct Case {
        const char* circuit;
        ReplayKind kind;
        int cars, laps;
        std::uint64_t seed;
        double interval;
        std::uint64_t digest;
    };
    // Each digest covers every car's lap 0 distance and each lap's end time and distance.
    const Case cases[] = {
        {"monz", ReplayKind::race, 22, 3, 7, 0.15, 0x375ee8e327d950d6ull},
        {"mnca", ReplayKind::race, 8, 4, 11, 0, 0xefe2b8375f0bf29bull},
        {"a1ra", ReplayKind::hotlap, 1, 2, 3, 0.05, 0x7fd5bb0b0a836d62ull},
        {"spaf", ReplayKind::race, 4, 2, 21, 0, 0x405a1702d1c7803dull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.circuit);
        ReplaySpec spec;
        spec.circuit = c.circuit, spec.kind = c.kind, spec.cars = c.cars, spec.laps = c.laps;
        spec.seed = c.seed, spec.sample_interval = c.interval;
        const Loaded loaded = load(generate_replay(spec).bytes, c.circuit);
        ASSERT_TRUE(loaded.ok);
        const RaceData& race = loaded.state->race;
        // The 64-bit FNV-1a offset basis; the prime below is the matching FNV prime.
        std::uint64_t digest = 14695981039346656037ull;
        auto add = [&](double v) {
            const auto bits = std::bit_cast<std::uint64_t>(v);
            // Each double's 8 bytes are fed lowest first, so the digest depends on exact bits, not
            // printed values.
            for (int b = 0; b < 8; ++b) digest = (digest ^ ((bits >> (8 * b)) & 0xFF)) * 1099511628211ull;
        };
        int laps = 0;
        for (int car = 1; car <= race.num_cars; ++car) {
            add(race.lap_end_dist[car][0]);
            for (int k = 1; k <= race.num_laps[car]; ++k, ++laps)
                add(race.lap_end_time[car][k]), add(race.lap_end_dist[car][k]);
        }
        // laps counts every loaded lap of every car, which must reach at least the asked laps for
        // each car.
        EXPECT_GE(laps, c.cars * c.laps);
        // On a mismatch the new digest prints in hex, ready to compare.
        EXPECT_EQ(digest, c.digest) << std::hex << "0x" << digest;
    }
}

TEST(GeneratedReplay, SameSeedSameBytesOtherSeedOtherRace) {
    ReplaySpec spec;
    spec.circuit = "spaf";
    spec.cars = 3;
    spec.laps = 2;
    spec.seed = 5;
    const auto first = generate_replay(spec);
    // Generation must be deterministic for a given seed.
    EXPECT_EQ(generate_replay(spec).bytes, first.bytes);
    spec.seed = 6;
    // A different seed must change the bytes.
    EXPECT_NE(generate_replay(spec).bytes, first.bytes);
}

} // namespace
} // namespace tarvex::tools

namespace tarvex::tools {
namespace {

TEST(StrayMarkers, OtherDataThatFormsAMarkerIsBrokenAndTheRecordsStay) {
    ReplayWriter w;
    // Three bytes come first, so the first record starts at an offset other than 0.
    w.raw(std::string("\x01\x02\x03", 3));
    // first and second are the records' offsets, and the checks below treat each record as 20
    // bytes.
    const std::size_t first = w.size();
    w.sample(1, 1.5f, 10, 2, 30);
    w.raw(std::string("\x85\x0D\x00\x18\x00\x00\x80\x3F", 8)); // a marker inside other data
    const std::size_t second = w.size();
    w.sample(2, 2.5f, 11, 2, 31);
    // Trailing data after the second record.
    w.raw(std::string("\x22\x95\x0D\x00\x18\x44\x44\x44\x44\x44\x44\x44\x44\x44\x44\x44\x44\x44\x44\x44\x44\x44\x44\x44",
                      24));
    std::vector<std::uint8_t> bytes = w.bytes();
    // Precondition: before clearing, a marker lies in the bytes after the first record.
    ASSERT_TRUE(contains_marker(bytes, first + 20));
    // Given the start offset 0 and both record offsets, clearing succeeds.
    ASSERT_TRUE(clear_stray_markers(bytes, 0, {first, second}));
    // Only the two records remain, unchanged.
    EXPECT_FALSE(contains_marker(std::vector<std::uint8_t>(bytes.begin() + first + 20, bytes.begin() + second)));
    EXPECT_FALSE(contains_marker(bytes, second + 20));
    // Each record's 20 bytes match the writer's unchanged copy.
    EXPECT_TRUE(std::equal(bytes.begin() + first, bytes.begin() + first + 20, w.bytes().begin() + first));
    EXPECT_TRUE(std::equal(bytes.begin() + second, bytes.begin() + second + 20, w.bytes().begin() + second));
    // A record that is not where it is said to be is reported.
    std::vector<std::uint8_t> other = w.bytes();
    // An offset one byte off the second record makes clearing fail.
    EXPECT_FALSE(clear_stray_markers(other, 0, {first, second + 1}));
}

} // namespace
} // namespace tarvex::tools
