// tarvex-cli's analysis output: the JSON fields, the lap CSV and the telemetry command, the same
// in every locale.
#include "app/cli.h"
#include "app/cli_run.h"
#include "app/replay_fixture.h"
#include "exchange/telemetry_csv.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <sstream>

namespace tarvex {
namespace {

using testing::cli;
using testing::CliRun;

// Splits on line ends. getline drops the final newline without adding an empty line, so "a\nb\n"
// gives {"a", "b"}.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// getline yields no empty last field after a trailing comma, so one is added: "1,2," gives {"1",
// "2", ""}. An empty line gives no fields.
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
    if (!line.empty() && line.back() == ',') fields.push_back("");
    return fields;
}

class CliAnalysis : public ::testing::Test {
protected:
    // Each test gets a fresh two-car, three-lap replay in its own temporary folder.
    void SetUp() override { ASSERT_TRUE(testing::write_monza_replay(file, 2, 3)); }
    ::tarvex::testing::TempDir dir;
    std::filesystem::path file = dir.path() / "r.vcr";
};

TEST_F(CliAnalysis, JsonCarriesSectorsBestsReferenceAndLines) {
    const CliRun run = cli({"laps", "--json", file.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string& j = run.out;
    EXPECT_NE(j.find("\"sectors\": ["), std::string::npos);
    EXPECT_NE(j.find("\"top_speed\": "), std::string::npos);
    EXPECT_NE(j.find("\"best_sectors\": ["), std::string::npos);
    EXPECT_NE(j.find("\"theoretical_best\": "), std::string::npos);
    // With no --ref given, the reference is in slot 1.
    EXPECT_NE(j.find("\"reference\": {\"slot\": 1, \"lap\": "), std::string::npos);
    EXPECT_NE(j.find("\"session_theoretical_best\": "), std::string::npos);
    const auto lines = j.find("\"sector_lines\": [[");
    ASSERT_NE(lines, std::string::npos);
    // The JSON must end by closing the sector_lines array and the object, followed by one newline.
    EXPECT_EQ(j.substr(j.size() - 4), "]]}\n");
}

TEST_F(CliAnalysis, CsvAndTelemetryAreTheSameInEveryLocale) {
    const CliRun laps = cli({"laps", "--csv", file.string()});
    const CliRun telemetry = cli({"telemetry", "--car", "2", "--lap", "2", "--ref", "1:2", file.string()});
    ASSERT_EQ(laps.status, 0) << laps.err;
    ASSERT_EQ(telemetry.status, 0) << telemetry.err;

    // The name is copied at once, because the pointer setlocale returns may be overwritten by the
    // next setlocale call.
    const char* before = std::setlocale(LC_ALL, nullptr);
    const std::string saved = before ? before : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";
    // Both the C locale and the C++ global locale are switched, so output formatted through printf
    // and output formatted through streams are both exposed to decimal commas.
    std::locale::global(std::locale("de_DE.UTF-8"));
    const CliRun laps_de = cli({"laps", "--csv", file.string()});
    const CliRun telemetry_de = cli({"telemetry", "--car", "2", "--lap", "2", "--ref", "1:2", file.string()});
    const CliRun json_de = cli({"laps", "--json", file.string()});
    // Both locales are restored before any check, so no failing assertion can leave the German
    // locale in place for later tests.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(laps_de.out, laps.out);
    EXPECT_EQ(telemetry_de.out, telemetry.out);
    EXPECT_EQ(json_de.out, cli({"laps", "--json", file.string()}).out);

    const auto rows = lines_of(laps.out);
    // One header row plus one row per car per lap: 1 + 2 * 3 = 7.
    ASSERT_EQ(rows.size(), 1u + 2 * 3);
    EXPECT_EQ(rows[0], "car,driver,lap,time,time_text,pit,fastest,sector1,sector2,sector3,top_speed");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto f = fields_of(rows[i]);
        ASSERT_EQ(f.size(), 11u) << rows[i];
        // The three sector fields must add up to the lap time. The small tolerance allows each
        // sector to be rounded on its own.
        EXPECT_NEAR(std::stod(f[7]) + std::stod(f[8]) + std::stod(f[9]), std::stod(f[3]), 0.0003) << rows[i];
    }

    // One lap, one row per sample; the last row is its end at the line, and its delta the
    // difference to the reference, lap 2 of car 1.
    const auto t = lines_of(telemetry.out);
    ASSERT_GT(t.size(), 100u);
    EXPECT_EQ(t[0], telemetry_csv_header);
    const auto last = fields_of(t.back());
    // Nine columns: field 0 is the car, field 1 the lap, field 2 the time and field 8 the delta.
    ASSERT_EQ(last.size(), 9u);
    EXPECT_EQ(last[0], "2");
    EXPECT_EQ(last[1], "2");
    EXPECT_NEAR(std::stod(last[2]), 60, 0.01);           // car 2 laps in 60 s
    EXPECT_NEAR(std::stod(last[8]), 60.0 - 59.0, 0.001); // car 1 laps in 59 s
    // Starting below zero lets a first sample at time 0 pass. Every later time must be strictly
    // greater than the one before.
    double previous = -1;
    for (std::size_t i = 1; i < t.size(); ++i) {
        const double time = std::stod(fields_of(t[i])[2]);
        EXPECT_GT(time, previous) << t[i];
        previous = time;
    }
}

TEST_F(CliAnalysis, TelemetryRefusesWhatIsNotThere) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"telemetry", "--car", "3"}, 1, "there is no car 3"},
        {{"telemetry", "--lap", "9"}, 1, "has no lap 9"},
        {{"telemetry", "--ref", "2:9"}, 1, "cannot be the reference"},
        {{"telemetry", "--ref", "2"}, 2, "--ref needs CAR:LAP"},
        {{"telemetry", "--car"}, 2, "--car needs a value"},
        {{"telemetry"}, 2, "no file given"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // Only the content errors get the replay file, so they reach the replay and are refused
        // for what it holds. The usage errors keep their arguments exactly as listed.
        if (c.status == 1) args.push_back(file.string());
        const CliRun run = cli(args);
        EXPECT_EQ(run.status, c.status) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // A chosen reference changes the delta column: against itself every delta is 0.
    const CliRun self = cli({"telemetry", "--car", "2", "--lap", "2", "--ref", "2:2", file.string()});
    // Every row except the header is checked, and the delta is printed with four decimals.
    for (const std::string& row : lines_of(self.out))
        if (row != telemetry_csv_header) EXPECT_EQ(fields_of(row).back(), "0.0000") << row;
}

} // namespace
} // namespace tarvex
