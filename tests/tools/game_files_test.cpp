// The fixed game files of the stand-in installation: where they land, and that every file keeps the
// rules the setup validation reads them by (one appearance per section, one appearance per key
// except consecutive repeats inside [ENGINE], at most 40 of them).

#include "game_files.h"
#include "standin_install.h"

#include "platform/file_io.h"
#include "platform/game_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>
#include <set>

namespace tarvex::tools {
namespace {

// ASCII only: every other byte, including those above 127, passes unchanged.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

// Strips spaces only, not tabs; an empty or all-space text gives an empty string.
std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Checks the key=value rules and returns the sections in file order; failures are reported
// through gtest with the file's name.
std::vector<std::string> check_key_value_rules(const std::string& name, const std::string& text) {
    std::vector<std::string> sections;
    // CR LF line ends only.
    for (std::size_t p = 0; p < text.size(); ++p) {
        // Every LF must follow a CR and every CR must precede an LF, so CR LF is the only line
        // end.
        if (text[p] == '\n') {
            EXPECT_TRUE(p > 0 && text[p - 1] == '\r') << name << ": bare LF at " << p;
        }
        if (text[p] == '\r') {
            EXPECT_TRUE(p + 1 < text.size() && text[p + 1] == '\n') << name << ": bare CR at " << p;
        }
    }
    // An empty or one-byte text fails here as unended.
    EXPECT_TRUE(text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") << name << ": last line unended";

    std::string section;
    std::map<std::string, std::map<std::string, int>> counts;
    std::string previous_key;
    for (std::string_view line : split_lines(text)) {
        const std::string trimmed = trim(line);
        // A header is any line whose first non-space character is [; it is kept lower-cased with
        // its brackets, so [Engine] becomes [engine].
        if (!trimmed.empty() && trimmed[0] == '[') {
            section = lower(trimmed);
            sections.push_back(section);
            // Cleared so the first key of a new section never counts as a consecutive repeat.
            previous_key.clear();
            continue;
        }
        const auto eq = line.find('=');
        // Lines without = (blank lines and any other text) are not key lines.
        if (eq == std::string_view::npos) continue;
        EXPECT_FALSE(section.empty()) << name << ": key line before the first section: " << line;
        const std::string key = lower(trim(line.substr(0, eq)));
        // The raw value must equal its trimmed form, so Speed= 3, or Speed=3 with a trailing
        // space, fails.
        EXPECT_EQ(line.substr(eq + 1), trim(line.substr(eq + 1))) << name << ": value with blanks: " << line;
        // Counted per section by lower-cased key, so RPMTorque and rpmtorque are the same key.
        const int count = ++counts[section][key];
        if (section == "[engine]") {
            EXPECT_LE(count, 40) << name << ": " << key;
            if (count > 1) {
                // In [engine], keys A, A, B, A pass at the second A but fail at the third, whose
                // previous key is B.
                EXPECT_EQ(previous_key, key) << name << ": repeat of " << key << " is not consecutive";
            }
        } else {
            EXPECT_EQ(count, 1) << name << ": " << key << " repeated in " << section;
        }
        previous_key = key;
    }
    // No section twice, and no line other than its header mentions a section's name.
    for (const std::string& s : sections) {
        int mentions = 0;
        for (std::string_view line : split_lines(text))
            if (lower(line).find(s) != std::string::npos) ++mentions;
        EXPECT_EQ(mentions, 1) << name << ": section " << s << " mentioned " << mentions << " times";
    }
    return sections;
}

TEST(GameFiles, EveryFixedFileKeepsTheKeyValueRules) {
    for (const SeasonCar& car : season_cars()) {
        const auto sections = check_key_value_rules(std::string(car.file), vehicle_file_content(car));
        // Each vehicle file needs an [engine] section, where the torque curve repeats.
        EXPECT_NE(std::find(sections.begin(), sections.end(), "[engine]"), sections.end()) << car.file;
    }
    check_key_value_rules("default.vhs", default_vhs_content());
    check_key_value_rules("terradry.aiw", terrain_file_content(false));
    check_key_value_rules("terrawet.aiw", terrain_file_content(true));
    for (const PlayerSetup& player : standin_players())
        check_key_value_rules(player.driver + ".PLR", player_file_content(player));
}

TEST(GameFiles, VehicleFilesDifferAndRepeatTheTorqueCurveInEngine) {
    std::set<std::string> contents;
    for (const SeasonCar& car : season_cars()) {
        const std::string text = vehicle_file_content(car);
        contents.insert(text);
        std::size_t torque_lines = 0;
        for (std::string_view line : split_lines(text))
            if (line.starts_with("RPMTorque=")) ++torque_lines;
        EXPECT_GE(torque_lines, 10u) << car.file;
        // The trailing CR LF keeps Number=1 from matching a line Number=12.
        EXPECT_NE(text.find("Number=" + std::to_string(car.number) + "\r\n"), std::string::npos);
    }
    // A set keeps only one of several equal texts, so its size matching the car count means no two
    // vehicle files are the same.
    EXPECT_EQ(contents.size(), season_cars().size());
    EXPECT_NE(terrain_file_content(false), terrain_file_content(true));
}

TEST(GameFiles, PlayerFilesCarryTheAidsAndConditionsOfTheirSetup) {
    const auto& players = standin_players();
    // Players 0, 1 and 2 are read below as the plain, aided and wet setups.
    ASSERT_GE(players.size(), 3u);
    const std::string clean = player_file_content(players[0]);
    // Each expected line is framed by CR LF, so it must be a whole line, not part of a longer one.
    for (const char* line : {"AntiLock=0", "Throttle=0", "Steering=0", "Braking=0", "OppositeLock=0",
                             "TrainingWheels=0", "ShiftMode=1", "SpinRecovery=0", "Invulnerable=0", "AutoPit=0",
                             "QR_RaceWet=0", "QR_RaceRain=0", "PlayerCarEqual=0"})
        EXPECT_NE(clean.find(std::string("\r\n") + line + "\r\n"), std::string::npos) << line;
    const std::string aids = player_file_content(players[1]);
    EXPECT_NE(aids.find("\r\nAntiLock=1\r\n"), std::string::npos);
    EXPECT_NE(aids.find("\r\nShiftMode=0\r\n"), std::string::npos);
    const std::string wet = player_file_content(players[2]);
    EXPECT_NE(wet.find("\r\nQR_RaceWet=1\r\n"), std::string::npos);
    EXPECT_NE(wet.find("\r\nQR_RaceRain=1\r\n"), std::string::npos);
}

TEST(GameFiles, InstallationHoldsTheWatchedFilesUnderLowerCaseFolders) {
    // The process id keeps parallel test processes apart, and the removal clears whatever an
    // earlier run left.
    const auto dir = std::filesystem::temp_directory_path() / ("tarvex_game_files_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // The test treats an empty result as success.
    ASSERT_FALSE(write_game_data_files(dir).has_value());
    const auto watched = watched_game_files();
    ASSERT_EQ(watched.size(), 25u);
    // Indices 3 and 24 pin the list's order as well as its length.
    EXPECT_EQ(watched[3], "season00\\vehicles\\arrows\\g18gpxa.veh");
    EXPECT_EQ(watched[24], "season00\\vehicles\\williams\\h10gpxa.veh");
    const GamePathResolver resolver;
    for (const std::string& file : watched) {
        std::string host = file;
        for (char& ch : host)
            if (ch == '\\') ch = '/';
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / host)) << host;
        // The game's own upper-case spelling finds the same file.
        std::string upper = file;
        for (char& ch : upper)
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        // Upper-casing every letter gives the spelling to resolve under the folder, passed with
        // its trailing slash.
        EXPECT_TRUE(resolver.resolve_inside(dir.string() + "/", upper).has_value()) << upper;
    }
    // Writing again gives byte-identical files: the contents never depend on anything but the car.
    const FileBytes first = read_whole_file(dir / "season00/vehicles/ferrari/g03gpxa.veh");
    ASSERT_TRUE(first.ok());
    // Writing over the existing files must also succeed.
    ASSERT_FALSE(write_game_data_files(dir).has_value());
    EXPECT_EQ(read_whole_file(dir / "season00/vehicles/ferrari/g03gpxa.veh").bytes, first.bytes);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace tarvex::tools
