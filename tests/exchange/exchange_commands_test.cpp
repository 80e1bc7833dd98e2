// The menu commands "Export as Hotlap...", "Import Hotlap..." and "Export ASCII" with scripted
// dialogs and a settings store.

#include "exchange/exchange_commands.h"

#include "exchange/exchange_fixtures.h"
#include "exchange/hotlap_file.h"
#include "exchange/text_export.h"
#include "platform/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using testing::RecordingHooks;
using testing::TempDir;

// Each test starts from a two-car replay of the IMOL circuit, loaded through `loaded_state`, and
// exports lap 2 of car 1. The replay file that loading writes into `dir` is the one entry the
// tests later count as the folder's starting content.
class ExportHotlapCommand : public ::testing::Test {
protected:
    void SetUp() override {
        state = testing::loaded_state(dir, "IMOL", 2);
        // 62.831 s is 1 minute 2.831 s, which gives the "1.02.831" in `proposed()`. Setting it to
        // a round value keeps the expected file name independent of where the circling car's lap
        // happens to end.
        state->race.lap_time[1][2] = 62.831; // a round lap time for the proposed name
    }
    std::string proposed() const { return "Imola 1.02.831 - Driver 1 (Team 1).lap"; }

    TempDir dir;
    std::unique_ptr<ProgramState> state;
    IniSettings settings;
    ScriptedDialogs dialogs;
};

TEST_F(ExportHotlapCommand, FirstExportSavesAndRemembersTheFolder) {
    const std::string target = testing::path_in(dir, "mine.lap");
    dialogs.answer(target);
    EXPECT_TRUE(export_hotlap_command(state->race, settings, dialogs, 1, 2));

    // Two dialogs are shown: the save dialog and then the success message box.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    const FileDialogRequest& request = dialogs.shown()[0].request;
    EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Shown::Kind::save);
    // Without "Last_Export" the proposed name is the default, and so the initial folder.
    EXPECT_EQ(request.initial_dir, proposed());
    EXPECT_EQ(request.file_name, proposed());
    // The filter lists description/pattern pairs. `filter_index` 2 preselects the second pair, the
    // hotlap filter.
    EXPECT_EQ(request.filter, "All Files (*.*)|*.*|Hotlap Files(*.lap)|*.lap");
    EXPECT_EQ(request.filter_index, 2);
    EXPECT_TRUE(request.hide_read_only);

    // A success gives one beep and one message box.
    EXPECT_EQ(dialogs.beeps(), 1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "Lap saved OK");
    // "Last_Export" keeps only the folder of the chosen file, with a trailing "/", and never the
    // file name "mine.lap".
    EXPECT_EQ(settings.get_setting("Last_Export", "unused"), dir.path().string() + "/");
    EXPECT_EQ(testing::read_file(target), hotlap_file_bytes(state->race, 1, 2));

    // The next export starts in that folder.
    dialogs.answer(std::nullopt);
    // Answering with `std::nullopt` cancels this second dialog. The test only looks at the folder
    // that dialog was opened in.
    export_hotlap_command(state->race, settings, dialogs, 1, 2);
    EXPECT_EQ(dialogs.shown().back().request.initial_dir, dir.path().string() + "/");
}

// A cancelled save still stores the proposed name as "Last_Export". `unused_answers()` being 0
// shows exactly one dialog took the one scripted answer. Nothing beyond the replay is written.
TEST_F(ExportHotlapCommand, CancelWritesNothingAndKeepsTheProposedNameAsSetting) {
    dialogs.answer(std::nullopt);
    EXPECT_FALSE(export_hotlap_command(state->race, settings, dialogs, 1, 2));
    EXPECT_EQ(settings.get_setting("Last_Export", "unused"), proposed());
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.beeps(), 0);
    EXPECT_EQ(dialogs.unused_answers(), 0u);
    EXPECT_EQ(testing::entries_of(dir).size(), 1u); // only the replay
}

TEST_F(ExportHotlapCommand, ProposedNameReachesTheDialogAsANativeName) {
    state->race.car_name[1] = "J\xE9r\xF4me - #7 \xC9quipe";
    dialogs.answer(std::nullopt);
    export_hotlap_command(state->race, settings, dialogs, 1, 2);
    EXPECT_EQ(dialogs.shown()[0].request.file_name, "Imola 1.02.831 - J\u00e9r\u00f4me (\u00c9quipe).lap");
}

TEST_F(ExportHotlapCommand, SecondExportReplacesTheFirstFile) {
    const std::string target = testing::path_in(dir, "again.lap");
    // Both saves get the same target. The validation text changes between them, so matching bytes
    // afterwards prove the second file replaced the first.
    dialogs.answer(target);
    dialogs.answer(target);
    export_hotlap_command(state->race, settings, dialogs, 1, 2);
    state->race.car_validation[1] = "Second";
    export_hotlap_command(state->race, settings, dialogs, 1, 2);
    EXPECT_EQ(testing::read_file(target), hotlap_file_bytes(state->race, 1, 2));
    EXPECT_EQ(testing::entries_of(dir).size(), 2u); // the replay and the hotlap, no temporary file
}

TEST_F(ExportHotlapCommand, FailedWriteIsReportedWithItsReason) {
    // "Last_Export" is set beforehand so the test can show that a failed save leaves the setting
    // untouched.
    settings.set_setting("Last_Export", "/earlier/");
    struct Case {
        const char* what;
        std::string target;
    };
    // The first case names a file inside a folder that does not exist. The second names the
    // temporary folder itself as the file.
    const Case cases[] = {
        {"missing folder", testing::path_in(dir, "missing") + "/x.lap"},
        {"a folder in the way", dir.path().string()},
    };
    for (const auto& c : cases) {
        // Each case uses a fresh `ScriptedDialogs`, so every case sees exactly one message.
        ScriptedDialogs failing;
        failing.answer(c.target);
        EXPECT_FALSE(export_hotlap_command(state->race, settings, failing, 1, 2)) << c.what;
        ASSERT_EQ(failing.messages().size(), 1u) << c.what;
        EXPECT_EQ(failing.messages()[0].icon, MessageIcon::critical);
        EXPECT_NE(failing.messages()[0].text.find("The lap was not saved."), std::string::npos);
        // The text has to be longer than the fixed first line plus CRLF, which means the failure
        // reason follows it.
        EXPECT_GT(failing.messages()[0].text.size(), std::string("The lap was not saved.\r\n").size());
        EXPECT_EQ(failing.beeps(), 0);
        EXPECT_EQ(settings.get_setting("Last_Export", ""), "/earlier/") << c.what;
    }
    EXPECT_EQ(testing::entries_of(dir).size(), 1u); // no half-written or temporary file
}

TEST_F(ExportHotlapCommand, UnexportableLapIsRefusedWithoutDialog) {
    // Car 2's name has no "#", so it cannot be split into driver and team.
    state->race.car_name[2] = "Nobody";
    // The three refusals are lap 0 of car 1, the unsplittable name of car 2, and car 3, which lies
    // beyond the two loaded cars.
    const std::pair<int, int> cases[] = {{1, 0}, {2, 1}, {3, 1}};
    for (const auto& [car, lap] : cases) {
        ScriptedDialogs refusing;
        refusing.answer(testing::path_in(dir, "never.lap"));
        EXPECT_FALSE(export_hotlap_command(state->race, settings, refusing, car, lap));
        // The only thing shown is the warning box. The scripted save answer is never consumed, and
        // no file is written.
        ASSERT_EQ(refusing.shown().size(), 1u);
        EXPECT_EQ(refusing.shown()[0].kind, ScriptedDialogs::Shown::Kind::message);
        EXPECT_EQ(refusing.messages()[0].icon, MessageIcon::warning);
    }
    // A refusal writes no setting at all.
    EXPECT_TRUE(settings.entries().empty());
    EXPECT_EQ(testing::entries_of(dir).size(), 1u);
}

TEST(ImportHotlapCommand, OpensInTheLastFolderAndRemembersTheChosenOne) {
    TempDir dir;
    // The file holds a header, one circling lap and a validation block. The validation uses 63.3,
    // the relative time of the last sample `circle_lap` writes.
    testing::HotlapBuilder()
        .header()
        .circle_lap()
        .validation("V", 63.3f)
        .save(testing::path_in(dir, "in.lap"));
    auto state = std::make_unique<ProgramState>();
    IniSettings settings;
    settings.set_setting("Last_Import", "/laps/");
    ScriptedDialogs dialogs;
    RecordingHooks hooks;
    dialogs.answer(testing::path_in(dir, "in.lap"));
    EXPECT_TRUE(import_hotlap_command(*state, settings, dialogs, hooks));

    const FileDialogRequest& request = dialogs.shown()[0].request;
    EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Shown::Kind::open);
    EXPECT_EQ(request.initial_dir, "/laps/");
    // The open dialog starts with no file name and in the folder stored as "Last_Import".
    EXPECT_EQ(request.file_name, "");
    EXPECT_EQ(request.filter, "All Files (*.*)|*.*|Hotlap Files(*.lap)|*.lap");
    EXPECT_EQ(request.filter_index, 2);
    // After the import, "Last_Import" holds the folder of the chosen file, replacing "/laps/".
    EXPECT_EQ(settings.get_setting("Last_Import", ""), dir.path().string() + "/");
    EXPECT_EQ(state->race.num_cars, 1);
    // A successful import ends with the "graph" hook as its last recorded event.
    EXPECT_EQ(hooks.events.back(), "graph");
}

TEST(ImportHotlapCommand, DoesNothingWhileLoadingOrWhenCancelled) {
    auto state = std::make_unique<ProgramState>();
    IniSettings settings;
    RecordingHooks hooks;

    ScriptedDialogs while_loading;
    while_loading.answer("/x.lap");
    // While a load is running, the command returns before showing any dialog.
    state->flags.loading = true;
    EXPECT_FALSE(import_hotlap_command(*state, settings, while_loading, hooks));
    EXPECT_TRUE(while_loading.shown().empty());
    state->flags.loading = false;

    // Both an absent answer and an empty path count as a cancel. The dialog is still shown once.
    for (std::optional<std::string> answer : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        ScriptedDialogs cancelled;
        cancelled.answer(answer);
        EXPECT_FALSE(import_hotlap_command(*state, settings, cancelled, hooks));
        EXPECT_EQ(cancelled.shown().size(), 1u);
    }
    // No cancelled or blocked import fires a hook or touches "Last_Import".
    EXPECT_TRUE(hooks.events.empty());
    EXPECT_EQ(settings.get_setting("Last_Import", "untouched"), "untouched");
}

TEST(ExportAsciiCommand, WritesOutTxtOrReportsTheFailure) {
    TempDir dir;
    auto race = std::make_unique<RaceData>();
    race->num_samples[1] = 1;
    race->car_data(sample_time, 1, 1) = 0.5f;
    ScriptedDialogs dialogs;
    // The text goes to "out.txt" in the given folder, and a success shows nothing.
    EXPECT_TRUE(export_ascii_command(*race, dialogs, dir.path()));
    EXPECT_EQ(testing::read_file(testing::path_in(dir, "out.txt")), ascii_export_text(*race));
    EXPECT_TRUE(dialogs.shown().empty());

    // Exporting into a folder that does not exist fails with a single critical message box.
    EXPECT_FALSE(export_ascii_command(*race, dialogs, dir.path() / "missing"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].icon, MessageIcon::critical);
}

} // namespace
} // namespace tarvex
