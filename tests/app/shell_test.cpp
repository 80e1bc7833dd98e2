/*
 * Tests of the shell's start-up, shutdown and menu commands, driven through ShellRig, which holds
 * the shell together with scripted dialogs, a recording window, plugged views and the app state
 * they share. Each ShellTest gets a temporary folder named after the running test and a config.ini
 * path inside it; write_config seeds that file and read_config returns its raw bytes, so line
 * endings and spacing can be checked. Dialog answers are queued before the call that asks for them
 * and are used in queue order. Tests that loop over cases build a fresh ShellRig per case over the
 * fixture's config path, so no state carries from one case to the next.
 */
#include "app/shell.h"

#include "app/replay_fixture.h"
#include "app/test_window.h"
#include "app/version_info.h"
#include "hotlap_client/exe_integrity.h"
#include "hotlap_client/sha256.h"
#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "views/table/timing_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tarvex {
namespace {

namespace fs = std::filesystem;
using testing::ShellRig;

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name comes from the current test's name, so tests never share files;
        // remove_all first clears anything left by an earlier aborted run.
        dir =
            fs::temp_directory_path() /
            ("tarvex-shell-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        config = (dir / "config.ini").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    void write_config(const std::string& lines) {
        // Binary mode keeps the "\r\n" exactly as given; the section header is added here, so each
        // line passed in must bring its own "\r\n".
        std::ofstream(config, std::ios::binary) << "[TARVEX]\r\n" << lines;
    }
    std::string read_config() const {
        // Read as raw bytes, not through the settings parser, so tests can search for the exact
        // spacing and "\r\n" that were written.
        const FileBytes f = read_whole_file(config);
        return std::string(f.bytes.begin(), f.bytes.end());
    }
    StartupResult start(std::vector<std::string> arguments = {}, bool screenshot = false) {
        // The start-up request is the config path, the command-line arguments and the screenshot
        // flag, in that order.
        return rig.shell.start_up({config, std::move(arguments), screenshot});
    }

    fs::path dir;
    std::string config;
    ShellRig rig;
};

TEST_F(ShellTest, FirstRunAsksForTheGameAndStoresItsFolderInLowerCase) {
    // No config.ini exists yet, so this is a first run. The one queued answer is used by its file
    // dialog.
    rig.dialogs.answer("C:\\Games\\F1-2000\\F1_2000.EXE");
    ASSERT_EQ(start(), StartupResult::running);

    const auto& shown = rig.dialogs.shown();
    // The three entries are the first-run message, the file dialog and the confirmation message.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].message.text,
              "This is the first time this program has been run\r\nPlease locate the f1-2000.exe");
    EXPECT_EQ(shown[1].kind, ScriptedDialogs::Shown::Kind::open);
    EXPECT_EQ(shown[1].request.title, "Locate F1-2000.exe ...");
    EXPECT_EQ(shown[1].request.initial_dir, "C:\\");
    EXPECT_EQ(shown[1].request.filter, "F1-2000.exe|f1_2000.exe");
    EXPECT_EQ(shown[1].request.filter_index, 1);
    EXPECT_TRUE(shown[1].request.hide_read_only);
    // The stored folder is the located file's folder, lower-cased, with its trailing separator:
    // "C:\\Games\\F1-2000\\F1_2000.EXE" becomes "c:\\games\\f1-2000\\".
    EXPECT_EQ(shown[2].message.text, "OK. F1_2000 install directory set to...\rc:\\games\\f1-2000\\");
    EXPECT_EQ(rig.app->program.flags.f1_2000_dir, "c:\\games\\f1-2000\\");

    // The default geometry, applied after the window was shown and the options restored.
    EXPECT_EQ(rig.window.geometry_, (WindowGeometry{3900, 11925, 1860, 10035}));
    // The log order shows that the geometry is applied last, after the window is shown and its
    // options restored.
    EXPECT_EQ(rig.window.log, (std::vector<std::string>{"show", "options", "geometry"}));
    EXPECT_EQ(rig.window.caption, main_caption());
    EXPECT_TRUE(rig.app->view.keycodes_visible);
    EXPECT_FALSE(rig.app->view.graph_wide_lines);
    EXPECT_EQ(rig.app->view.speed_unit, "kph");
    EXPECT_EQ(rig.app->view.cursor_pos, -999);

    // First coordinate windows and the first drawing.
    EXPECT_EQ(rig.track.scale_left(), -2000);
    EXPECT_EQ(rig.track.scale_top(), 2000);
    EXPECT_EQ(rig.track.scale_width(), 4000);
    EXPECT_EQ(rig.track.scale_height(), -4000);
    EXPECT_DOUBLE_EQ(rig.graph.scale_left(), -5);
    EXPECT_DOUBLE_EQ(rig.graph.scale_width(), 30);
    // With kph the speed factor is 3.6, so the graph spans 90 to 396 (25 and 110 times 3.6).
    EXPECT_DOUBLE_EQ(rig.graph.scale_top(), 110 * 3.6);
    EXPECT_DOUBLE_EQ(rig.graph.scale_top() + rig.graph.scale_height(), 25 * 3.6);
    EXPECT_EQ(rig.table.texts("No Data Loaded").size(), 1u);
    EXPECT_FALSE(rig.graph.calls_of(DrawCall::Kind::clear).empty());
    EXPECT_FALSE(rig.track.calls_of(DrawCall::Kind::clear).empty());

    rig.shell.shut_down();
    const std::string written = read_config();
    EXPECT_NE(written.find("f1_2000_dir : c:\\games\\f1-2000\\\r\n"), std::string::npos) << written;
    // A positive number is written with a leading blank after "form.left : ", which gives the two
    // spaces.
    EXPECT_NE(written.find("form.left :  3900\r\n"), std::string::npos) << written;
}

TEST_F(ShellTest, LinuxPathIsStoredInLowerCaseWithItsSeparator) {
    rig.dialogs.answer("/home/Racer/Games/F1-2000/F1_2000.exe");
    ASSERT_EQ(start(), StartupResult::running);
    EXPECT_EQ(rig.app->program.flags.f1_2000_dir, "/home/racer/games/f1-2000/");
}

TEST_F(ShellTest, ThreeFailedTriesOnTheFirstRunEndTheProgramWithoutWriting) {
    // The three answers are used in order, one per try; each failed try is counted alike.
    rig.dialogs.answer(std::nullopt);               // cancelled
    rig.dialogs.answer("");                         // nothing chosen
    rig.dialogs.answer("C:\\Windows\\notepad.exe"); // not the game
    EXPECT_EQ(start(), StartupResult::ended);
    const auto messages = rig.dialogs.messages();
    // One first-run message, two warnings for the first two failures, and one critical message
    // that ends the program.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[1].text, "Please locate F1-2000.exe file");
    EXPECT_EQ(messages[1].icon, MessageIcon::warning);
    EXPECT_EQ(messages[2].icon, MessageIcon::warning);
    EXPECT_EQ(messages[3].text, "Exit. Try again when you are sure !");
    EXPECT_EQ(messages[3].icon, MessageIcon::critical);
    EXPECT_EQ(rig.window.log, (std::vector<std::string>{"show"})) << "ends before the window is restored";
    EXPECT_FALSE(fs::exists(config));
}

TEST_F(ShellTest, StoredFolderMeansNoQuestions) {
    write_config("f1_2000_dir : c:\\games\\f1-2000\\\r\nform.left : -120\r\nform.width :  9000\r\n");
    ASSERT_EQ(start(), StartupResult::running);
    EXPECT_TRUE(rig.dialogs.shown().empty());
    EXPECT_EQ(rig.app->program.flags.f1_2000_dir, "c:\\games\\f1-2000\\");
    // top and height are missing from the file, so their defaults 1860 and 10035 stay while the
    // stored left and width are used.
    EXPECT_EQ(rig.window.geometry_, (WindowGeometry{-120, 9000, 1860, 10035}));
}

TEST_F(ShellTest, ViewOptionsFollowTheirTwoRules) {
    struct Case {
        const char* key;
        const char* value;
        bool on;
    };
    // Both rules match case-sensitively. For graphview_widelines and view_keycodes, only the exact
    // "False" turns the option off, so "No" and "false" leave it on. For view_mph and
    // view_distance, only the exact "True" turns it on, so "true" and "yes" leave it off.
    const Case cases[] = {
        {"graphview_widelines", "No", true},  {"graphview_widelines", "False", false},
        {"trackview_widelines", "yes", true}, {"trackview_widetrackoutlines", "TRUE", true},
        {"View_AI_Line", "True", true},       {"view_keycodes", "false", true},
        {"view_keycodes", "False", false},    {"view_mph", "true", false},
        {"view_mph", "True", true},           {"view_distance", "yes", false},
        {"view_distance", "True", true},
    };
    for (const Case& c : cases) {
        // This local rig hides the fixture's rig, so each case starts from fresh state;
        // write_config replaces the file each time.
        ShellRig rig;
        write_config(std::string("f1_2000_dir : c:\\f1\\\r\n") + c.key + " : " + c.value + "\r\n");
        ASSERT_EQ(rig.shell.start_up({config, {}, false}), StartupResult::running);
        const ViewState& v = rig.app->view;
        const std::string key = c.key;
        // The chain picks the state field that each key drives; its final branch is view_distance.
        const bool on = key == "graphview_widelines"           ? v.graph_wide_lines
                        : key == "trackview_widelines"         ? v.map_wide_lines
                        : key == "trackview_widetrackoutlines" ? v.map_wide_outline
                        : key == "View_AI_Line"                ? v.view_ai_line
                        : key == "view_keycodes"               ? v.keycodes_visible
                        : key == "view_mph"                    ? v.speed_unit == "mph"
                                                               : v.graph_vs_distance;
        EXPECT_EQ(on, c.on) << c.key << " = " << c.value;
        // The window's check marks come from the same state.
        EXPECT_EQ(rig.window.shown_options.speed_unit, v.speed_unit);
        EXPECT_EQ(rig.window.shown_options.keycodes_visible, v.keycodes_visible);
        if (key == "view_mph") {
            // mph uses 2.236 and kph uses 3.6, so the graph top follows as 110 times the factor,
            // for example 245.96 in mph.
            EXPECT_DOUBLE_EQ(v.speed_factor, c.on ? 2.236 : 3.6);
            EXPECT_DOUBLE_EQ(rig.graph.scale_top(), 110 * v.speed_factor);
        }
    }
}

TEST_F(ShellTest, ShutdownStoresSensibleGeometryOnly) {
    struct Case {
        WindowGeometry at_close;
        bool minimised;
        const char* left;
        const char* width;
        const char* top;
        const char* height;
    };
    // A width of 3500 or less keeps the stored 9000, while 3501 is written. Likewise a height of
    // 3500 keeps 8000. A minimised window at -32000 keeps all four stored values. A negative left
    // such as -120 is accepted.
    const Case cases[] = {
        {{-120, 15000, 0, 12000}, false, "-120", " 15000", " 0", " 12000"},
        {{300, 3500, 450, 3501}, false, " 300", "9000", " 450", " 3501"},
        {{300, 3501, 450, 3500}, false, " 300", " 3501", " 450", "8000"},
        {{-32000, 2000, -32000, 400}, true, "100", "9000", "200", "8000"},
    };
    for (const Case& c : cases) {
        ShellRig rig;
        write_config("f1_2000_dir : c:\\f1\\\r\nform.left : 100\r\nform.width : 9000\r\nform.top : 200\r\n"
                     "form.height : 8000\r\n");
        ASSERT_EQ(rig.shell.start_up({config, {}, false}), StartupResult::running);
        rig.window.geometry_ = c.at_close;
        rig.window.minimised = c.minimised;
        rig.shell.shut_down();
        IniSettings written;
        written.load_settings(config);
        // get_setting returns the value without the writer's leading blank, so substr drops one
        // character only when the expected text starts with a blank: " 300" becomes "300", while
        // "-120" stays as it is.
        EXPECT_EQ(written.get_setting("form.left", "?"), std::string(c.left).substr(c.left[0] == ' '));
        EXPECT_EQ(written.get_setting("form.width", "?"), std::string(c.width).substr(c.width[0] == ' '));
        EXPECT_EQ(written.get_setting("form.top", "?"), std::string(c.top).substr(c.top[0] == ' '));
        EXPECT_EQ(written.get_setting("form.height", "?"), std::string(c.height).substr(c.height[0] == ' '));
        // Numbers carry their leading blank or minus sign in the file itself.
        const std::string text = read_config();
        // In the file itself the blank stays: "form.left : " plus " 300" gives two spaces before
        // 300.
        EXPECT_NE(text.find(std::string("form.left : ") + c.left + "\r\n"), std::string::npos) << text;
    }
}

TEST_F(ShellTest, ShutdownRunsOnceAndReportsAFileThatCannotBeWritten) {
    write_config("f1_2000_dir : c:\\f1\\\r\n");
    ASSERT_EQ(start(), StartupResult::running);
    // Pointing the config file into a folder that does not exist makes the write fail.
    rig.app->program.flags.config_file = (dir / "missing-folder" / "config.ini").string();
    rig.shell.shut_down();
    ASSERT_EQ(rig.dialogs.messages().size(), 1u);
    EXPECT_EQ(rig.dialogs.messages()[0].icon, MessageIcon::warning);
    // A second shut_down does nothing, so it shows no second warning.
    rig.shell.shut_down();
    EXPECT_EQ(rig.dialogs.messages().size(), 1u);
    EXPECT_TRUE(rig.shell.has_shut_down());
}

// A termination signal closes the windows (and so runs the shutdown) while a dialog is open.
TEST_F(ShellTest, ATerminationWhileTheFirstRunAsksForTheGameEndsWithoutWritingOrAskingMore) {
    // The callback runs while the next file dialog is open, standing in for a termination signal
    // that closes the windows; the dialog then returns nothing.
    rig.dialogs.while_next_file_dialog([&] { rig.shell.shut_down(); });
    rig.dialogs.answer(std::nullopt); // the closed dialog gives nothing
    EXPECT_EQ(start(), StartupResult::ended);
    // After a shutdown the first-run loop stops instead of counting it as a failed try and asking
    // again.
    EXPECT_EQ(rig.dialogs.shown().size(), 2u) << "the first-run message and one file dialog, nothing after";
    EXPECT_FALSE(fs::exists(config)) << "as after three failed tries, nothing is written";
}

TEST_F(ShellTest, ATerminationWhileRelocatingKeepsTheFolderAndAsksNothingMore) {
    write_config("f1_2000_dir : c:\\games\\f1-2000\\\r\n");
    ASSERT_EQ(start(), StartupResult::running);
    rig.dialogs.while_next_file_dialog([&] { rig.shell.shut_down(); });
    rig.dialogs.answer(std::nullopt);
    rig.shell.MnuRelocateF12000exe_Click();
    EXPECT_EQ(rig.dialogs.shown().size(), 1u);
    // The stored folder was written by the shutdown inside the callback, and it is still the old
    // one.
    EXPECT_NE(read_config().find("f1_2000_dir : c:\\games\\f1-2000\\"), std::string::npos);
}

TEST_F(ShellTest, RelocateThatFailsKeepsTheStoredFolder) {
    write_config("f1_2000_dir : c:\\games\\f1-2000\\\r\n");
    ASSERT_EQ(start(), StartupResult::running);
    rig.dialogs.answer(std::nullopt);
    rig.dialogs.answer(std::nullopt);
    rig.dialogs.answer(std::nullopt);
    // Three cancels on Relocate keep the folder and, unlike the first run, leave the program
    // running.
    rig.shell.MnuRelocateF12000exe_Click();
    EXPECT_EQ(rig.dialogs.messages().back().text,
              "Try again when you are sure !\r\nThe game folder was not changed.");
    EXPECT_EQ(rig.app->program.flags.f1_2000_dir, "c:\\games\\f1-2000\\");
    EXPECT_FALSE(rig.shell.has_shut_down());

    rig.dialogs.answer("D:\\F1\\f1_2000.exe");
    rig.shell.MnuRelocateF12000exe_Click();
    // A later Relocate that succeeds is lower-cased the same way: "D:\\F1\\f1_2000.exe" becomes
    // "d:\\f1\\".
    EXPECT_EQ(rig.app->program.flags.f1_2000_dir, "d:\\f1\\");
    rig.shell.shut_down();
    EXPECT_NE(read_config().find("f1_2000_dir : d:\\f1\\"), std::string::npos);
}

// Locating the game (first run and "Relocate F1-2000 exe") stores the digest of the executable it
// located, so the secure hotlap client starts that game and no other.
TEST_F(ShellTest, LocatingTheGameRecordsItsExecutablesDigest) {
    // The stored folder is lower-cased; the folders on disk keep their own case.
    const auto write_game = [&](const std::string& folder, const std::string& program) {
        // Each fake game is a file whose bytes are the given text; the returned path keeps the
        // mixed case written on disk.
        fs::create_directories(dir / folder);
        std::ofstream(dir / folder / "F1_2000.exe", std::ios::binary) << program;
        return (dir / folder / "F1_2000.exe").string();
    };
    const std::string first = write_game("Games/First", "the first game");
    const std::string second = write_game("Games/Second", "the second game");
    // The digest lives in the settings under exe_digest_key; an empty string means none is stored.
    const auto digest = [&] { return rig.app->settings.get_setting(exe_digest_key, ""); };
    const auto check = [&] {
        // The check resolves the stored folder through the app's path resolver and compares the
        // file against the stored digest.
        return check_exe_integrity(rig.app->settings, rig.app->paths, rig.app->program.flags.f1_2000_dir);
    };

    rig.dialogs.answer(first);
    ASSERT_EQ(start(), StartupResult::running);
    // The digest is the SHA-256 hex of the file's bytes, taken when the game is located.
    EXPECT_EQ(digest(), sha256_hex(std::string_view("the first game")));
    ExeCheck passed = check();
    EXPECT_TRUE(passed.passed) << passed.note;
    EXPECT_EQ(passed.note, "") << "the digest was there before the first check";

    // The same file altered afterwards fails the check.
    write_game("Games/First", "the first game, patched");
    // Rewriting the file changes its bytes, so the stored digest no longer matches.
    EXPECT_FALSE(check().passed);

    // Relocating to another installation records that one's executable.
    rig.dialogs.answer(second);
    rig.shell.MnuRelocateF12000exe_Click();
    EXPECT_EQ(digest(), sha256_hex(std::string_view("the second game")));
    EXPECT_TRUE(check().passed);

    // A relocation that fails three times keeps folder and digest.
    for (int i = 0; i < 3; ++i)
        rig.dialogs.answer(std::nullopt);
    rig.shell.MnuRelocateF12000exe_Click();
    EXPECT_EQ(digest(), sha256_hex(std::string_view("the second game")));

    // A located executable that cannot be read leaves no digest of the earlier game behind.
    rig.dialogs.answer((dir / "Gone" / "f1_2000.exe").string());
    rig.shell.MnuRelocateF12000exe_Click();
    EXPECT_EQ(digest(), "");
    rig.shell.shut_down();
    // The stored folder is the lower-cased path with "/" appended, so the expected text is built
    // the same way from the temp path.
    EXPECT_NE(read_config().find("f1_2000_dir : " + to_lower_ansi((dir / "Gone").string()) + "/\r\n"),
              std::string::npos)
        << read_config();
}

TEST_F(ShellTest, CommandLineLoadsReplaysInOrderAndOpensTheClientAfterwards) {
    write_config("f1_2000_dir : c:\\f1\\\r\n");
    const fs::path replay = dir / "my replays" / "race one.vcr";
    fs::create_directories(replay.parent_path());
    ASSERT_TRUE(testing::write_monza_replay(replay, 2));
    // The quoted path with a blank in it loads, and the keycode, -hotlap_mode and vcrsniff
    // arguments sit around it.
    ASSERT_EQ(start({"keycode=ABC123", "\"" + replay.string() + "\"", "-hotlap_mode", "vcrsniff"}),
              StartupResult::running);
    EXPECT_EQ(rig.app->program.race.num_cars, 2);
    EXPECT_EQ(rig.app->program.race.current_track, "Monza");
    EXPECT_GT(rig.app->program.race.num_laps[1], 1);
    // The best laps are coloured by speed rank: car 1's is red and car 2's is green.
    EXPECT_EQ(rig.app->program.race.lap_colour[1][rig.app->program.race.best_lap[1]], rgb(255, 0, 0));
    EXPECT_EQ(rig.app->program.race.lap_colour[2][rig.app->program.race.best_lap[2]], rgb(0, 255, 0));
    EXPECT_EQ(rig.window.progress.front(), "Loading 0%");
    EXPECT_EQ(rig.window.progress.back(), "hidden");
    EXPECT_FALSE(rig.table.texts("Driver 2").empty());
    // vcrsniff first, then -hotlap_mode with the flag set only while its client is open.
    // Each client window opens over the shown main window.
    const std::vector<std::string> tail(rig.window.log.end() - 4, rig.window.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"show", "client", "show", "client hotlap_mode"}));
    // hotlap_mode is set only while its own client is open and is cleared again afterwards.
    EXPECT_EQ(rig.window.client_saw_hotlap_mode, (std::vector<bool>{false, true}));
    EXPECT_FALSE(rig.app->program.flags.hotlap_mode);
    EXPECT_FALSE(rig.app->program.flags.loading);
}

TEST_F(ShellTest, RefusedReplayOnTheCommandLineIsReportedAndTheRestLoads) {
    write_config("f1_2000_dir : c:\\f1\\\r\n");
    const fs::path good = dir / "good.vcr";
    ASSERT_TRUE(testing::write_monza_replay(good, 1));
    // The missing file comes first; its refusal is one message naming it, and loading goes on with
    // the next argument.
    ASSERT_EQ(start({(dir / "missing.vcr").string(), good.string()}), StartupResult::running);
    ASSERT_EQ(rig.dialogs.messages().size(), 1u);
    EXPECT_NE(rig.dialogs.messages()[0].text.find("missing.vcr"), std::string::npos);
    EXPECT_EQ(rig.app->program.race.num_cars, 1);
}

TEST_F(ShellTest, ScreenshotRunAsksNothingShowsNothingAndWritesNothing) {
    const fs::path replay = dir / "r.vcr";
    ASSERT_TRUE(testing::write_monza_replay(replay, 1));
    // There is no game folder in the config, yet a screenshot run asks nothing and opens no client
    // for vcrsniff.
    ASSERT_EQ(start({replay.string(), "vcrsniff"}, true), StartupResult::running);
    EXPECT_TRUE(rig.dialogs.shown().empty());
    EXPECT_FALSE(rig.window.shown);
    EXPECT_EQ(rig.window.client_saw_hotlap_mode.size(), 0u);
    EXPECT_EQ(rig.app->program.race.num_cars, 1);
    rig.shell.shut_down();
    // Shutdown after a screenshot run writes no config file.
    EXPECT_FALSE(fs::exists(config));
}

TEST_F(ShellTest, ImportReplayRemembersTheFolderAndWaitsWhileLoading) {
    // The file uses "last_replay" while the test reads "Last_Replay", so key lookup does not
    // depend on case.
    write_config("f1_2000_dir : c:\\f1\\\r\nlast_replay : /old/place/\r\n");
    ASSERT_EQ(start(), StartupResult::running);
    rig.dialogs.answer(std::nullopt);
    rig.shell.MnuReplay_Click();
    const auto& request = rig.dialogs.shown().back().request;
    EXPECT_EQ(request.initial_dir, "/old/place/");
    EXPECT_EQ(request.filter, "All Files (*.*)|*.*|vcr Files(*.vcr)|*.vcr");
    // The filter holds two description|pattern pairs, and index 2 selects the second one, the .vcr
    // pattern.
    EXPECT_EQ(request.filter_index, 2);
    EXPECT_EQ(rig.app->settings.get_setting("Last_Replay", ""), "/old/place/");

    const fs::path replay = dir / "R.VCR";
    ASSERT_TRUE(testing::write_monza_replay(replay, 3));
    // While a load is under way, each of the four commands below returns without a dialog, a
    // client or a load.
    rig.app->program.flags.loading = true;
    const auto shown_before = rig.dialogs.shown().size();
    rig.shell.MnuReplay_Click();
    rig.shell.MnuImportHotLap_Click();
    rig.shell.MnuSitAndWait_Click();
    rig.shell.open_dropped_files({replay.string()});
    EXPECT_EQ(rig.dialogs.shown().size(), shown_before);
    EXPECT_EQ(rig.window.client_saw_hotlap_mode.size(), 0u);
    rig.app->program.flags.loading = false;

    rig.dialogs.answer(replay.string());
    rig.shell.MnuReplay_Click();
    // Choosing a file remembers its folder with a trailing "/" and loads the replay's 3 cars.
    EXPECT_EQ(rig.app->settings.get_setting("Last_Replay", ""), dir.string() + "/");
    EXPECT_EQ(rig.app->program.race.num_cars, 3);
}

// Dialogs start where the files are: Import Replay in the game's "replay" folder until a folder is
// remembered, Relocate in the folder stored so far (drive C only on the first run).
TEST_F(ShellTest, ImportAndRelocateStartInTheGameFolders) {
    write_config("f1_2000_dir : c:\\games\\f1\\\r\n");
    ASSERT_EQ(start(), StartupResult::running);
    rig.dialogs.answer(std::nullopt);
    rig.shell.MnuReplay_Click();
    // No folder is remembered yet, so the dialog starts in the game folder plus "replay\\".
    EXPECT_EQ(rig.dialogs.shown().back().request.initial_dir, "c:\\games\\f1\\replay\\");
    EXPECT_EQ(rig.app->settings.get_setting("Last_Replay", ""), "") << "a cancel remembers nothing";

    rig.dialogs.answer("c:\\elsewhere\\f1_2000.exe");
    rig.shell.MnuRelocateF12000exe_Click();
    const auto& relocate = rig.dialogs.shown();
    // The last shown entry is the confirmation message, so the Relocate file dialog is the one
    // before it; it starts in the folder stored so far.
    EXPECT_EQ(relocate[relocate.size() - 2].request.initial_dir, "c:\\games\\f1\\");
    EXPECT_EQ(rig.app->program.flags.f1_2000_dir, "c:\\elsewhere\\");

    rig.dialogs.answer(std::nullopt);
    rig.shell.MnuReplay_Click();
    // The replay folder follows the newly stored game folder.
    EXPECT_EQ(rig.dialogs.shown().back().request.initial_dir, "c:\\elsewhere\\replay\\");
}

TEST_F(ShellTest, DroppedReplaysLoadLikeTheCommandLine) {
    write_config("f1_2000_dir : c:\\f1\\\r\n");
    ASSERT_EQ(start(), StartupResult::running);
    const fs::path a = dir / "a.vcr", b = dir / "b.VCR";
    ASSERT_TRUE(testing::write_monza_replay(a, 2));
    ASSERT_TRUE(testing::write_monza_replay(b, 1));
    // notes.txt is skipped without a message, and the upper-case ".VCR" extension still loads.
    rig.shell.open_dropped_files({a.string(), (dir / "notes.txt").string(), b.string()});
    EXPECT_EQ(rig.app->program.race.num_cars, 3) << "a replay of the same circuit is appended";
    EXPECT_TRUE(rig.dialogs.shown().empty());
}

} // namespace
} // namespace tarvex

namespace tarvex {
namespace {

// A view module that logs what reaches it.
class SpyView : public ViewModule {
public:
    // The log is held by reference, so the test's vector must outlive the view.
    SpyView(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void redraw() override { log_.push_back(name_); }
    void read_ai_line(const std::string& dir, const std::string& file) override {
        log_.push_back(name_ + " ai " + dir + file);
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

TEST_F(ShellTest, LoadingReachesThePluggedViewsInOrder) {
    write_config("f1_2000_dir : c:\\f1\\\r\n");
    std::vector<std::string> log;
    rig.views.set_graph(std::make_unique<SpyView>("graph", log));
    rig.views.set_track(std::make_unique<SpyView>("track", log));
    ASSERT_EQ(start(), StartupResult::running);
    // Start-up draws the graph first, then the map; a load, shown below, draws in the other order.
    EXPECT_EQ(log, (std::vector<std::string>{"graph", "track"})) << "start-up draws the graph, then the map";
    log.clear();
    const fs::path replay = dir / "r.vcr";
    ASSERT_TRUE(testing::write_monza_replay(replay, 1));
    ASSERT_TRUE(rig.shell.load_replay(replay.string()));
    // The AI line path is the game folder joined with the track file named in the replay header,
    // and it is read before the map redraws.
    EXPECT_EQ(log,
              (std::vector<std::string>{"track ai c:\\f1\\season00\\tracks\\monz.aiw", "track", "graph"}));
    // The circuit changed, so the map's window was reset before the load.
    EXPECT_EQ(rig.track.scale_left(), -1500);
    EXPECT_EQ(rig.track.scale_height(), -3000);

    log.clear();
    // A mouse-up at -100,-100 lies outside every region, so nothing redraws.
    rig.views.table().table_MouseUp(left_button, 0, -100, -100);
    EXPECT_TRUE(log.empty());
    rig.views.redraw_all();
    EXPECT_EQ(log, (std::vector<std::string>{"track", "graph"}));
}

} // namespace
} // namespace tarvex

namespace tarvex {
namespace {

TEST_F(ShellTest, HotlapsGoThroughTheLapExchangeFromPopupCommandLineAndDrop) {
    write_config("f1_2000_dir : c:\\f1\\\r\n");
    const fs::path replay = dir / "r.vcr";
    ASSERT_TRUE(testing::write_monza_replay(replay, 2));
    ASSERT_EQ(start({replay.string()}), StartupResult::running);
    const RaceData& race = rig.app->program.race;
    const int best = race.best_lap[2];
    ASSERT_GT(best, 0);

    // "Export as Hotlap..." from the lap popup of car 2's fastest lap.
    const fs::path lap = dir / "car two.lap";
    // The immediately called lambda finds the hot region for car 2's fastest lap and clicks one
    // unit inside its top-left corner. Without such a region it returns -1,-1, which misses, and
    // the popup assertion below then fails.
    const auto [x, y] = [&] {
        for (const HotRegion& r : rig.views.regions().regions())
            if (r.key == fastest_lap_key(2, best)) return std::pair{r.left + 1, r.top + 1};
        return std::pair{-1.0, -1.0};
    }();
    rig.views.table().table_MouseDown(right_button, 0, x, y);
    ASSERT_EQ(rig.window.log.back(), "lap popup");
    rig.dialogs.answer(lap.string());
    ExchangeContext context = rig.shell.exchange_context();
    // The right-click recorded popup_car and popup_lap, and the export uses those together with
    // the shell's exchange context.
    MnuExportLap_command(context, rig.views.table().popup_car(), rig.views.table().popup_lap());
    ASSERT_TRUE(fs::exists(lap)) << (rig.dialogs.messages().empty() ? ""
                                                                    : rig.dialogs.messages().back().text);
    EXPECT_EQ(rig.dialogs.messages().back().text, "Lap saved OK");

    // The next run imports it from the command line, then once more by a drop.
    ShellRig next;
    ASSERT_EQ(next.shell.start_up({config, {lap.string()}, false}), StartupResult::running);
    EXPECT_EQ(next.app->program.race.num_cars, 1);
    EXPECT_EQ(next.app->program.race.current_track, "Monza");
    next.shell.open_dropped_files({lap.string()});
    EXPECT_EQ(next.app->program.race.num_cars, 2);
    EXPECT_TRUE(next.dialogs.shown().empty());
}

TEST_F(ShellTest, GameWorldPathsOnTheCommandLineAreFoundUnderTheWinePrefix) {
    write_config("f1_2000_dir : c:\\f1\\\r\n");
    const fs::path drive = dir / "drive_c";
    fs::create_directories(drive / "Replays");
    fs::create_directories(dir / "prefix" / "dosdevices");
    // The prefix maps drive c: to drive_c through the dosdevices link.
    fs::create_directory_symlink(drive, dir / "prefix" / "dosdevices" / "c:");
    ASSERT_TRUE(testing::write_monza_replay(drive / "Replays" / "Race.vcr", 1));
    // The resolver is replaced before start-up, so the command-line path is resolved through it.
    rig.app->paths = GamePathResolver(dir / "prefix");
    // The command line's upper-case path still finds "Replays/Race.vcr" on disk.
    ASSERT_EQ(start({"C:\\REPLAYS\\RACE.VCR"}), StartupResult::running);
    EXPECT_EQ(rig.app->program.race.num_cars, 1);
    EXPECT_TRUE(rig.dialogs.shown().empty());
}

TEST_F(ShellTest, GameFolderKeepsItsNativeNameInAnyAlphabet) {
    // UTF-8 from the file dialog; only ASCII letters are lower-cased, nothing becomes "?".
    struct Case {
        const char* chosen;
        const char* stored;
    };
    const Case cases[] = {
        {"/home/Ren\xC3\xA9/F1-2000/F1_2000.EXE", "/home/ren\xC3\xA9/f1-2000/"},
        {"/home/\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B/F1 2000/f1_2000.exe",
         "/home/\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B/f1 2000/"},
        {"/gry/Wy\xC5\x9B"
         "cig \xC5\x81\xC3\xB3"
         "d\xC5\xBA/F1_2000.exe",
         "/gry/wy\xC5\x9B"
         "cig \xC5\x81\xC3\xB3"
         "d\xC5\xBA/"},
        {"/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0/F1_2000.exe", "/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0/"},
    };
    for (const Case& c : cases) {
        rig.dialogs.answer(c.chosen);
        // findEXEDir uses the queued answer and returns the folder to store. Multi-byte UTF-8
        // sequences pass through unchanged, and only ASCII letters are lower-cased. This local dir
        // hides the fixture's folder inside the loop.
        const auto dir = rig.shell.findEXEDir();
        ASSERT_TRUE(dir) << c.chosen;
        EXPECT_EQ(*dir, c.stored);
    }
}

} // namespace
} // namespace tarvex
