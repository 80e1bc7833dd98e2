// tarvex-cli order: the running order at a race time, as text and as JSON.
#include "app/cli.h"
#include "app/cli_run.h"
#include "app/replay_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <regex>
#include <sstream>

namespace tarvex {
namespace {

using testing::TempDir;

using testing::cli;
using testing::CliRun;

// The numbers after "gap": in the JSON, in order ("null" gives -1).
std::vector<double> json_values(const std::string& json, const std::string& key) {
    std::vector<double> values;
    const std::regex pattern("\"" + key + "\": (null|[-0-9.e]+)");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), pattern); it != std::sregex_iterator(); ++it)
        values.push_back((*it)[1] == "null" ? -1 : std::stod((*it)[1]));
    return values;
}

// Four cars on one circle from the same spot, car c taking 58 + c seconds a lap: at time T car c
// is T (c - 1) / (58 + c) seconds behind car 1, the time car 1 took to cover the same angle less.
class CliOrder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testing::write_monza_replay(file, 4, 3)); }
    TempDir dir;
    std::filesystem::path file = dir.path() / "four.vcr";
};

TEST_F(CliOrder, JsonHasTheIssuesShapeAndGapsInSeconds) {
    const CliRun run = cli({"order", "--at", "100", "--json", file.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("{\"time\": 100, \"order\": [{\"position\": 1, \"slot\": 1, \"laps\": 1, "
                            "\"gap\": null, \"interval\": null, \"state\": \"running\"}, {\"position\": 2, \"slot\": 2",
                            0),
              0u)
        << run.out;
    EXPECT_EQ(run.out.back(), '\n');
    const auto gaps = json_values(run.out, "gap");
    const auto intervals = json_values(run.out, "interval");
    ASSERT_EQ(gaps.size(), 4u);
    ASSERT_EQ(intervals.size(), 4u);
    for (int c = 2; c <= 4; ++c) {
        SCOPED_TRACE(c);
        const double gap = 100.0 * (c - 1) / (58 + c);
        EXPECT_NEAR(gaps[static_cast<std::size_t>(c) - 1], gap, 0.01);
        // The interval: how long before T the car ahead passed this car's point (the car ahead
        // drives its own lap time, so this is not simply the difference of the gaps).
        const double ahead_lap = 58.0 + c - 1, own_lap = 58.0 + c;
        EXPECT_NEAR(intervals[static_cast<std::size_t>(c) - 1], 100 - 100 * ahead_lap / own_lap, 0.01);
    }
    EXPECT_EQ(json_values(run.out, "laps"), (std::vector<double>{1, 1, 1, 1}));
}

TEST_F(CliOrder, TextListsPositionsGapsAndOut) {
    const CliRun run = cli({"order", "--at", "100", file.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Race time 1:40.0 (100.000 s)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  1    1    1  Driver 1                 1\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  2    2    2  Driver 2                 1  +1.667      +1.667\n"), std::string::npos) << run.out;
    // After the last sample every car is out, and gaps are no longer given.
    const CliRun late = cli({"order", "--at", "1000", "--json", file.string()});
    EXPECT_EQ(json_values(late.out, "gap"), (std::vector<double>{-1, -1, -1, -1}));
    EXPECT_EQ(late.out.find("\"running\""), std::string::npos);
    EXPECT_EQ(cli({"order", "--at", "1000", file.string()}).out.find("OUT") != std::string::npos, true);
}

TEST_F(CliOrder, NumbersDoNotFollowTheLocale) {
    // A German locale writes 1,5 with printf; the order's numbers stay 1.5 and "--at 1,5" is refused.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale installed";
    const CliRun run = cli({"order", "--at", "100.5", "--json", file.string()});
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(run.out.rfind("{\"time\": 100.5,", 0), 0u) << run.out;
    EXPECT_EQ(run.out.find(','), run.out.find(", ")) << "no decimal commas";
    EXPECT_EQ(cli({"order", "--at", "1,5", file.string()}).status, 2);
}

TEST_F(CliOrder, UsageErrorsAndRefusedFiles) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const std::string f = file.string();
    const Case cases[] = {
        {{"order", f}, 2, "no race time given"},
        {{"order", "--at"}, 2, "--at needs a time"},
        {{"order", "--at", "abc", f}, 2, "--at needs a time in seconds, not abc"},
        {{"order", "--at", "nan", f}, 2, "--at needs a time"},
        {{"order", "--at", "5"}, 2, "no file given"},
        {{"order", "--at", "5", "--fast", f}, 2, "unknown option --fast"},
        {{"order", "--at", "5", (dir.path() / "missing.vcr").string(), f}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

} // namespace
} // namespace tarvex
