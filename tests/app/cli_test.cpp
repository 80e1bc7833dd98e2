/*
 * Tests for run_cli through the cli helper, which hands the arguments to the entry point and keeps
 * its exit status, stdout and stderr. monza_replay builds each replay in memory with ReplayWriter,
 * and TempDir writes it to a file. Each test checks the text that the laps command prints, or the
 * exit status for bad usage.
 */
#include "app/cli.h"
#include "app/cli_run.h"
#include "replay_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace tarvex {
namespace {

using testing::TempDir;

// One car on Monza crossing the start/finish line at 95.05 s and every 80 s after.
std::vector<std::uint8_t> monza_replay(const std::string& driver) {
    tools::ReplayWriter w;
    w.header("MONZ", "season00\\tracks\\monz.aiw", 1);
    w.car({driver, "#7 Blue \"Team\"", "x", "veh"});
    const double mx = 37.835, mz = -9.43, lx = 17.37, lz = 73.38, len = std::hypot(lx, lz);
    // The circle's circumference is 2π·radius = 60·80 = 4800 m, so one turn at 60 m/s takes
    // exactly 80 s. Over samples 0–280 s this gives crossings at 95.05, 175.05 and 255.05 s.
    const double radius = 60 * 80 / (2 * std::numbers::pi);
    for (double t = 0; t <= 280; t += 0.1) {
        // At theta = 0 both a and b are zero, so the car sits at (mx, mz). The offset a runs along
        // (lz, −lx), across the direction (lx, lz).
        const double theta = 2 * std::numbers::pi * (t - 95.05) / 80;
        const double a = radius * std::sin(theta), b = -radius + radius * std::cos(theta);
        w.sample(1, static_cast<float>(t), static_cast<float>(mx + (a * lz + b * lx) / len), 0,
                 static_cast<float>(mz + (-a * lx + b * lz) / len));
    }
    return w.bytes();
}

using testing::cli;
using testing::CliRun;

TEST(Cli, LapsPrintsEveryCarWithItsLaps) {
    TempDir dir;
    const auto file = dir.write("r.vcr", monza_replay("J. Smith*")).string();
    const CliRun run = cli({"laps", file});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Circuit: Monza"), std::string::npos);
    EXPECT_NE(run.out.find("Car 1: J. Smith  #7  Blue \"Team\""), std::string::npos) << run.out;
    // The first lap runs from 0 to 95.05 s, which prints as 1.35.050. Every later lap is one full
    // 80 s turn, so lap 2 is the fastest at 1.20.000.
    EXPECT_NE(run.out.find("fastest lap: 1.20.000 (lap 2)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("lap  1  1.35.050"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("validation: Not Checked"), std::string::npos);
}

TEST(Cli, JsonHoldsFullPrecisionTimesAndEscapedText) {
    TempDir dir;
    const auto file = dir.write("r.vcr", monza_replay("Jos\xe9")).string();
    const CliRun run = cli({"laps", "--json", file});
    EXPECT_EQ(run.status, 0);
    // rfind at position 0 tests that the output starts with this text. It holds the Latin-1 byte
    // 0xE9 turned into UTF-8 C3 A9, and the quotes escaped.
    EXPECT_EQ(run.out.rfind("{\"track\": \"Monza\", \"cars\": [{\"slot\": 1, \"name\": \"Jos\xc3\xa9 - #7 Blue \\\"Team\\\"\"", 0), 0u)
        << run.out;
    EXPECT_NE(run.out.find("\"best_lap\": 2"), std::string::npos);
    EXPECT_NE(run.out.find("\"pit\": false"), std::string::npos);
    // Times keep their full precision.
    const auto at = run.out.find("\"end_time\": ");
    ASSERT_NE(at, std::string::npos);
    // The 12 skips the key text `"end_time": `. The value ends at the next comma.
    const std::string end_time = run.out.substr(at + 12, run.out.find(',', at) - at - 12);
    EXPECT_NEAR(std::stod(end_time), 95.05, 0.001);
    EXPECT_NE(end_time, "95.05"); // the refined crossing, not a millisecond-rounded text
}

TEST(Cli, RefusedFileGoesToStderrAndTheOthersStillLoad) {
    TempDir dir;
    tools::ReplayWriter bad;
    bad.header("Nowhere", "", 1); // the circuit is checked before the car records
    const CliRun run = cli({"laps", dir.write("bad.vcr", bad.bytes()).string(),
                         dir.write("good.vcr", monza_replay("A")).string()});
    // Status 1 reports the refused file, yet the good file's cars are still printed to stdout.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("ERROR - UNKNOWN TRACK - NOWHERE"), std::string::npos);
    EXPECT_NE(run.out.find("Car 1: A"), std::string::npos);
}

TEST(Cli, UsageErrorsExitWith2) {
    EXPECT_EQ(cli({}).status, 2);
    EXPECT_EQ(cli({"laps"}).status, 2);
    EXPECT_EQ(cli({"laps", "--bogus", "x.vcr"}).status, 2);
    EXPECT_EQ(cli({"frobnicate"}).status, 2);
    const CliRun help = cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("tarvex-cli laps"), std::string::npos);
}

} // namespace
} // namespace tarvex
