/*
 * Tests the parsing of AI line text into AiLine's 1-based ai_x/ai_z arrays and ai_count, and
 * reading it from files. The file is found either by a direct path or by a backslash path inside
 * the game folder, matched without regard to case. Each parse first empties the line, keeps only
 * "wp_pos" lines, ends the line at a jump over 30 units, and stops at 1000 waypoints. A path that
 * leaves the game folder or names no file leaves the count at 0.
 */
#include "views/track/ai_line.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <vector>

namespace tarvex {
namespace {

// Collects waypoints from indices 1 to ai_count, keeping x and z and dropping y.
std::vector<std::pair<double, double>> waypoints(const AiLine& ai) {
    std::vector<std::pair<double, double>> out;
    for (int i = 1; i <= ai.ai_count; ++i)
        out.emplace_back(ai.ai_x[static_cast<std::size_t>(i)], ai.ai_z[static_cast<std::size_t>(i)]);
    return out;
}

std::vector<std::pair<double, double>> parsed(std::string_view text) {
    AiLine ai;
    // A leftover count shows up in the result if the parser appends instead of starting empty.
    ai.ai_count = 7; // any earlier line is emptied first
    parse_ai_line(text, ai);
    return waypoints(ai);
}

using Points = std::vector<std::pair<double, double>>;

TEST(ParseAiLine, ReadsXAndZOfWaypointLinesOnly) {
    // Only lower-case "wp_pos" lines count, after trimming spaces but not tabs. Spaces inside the
    // parentheses are accepted, and the middle value (y) is ignored.
    EXPECT_EQ(parsed("[Waypoint]\r\n"
                     "wp_pos=(-1204.5,12.0,833.25)\r\n"
                     "   wp_pos=(-1200,99,830)   \r\n" // blanks around the line are trimmed
                     "WP_POS=(-1190,0,820)\r\n"        // not a waypoint line: letter case counts
                     "wp_perp=(1,0,0)\r\n"
                     "\twp_pos=(-1195,0,825)\r\n" // a tab is not a blank
                     "wp_pos = ( -1198.5 , 7 , 829 )\n"),
              (Points{{-1204.5, 833.25}, {-1200, 830}, {-1198.5, 829}}));
}

TEST(ParseAiLine, AJumpOfMoreThanThirtyUnitsEndsTheLine) {
    // A 30-unit step is kept. The 30.5 step from (30, -30) to (60.5, -30) ends the line, and the
    // close point after it is dropped too.
    EXPECT_EQ(
        parsed(
            "wp_pos=(0,0,0)\nwp_pos=(30,0,0)\nwp_pos=(30,0,-30)\nwp_pos=(60.5,0,-30)\nwp_pos=(61,0,-30)\n"),
        (Points{{0, 0}, {30, 0}, {30, -30}}));
    EXPECT_EQ(parsed("wp_pos=(0,0,0)\nwp_pos=(0,0,30.5)\n"), (Points{{0, 0}}));
    // The first waypoint is never a jump, however far out it lies.
    EXPECT_EQ(parsed("wp_pos=(5000,0,-7000)\nwp_pos=(5010,0,-7010)\n"),
              (Points{{5000, -7000}, {5010, -7010}}));
}

TEST(ParseAiLine, MalformedWaypointLinesReadMissingNumbersAsZero) {
    EXPECT_EQ(parsed("wp_pos\nwp_pos=(5\nwp_pos=(abc,1,2)\nwp_pos=(3,1)\nwp_pos,(1,2,3)\n"),
              (Points{{0, 0}, {5, 0}, {0, 2}, {3, 0}, {1, 2}}));
    // A value that overflows a double yields no waypoint at all.
    EXPECT_EQ(parsed("wp_pos=(1e999,0,0)\n"), Points{});
    EXPECT_EQ(parsed(""), Points{});
    EXPECT_EQ(parsed("no waypoints\r\nhere\r\n"), Points{});
}

TEST(ParseAiLine, HoldsAtMostAThousandWaypoints) {
    std::string text;
    for (int i = 0; i < 1500; ++i)
        text += "wp_pos=(" + std::to_string(i) + ",0,0)\r\n";
    AiLine ai;
    parse_ai_line(text, ai);
    EXPECT_EQ(ai.ai_count, 1000);
    // The text holds points 0 to 1499, so the 1000th kept waypoint has x 999.
    EXPECT_EQ(ai.ai_x[1000], 999);
}

class AiLineFile : public ::testing::Test {
protected:
    AiLineFile() {
        // Stored in mixed case, then asked for in lower case with backslashes below.
        root.write("game/Season00/Tracks/Monz.AIW", "wp_pos=(1,0,2)\r\nwp_pos=(3,0,4)\r\n");
        root.write("outside.aiw", "wp_pos=(9,0,9)\r\n");
    }
    testing::TempDir root;
    std::filesystem::path game = root / "game";
    std::string game_dir = game.string() + "/";
    GamePathResolver resolver{root / "wine"};
    AiLine ai;
};

TEST_F(AiLineFile, ReadsTheFileNamedInsideTheGameFolderWithoutRegardToCase) {
    read_ai_line(ai, resolver, game_dir, "season00\\tracks\\monz.aiw");
    EXPECT_EQ(waypoints(ai), (Points{{1, 2}, {3, 4}}));
}

TEST_F(AiLineFile, APathLeavingTheGameFolderOrNamingNoFileReadsNothing) {
    // Each path either leaves the game folder (via "..", an absolute path or a drive letter) or
    // names a missing file, a folder or nothing. The count is preset to 3 to show it gets reset to
    // 0.
    for (const char* path : {"..\\outside.aiw", "season00\\..\\..\\outside.aiw", "/etc/passwd",
                             "c:\\outside.aiw", "season00\\tracks\\none.aiw", "season00\\tracks", ""}) {
        ai.ai_count = 3;
        read_ai_line(ai, resolver, game_dir, path);
        EXPECT_EQ(ai.ai_count, 0) << path;
    }
}

TEST_F(AiLineFile, AMissingFileLeavesNoWaypoints) {
    ai.ai_count = 3;
    // The direct-path overload also empties the line when the file is missing.
    read_ai_line(ai, root / "none.aiw");
    EXPECT_EQ(ai.ai_count, 0);
    read_ai_line(ai, root / "outside.aiw");
    EXPECT_EQ(waypoints(ai), (Points{{9, 9}}));
}

TEST_F(AiLineFile, AGameFolderWithACyrillicNameReadsTheSameLine) {
    const std::string folder = "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B/F1 2000"; // "Igry/F1 2000", UTF-8
    root.write(folder + "/Season00/Tracks/Monz.AIW", "wp_pos=(1,0,2)\r\nwp_pos=(3,0,4)\r\n");
    read_ai_line(ai, resolver, (root / folder).string() + "/", "season00\\tracks\\monz.aiw");
    EXPECT_EQ(waypoints(ai), (Points{{1, 2}, {3, 4}}));
}

TEST(ParseAiLine, DecimalsReadTheSameInAGermanLocale) {
    // Qt takes the C library's locale from the environment: a German session reads "," as its point.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/setup makes it)";
    const auto german = parsed("wp_pos=(-1204.5,12.0,833.25)\r\nwp_pos=(-1200.75,0,830.5)\r\n");
    // The earlier locale is restored before the check, so a failing expectation does not leave the
    // German locale for later tests.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(german, (Points{{-1204.5, 833.25}, {-1200.75, 830.5}}));
}

} // namespace
} // namespace tarvex
