// tarvex-cli with hotlap files: "export-lap" writes a lap through the hotlap writer, "laps" loads
// ".lap" files like the window does.

#include "app/cli.h"
#include "app/cli_run.h"

#include "exchange/exchange_fixtures.h"
#include "exchange/hotlap_file.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarvex {
namespace {

using testing::CliRun;

CliRun run(const std::vector<std::string>& args) {
    return testing::cli(args);
}

class CliExchange : public ::testing::Test {
protected:
    // Imola gets two cars and Monza one, which decides the car numbers and slots seen below. The
    // lap file is never made here, so each test starts without it.
    void SetUp() override {
        testing::circle_replay("IMOL", 2).save(imola);
        testing::circle_replay("MONZ", 1).save(monza);
    }
    testing::TempDir dir;
    const std::string imola = testing::path_in(dir, "imola.vcr");
    const std::string monza = testing::path_in(dir, "monza.vcr");
    const std::string lap_file = testing::path_in(dir, "best.lap");
};

TEST_F(CliExchange, ExportLapThenLoadItWithLaps) {
    const CliRun exported = run({"export-lap", "--car", "2", "-o", lap_file, imola});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find("Wrote " + lap_file), std::string::npos);
    EXPECT_NE(exported.out.find("Driver 2"), std::string::npos);

    // The same bytes the window's export writes for car 2's fastest lap.
    auto state = testing::loaded_state(dir, "IMOL", 2);
    const int best = state->race.best_lap[2];
    // Comparing with hotlap_file_bytes on the loaded state shows that the command line and the
    // window produce identical files.
    EXPECT_EQ(testing::read_file(lap_file), hotlap_file_bytes(state->race, 2, best));

    // Appended to a replay of the same circuit, replacing one of another circuit.
    const CliRun appended = run({"laps", imola, lap_file});
    ASSERT_EQ(appended.status, 0) << appended.err;
    EXPECT_NE(appended.out.find("Car 3: Driver 2  #2  Team 2"), std::string::npos) << appended.out;
    EXPECT_NE(appended.out.find("validation: Not Checked"), std::string::npos);

    // The lap is from another circuit, so it replaces the Monza replay. The result is Imola, has
    // no slot 2, and its best lap is 1.
    const CliRun replaced = run({"laps", "--json", monza, lap_file});
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_NE(replaced.out.find("\"track\": \"Imola\""), std::string::npos) << replaced.out;
    EXPECT_EQ(replaced.out.find("\"slot\": 2"), std::string::npos);
    EXPECT_NE(replaced.out.find("\"best_lap\": 1"), std::string::npos);
}

TEST_F(CliExchange, ExportLapChoosesTheLap) {
    ASSERT_EQ(run({"export-lap", "--lap", "3", "-o", lap_file, imola}).status, 0);
    auto state = testing::loaded_state(dir, "IMOL", 2);
    // Without --car, car 1's lap 3 is exported.
    EXPECT_EQ(testing::read_file(lap_file), hotlap_file_bytes(state->race, 1, 3));
}

TEST_F(CliExchange, ExportLapErrors) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        const char* err;
    };
    const std::string missing = testing::path_in(dir, "missing.vcr");
    const Case cases[] = {
        {"no output", {"export-lap", imola}, 2, "no output file"},
        {"no file", {"export-lap", "-o", lap_file}, 2, "no file given"},
        {"-o without value", {"export-lap", imola, "-o"}, 2, "-o needs a value"},
        {"car not a number", {"export-lap", "--car", "two", "-o", lap_file, imola}, 2, "whole number"},
        {"unknown option", {"export-lap", "--fast", "-o", lap_file, imola}, 2, "unknown option --fast"},
        {"no such car", {"export-lap", "--car", "3", "-o", lap_file, imola}, 1, "there is no car 3"},
        {"lap 0", {"export-lap", "--lap", "0", "-o", lap_file, imola}, 1, "lap 0 has no start"},
        {"lap not completed", {"export-lap", "--lap", "9", "-o", lap_file, imola}, 1, "not a completed lap"},
        {"only file refused", {"export-lap", "-o", lap_file, missing}, 1, "missing.vcr"},
        {"output folder missing",
         {"export-lap", "-o", testing::path_in(dir, "no/x.lap"), imola},
         1,
         "cannot create a file"},
    };
    // Besides the status and the message, each refused run must leave no lap file behind.
    for (const auto& c : cases) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.what << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(lap_file)) << c.what;
    }
    // A refused file among good ones: the lap is still written, the status tells of the refusal.
    const CliRun partly = run({"export-lap", "-o", lap_file, missing, imola});
    EXPECT_EQ(partly.status, 1);
    EXPECT_TRUE(std::filesystem::exists(lap_file));
}

TEST_F(CliExchange, LapsReportsARefusedHotlapAndLoadsTheRest) {
    // A short file that the hotlap reader refuses.
    testing::write_bytes(testing::path_in(dir, "bad.lap"), "\x05\x00\x00\x00"
                                                           "abc");
    const CliRun r = run({"laps", imola, testing::path_in(dir, "bad.lap")});
    // Status 1 reports the refused file, while the replay's cars are still listed on standard
    // output.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("bad.lap"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Car 2: Driver 2"), std::string::npos);
}

} // namespace
} // namespace tarvex
