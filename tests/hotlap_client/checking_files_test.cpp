/*
 * Tests of two file checks. read_value returns the value of the nth occurrence of a key within a
 * section's text, or a marker when a key or section repeats. PlayerSetupValidation.validate builds
 * a verdict "VEH: …;  TRACK: …;  HELP: … " followed by any failures and a version suffix. The
 * ValidateCar fixture writes a game folder, a player file and templates through GameFixture, and
 * records file times in a Timestamping fingerprint. Tests record with record_all before changing
 * anything, so that any later change shows up as "files changed". An optional PlayerSnapshot lets
 * the verdict compare player values taken earlier.
 */
#include "hotlap_client/checking_files.h"

#include "game_fixture.h"
#include "hotlap_client/player_snapshot.h"
#include "hotlap_client/timestamping.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace fs = std::filesystem;

namespace tarvex {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::GameFixture;

// ---- Read value -------------------------------------------------------------------------------

const std::string engine_file = "[GENERAL]\r\n"
                                "Name = Car one \r\n"
                                "[engine]\r\n"
                                "Revs=18000\r\n"
                                "  TORQUE =1\r\n"
                                "Torque=2\r\n"
                                "[GEARS]\r\n"
                                "Revs=9\r\n";

struct ReadCase {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    // A count starting at 1 among the key's lines inside the section.
    int occurrence;
    // Empty when the key or section is absent.
    std::string expected;
};

TEST(ReadValue, FindsTheOccurrenceOfAKeyInItsSection) {
    const std::string engine_41 = [] {
        std::string t = "[ENGINE]\r\n";
        for (int i = 1; i <= 41; ++i)
            t += "Curve=" + std::to_string(i) + "\r\n";
        return t;
    }();
    // rfind locates "Curve=41", so the cut keeps exactly 40 keys.
    const std::string engine_40 = engine_41.substr(0, engine_41.rfind("Curve="));
    const ReadCase cases[] = {
        {"value untrimmed, own case; section and key without regard to case", engine_file, "[GENERAL]",
         "name", 1, " Car one "},
        {"section found anywhere in a line", engine_file, "[ENGINE]", "revs", 1, "18000"},
        {"key part trimmed; second occurrence", engine_file, "[ENGINE]", "Torque", 2, "2"},
        {"the section ends at the next section line", engine_file, "[GENERAL]", "Revs", 1, ""},
        {"missing key", engine_file, "[GEARS]", "Gear1", 1, ""},
        {"occurrence beyond the count", engine_file, "[ENGINE]", "Revs", 2, ""},
        {"key twice outside [ENGINE]", "[A]\r\nK=1\r\nK=2\r\n", "[A]", "K", 1,
         std::string(key_repeated_marker)},
        {"up to 40 times in [ENGINE]", engine_40, "[ENGINE]", "Curve", 40, "40"},
        {"41 times in [ENGINE]", engine_41, "[ENGINE]", "Curve", 1, std::string(key_repeated_marker)},
        {"[ENGINE] rule needs the exact section text", engine_file, "[engine]", "Torque", 1,
         std::string(key_repeated_marker)},
        {"section again further down", "[A]\r\nK=1\r\n[B]\r\nX=2\r\n[A]\r\n", "[A]", "K", 1,
         std::string(section_repeated_marker)},
        {"section again right after itself", "[A]\r\nK=1\r\n[A]\r\nK=3\r\n", "[A]", "K", 1,
         std::string(section_repeated_marker)},
        {"empty section: the first line opens it", "K=1\r\nK=2\r\n", "", "K", 1, "2"},
        {"empty section: any line after a section line", "first\r\nK=1\r\n[A]\r\n", "", "K", 1,
         std::string(section_repeated_marker)},
        {"no section in the file", "K=1\r\n", "[A]", "K", 1, ""},
        {"a line without = has an empty key part", "[A]\r\nnothing\r\n", "[A]", "nothing", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_value(c.text, c.section, c.key, c.occurrence), c.expected) << c.what;
}

// ---- Validate car -----------------------------------------------------------------------------

const std::string car = "Ann Driver - #7 McLaren";
const std::string g01 = "season00\\vehicles\\mclaren\\g01gpxa.veh";

class ValidateCar : public ::testing::Test {
protected:
    ValidateCar() { game.write_player("Ann Driver", GameFixture::player_text()); }

    // A null players pointer is the default, used by every test that passes no snapshot. A fresh
    // validation object is built per call, with log lines collected in log.
    std::string validate(const std::string& name = car, const std::string& vehicle = g01,
                         const PlayerSnapshot* players = nullptr) {
        ValidationSetup setup;
        setup.players = players;
        setup.templates_dir = game.templates;
        setup.work_dir = game.work;
        setup.fingerprint = &stamps;
        setup.log = [this](const std::string& line) { log.push_back(line); };
        setup.accepted_sums = game.accepted_sums;
        PlayerSetupValidation validation(std::move(setup));
        return validation.validate(game.f1_2000_dir, name, vehicle);
    }

    // For example, with("VEH: ok", "TRACK: ok", "HELP: none") gives "VEH: ok;  TRACK: ok;  HELP:
    // none " plus the version suffix.
    std::string with(const std::string& vehicle, const std::string& track, const std::string& help,
                     const std::string& changes = "") {
        return vehicle + ";  " + track + ";  " + help + " " + changes + version_suffix();
    }

    GameFixture game;
    Timestamping stamps;
    std::vector<std::string> log;
};

TEST_F(ValidateCar, EverythingInOrder) {
    // Recording every file time before validating means no file counts as changed.
    stamps.record_all(game.f1_2000_dir);
    EXPECT_EQ(version_suffix(), " (v" + std::to_string(TARVEX_VERSION_MAJOR) + "." +
                                    std::to_string(TARVEX_VERSION_MINOR) + ")");
    EXPECT_EQ(validate(), "VEH: ok;  TRACK: ok;  HELP: none " + version_suffix());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], game.disk(g01).string()) << "the native path, as it is on disk";
    // The decoded vehicle templates are removed; nothing is decoded into the templates folder.
    EXPECT_FALSE(fs::exists(game.work / "g01gpxa.veh"));
    EXPECT_FALSE(fs::exists(game.work / "default.vhs"));
    EXPECT_FALSE(fs::exists(game.templates / "terradry.aiw"));
    EXPECT_TRUE(fs::is_empty(game.work)); // not even the track templates or their private folder
}

// The values the verdict reads from the player file are compared with those taken when watching
// began; every changed one is named, whatever the file says now.
TEST_F(ValidateCar, PlayerFileChangedDuringTheRun) {
    stamps.record_all(game.f1_2000_dir);
    struct Case {
        std::map<std::string, std::string> during_run;
        std::string named; // "" when nothing the verdict reads changed
    };
    const Case cases[] = {
        {{{"AntiLock", "1"}}, "AntiLock"},
        {{{"ShiftMode", "0"}, {"Throttle", "1"}}, "Throttle ShiftMode"},
        {{{"QR_RaceWet", "1"}, {"QR_RaceRain", "1"}}, "QR_RaceWet QR_RaceRain"},
        {{{"PlayerCarEqual", "1"}}, "PlayerCarEqual"},
        {{{"AutoPit", "<missing>"}}, "AutoPit"},
        {{{"Difficulty", "3"}}, ""}, // not read by the verdict
        {{{"Steering", "1"},
          {"Braking", "1"},
          {"OppositeLock", "1"},
          {"TrainingWheels", "1"},
          {"SpinRecovery", "1"},
          {"Invulnerable", "1"}},
         "Steering Braking OppositeLock TrainingWheels SpinRecovery Invulnerable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        game.write_player("Ann Driver", GameFixture::player_text());
        PlayerSnapshot players;
        players.take(game.f1_2000_dir);
        game.write_player("Ann Driver", GameFixture::player_text(c.during_run));
        const std::string verdict = validate(car, g01, &players);
        if (c.named.empty())
            EXPECT_THAT(verdict, Not(HasSubstr("player file changed")));
        else
            EXPECT_THAT(verdict, EndsWith("FAILED: player file changed during the run - " + c.named +
                                          version_suffix()));
    }

    // A player file that appeared during the run; with no snapshot at all nothing is compared.
    PlayerSnapshot before_the_player;
    // With the Save folder gone, the snapshot holds no player file. Writing one afterwards makes
    // it count as a new file.
    fs::remove_all(game.game / "Save");
    before_the_player.take(game.f1_2000_dir);
    game.write_player("Ann Driver", GameFixture::player_text());
    EXPECT_EQ(
        validate(car, g01, &before_the_player),
        with("VEH: ok", "TRACK: ok", "HELP: none", "FAILED: player file changed during the run - new file"));
    // An empty snapshot holds nothing to compare, so no change can be reported.
    const PlayerSnapshot none;
    EXPECT_EQ(validate(car, g01, &none), with("VEH: ok", "TRACK: ok", "HELP: none"));
}

TEST_F(ValidateCar, DrivingAidsAndRaceConditions) {
    stamps.record_all(game.f1_2000_dir);
    struct Case {
        std::map<std::string, std::string> player;
        std::string help;
    };
    const Case cases[] = {
        {{{"ShiftMode", "0"}, {"Throttle", "1"}}, "HELP:Throttle, AutoShifting"},
        {{{"QR_RaceWet", "1"}}, "HELP: noneRaceWet,"},
        {{{"QR_RaceWet", "1"}, {"QR_RaceRain", "1"}, {"AntiLock", "2"}}, "HELP:ABSRaceWet,RaceRain,"},
        {{{"AutoPit", "<missing>"}}, "HELP:AutoPit"}, // a missing key counts as on
        {{{"Braking", "0 "}, {"SpinRecovery", "\"0\""}}, "HELP:Braking, Spin recovery"}, // exact values
        {{{"AntiLock", "1"},
          {"Throttle", "1"},
          {"Steering", "1"},
          {"Braking", "1"},
          {"OppositeLock", "1"},
          {"TrainingWheels", "1"},
          {"ShiftMode", "2"},
          {"SpinRecovery", "1"},
          {"Invulnerable", "1"},
          {"AutoPit", "1"}},
         "HELP:ABS, Throttle, Steering, Braking, OppositeLock help, Training Wheels, AutoShifting, Spin "
         "recovery, "
         "Invulnerable, AutoPit"},
    };
    for (const auto& c : cases) {
        game.write_player("Ann Driver", GameFixture::player_text(c.player));
        EXPECT_EQ(validate(), with("VEH: ok", "TRACK: ok", c.help)) << c.help;
    }
}

TEST_F(ValidateCar, VehicleFileDifferences) {
    const std::string text = GameFixture::vehicle_text("g01gpxa.veh");
    // Replaces only the first occurrence.
    const auto replace = [&](std::string t, const std::string& from, const std::string& to) {
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case {
        const char* what;
        std::string vehicle_text;
        std::string verdict;
    };
    const Case cases[] = {
        {"one value in [ENGINE]", replace(text, "RevLimit=18000", "RevLimit=19000"),
         "VEH: FAILED:[ENGINE]  "},
        {"two values in one section give one entry",
         replace(text, "Gear1=2.90\r\nGear2=2.10", "Gear1=3\r\nGear2=3"), "VEH: FAILED:[GEARS]  "},
        {"two sections",
         replace(replace(text, "Description=Car", "Description=Bus"), "Gear2=2.10", "Gear2=0"),
         "VEH: FAILED:[GENERAL]  FAILED:[GEARS]  "},
        {"blanks around key and value", replace(text, "RevLimit=18000", " RevLimit =  18000  "), "VEH: ok"},
        {"second of a repeated template key", replace(text, "TorqueCurve=200", "TorqueCurve=201"),
         "VEH: FAILED:[ENGINE]  "},
        {"a key twice outside [ENGINE]", replace(text, "Gear2=2.10", "Gear2=2.10\r\nGear2=2.10"),
         "VEH: FAILED:[GEARS]  "},
        {"[ENGINE] again further down", text + "[ENGINE]\r\n", "VEH: FAILED:[ENGINE]  "},
        {"a key missing from the file", replace(text, "Gear1=2.90\r\n", ""), "VEH: FAILED:[GEARS]  "},
    };
    for (const auto& c : cases) {
        game.write(g01, c.vehicle_text);
        // Recording after writing keeps the change from counting as a file change, so only the
        // template comparison fails. Each differing section is listed once, in file order, as
        // "FAILED:[SECTION]  ".
        stamps.record_all(game.f1_2000_dir);
        EXPECT_EQ(validate(), with(c.verdict, "TRACK: ok", "HELP: none")) << c.what;
    }
}

TEST_F(ValidateCar, TemplateKeysAboveTheFirstSectionAreNotReported) {
    stamps.record_all(game.f1_2000_dir);
    // The template's key above its first section is looked up in the whole file, finds the
    // section marker, differs, and is not reported.
    game.write_template("g01gpxa.veh", "Loose=1\r\n" + GameFixture::vehicle_text("g01gpxa.veh"));
    EXPECT_EQ(validate(), with("VEH: ok", "TRACK: ok", "HELP: none"));
}

TEST_F(ValidateCar, SecondVehicleFileReplacesAnOkVerdictOnly) {
    stamps.record_all(game.f1_2000_dir);
    game.write("season00\\vehicles\\default.vhs",
               "[DEFAULTS]\r\nFuel=99\r\nTyres=Hard\r\n[PHYSICS]\r\nGrip=1.00\r\n");
    // default.vhs differs from its template but was recorded, so it fails only its own section.
    stamps.record_all(game.f1_2000_dir);
    EXPECT_EQ(validate(), with("VEH: FAILED:[DEFAULTS]  ", "TRACK: ok", "HELP: none"));
    // The car's own failure stands: the second file is not looked at.
    std::string text = GameFixture::vehicle_text("g01gpxa.veh");
    text.replace(text.find("Gear1=2.90"), 10, "Gear1=9.99");
    // Written after recording: the car's own failure replaces the verdict, and the changed file is
    // also reported.
    game.write(g01, text);
    EXPECT_EQ(validate(), with("VEH: FAILED:[GEARS]  ", "TRACK: ok", "HELP: none",
                               "FAILED: files changed - g01gpxa.veh"));
}

TEST_F(ValidateCar, PlayerCarEqualChecksTheFixedCar) {
    stamps.record_all(game.f1_2000_dir);
    game.write_player("Ann Driver", GameFixture::player_text({{"PlayerCarEqual", "1"}}));
    // The replay names a vehicle file that does not exist: under PlayerCarEqual it is not used.
    EXPECT_EQ(validate(car, "season00\\vehicles\\nowhere.veh"), with("VEH: ok", "TRACK: ok", "HELP: none"));
    ASSERT_EQ(log.size(), 1u);
    // The logged file is the fixed car's path, not the one the replay named.
    EXPECT_EQ(log[0], game.disk("season00\\vehicles\\ferrari\\g03gpxa.veh").string());
}

TEST_F(ValidateCar, TemplatesWithAnUnknownWholeFileSumAreCorrupted) {
    stamps.record_all(game.f1_2000_dir);
    // Only the first template (default.vhs) keeps an accepted whole-file sum.
    game.accepted_sums.erase(game.accepted_sums.begin() + 1, game.accepted_sums.end());
    EXPECT_EQ(validate(), with("VEH: FAILED [Template corrupted]",
                               "TRACK: FAILED (terradry.aiw) FAILED (terrawet.aiw)", "HELP: none"));
}

TEST_F(ValidateCar, TrackFileChangedAndReported) {
    stamps.record_all(game.f1_2000_dir);
    game.write("season00\\tracks\\terrawet.aiw",
               GameFixture::track_text("terrawet.aiw") + "wp_pos=(0,0,0)\r\n");
    // With one track failure the text reads "TRACK:  FAILED", with two blanks. After both changes
    // below it reads "TRACK: FAILED … FAILED …".
    EXPECT_EQ(validate(), with("VEH: ok", "TRACK:  FAILED (terrawet.aiw)", "HELP: none",
                               "FAILED: files changed - terrawet.aiw"));
    fs::remove(game.disk("season00\\tracks\\terradry.aiw"));
    fs::remove(game.templates / "terrawet.aiw.enc");
    EXPECT_EQ(validate(), with("VEH: ok", "TRACK: FAILED (terradry.aiw) FAILED (terrawet.aiw)", "HELP: none",
                               "FAILED: files changed - terradry.aiw terrawet.aiw"));
}

TEST_F(ValidateCar, MissingFilesAreNamedInTheVerdict) {
    stamps.record_all(game.f1_2000_dir);
    // The driver name is the part before " - #". A car name without it gets the bracketed
    // explanation.
    EXPECT_EQ(validate("Bob Other - #8 Jordan"), ".PLR file not found");
    EXPECT_EQ(validate("No number in this name"), ".PLR file not found (no driver name in the car name)");
    EXPECT_EQ(validate("#1 A"), ".PLR file not found (no driver name in the car name)");
    EXPECT_EQ(validate(car, "season00\\vehicles\\nowhere.veh"),
              with("VEH: FAILED [Vehicle file not found]", "TRACK: ok", "HELP: none"));
    // A path from the replay may not leave the game folder.
    game.write("outside.veh", GameFixture::vehicle_text("outside.veh"));
    fs::rename(game.disk("outside.veh"), game.root / "outside.veh");
    EXPECT_EQ(validate(car, "..\\outside.veh"),
              with("VEH: FAILED [Vehicle file not found]", "TRACK: ok", "HELP: none"));
    // A driver name that climbs out of the player folder finds no file.
    EXPECT_EQ(validate("..\\..\\x - #1 A"), ".PLR file not found");
    fs::remove(game.templates / "g01gpxa.veh.enc");
    EXPECT_EQ(validate(), with("VEH: FAILED [Template missing]", "TRACK: ok", "HELP: none"));
}

TEST_F(ValidateCar, FingerprintReportClosesTheText) {
    stamps.record_all(game.f1_2000_dir);
    const fs::path file = game.disk("season00\\vehicles\\williams\\h10gpxa.veh");
    // Moving an unrelated vehicle file's time by three seconds still shows up in the fingerprint,
    // which always closes the verdict text.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(3));
    EXPECT_EQ(validate(), with("VEH: ok", "TRACK: ok", "HELP: none", "FAILED: files changed - h10gpxa.veh"));
}

} // namespace
} // namespace tarvex
