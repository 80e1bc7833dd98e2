// The secure hotlap client opened through the real main window, offscreen: from the "Hotlap
// mode..." menu (opened and closed again, nothing while a replay loads), from "-hotlap_mode" on the
// first run with the stand-in game (located, checked, started, its replay found, awaited, loaded
// and validated into the main window's table), and never by a --screenshot run.
#include "app/main_view.h"

#include "hotlap_client/exe_integrity.h"
#include "hotlap_client/file_sniffer.h"
#include "platform/qt/surface_widget.h"
#include "platform/qt_application.h"
#include "platform/recording_surface.h"
#include "platform/scripted_dialogs.h"
#include "standin_install.h"
#include "support/temp_dir.h"
#include "views/table/timing_table.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tarvex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The client's clock runs three seconds behind, so a replay the game writes at once counts as new;
// once the replay is found it jumps 30 seconds ahead, so a one-second recording passes the
// 30-second rule.
class ShiftedClock : public WatcherSystem {
public:
    std::chrono::seconds offset{-3};
    std::chrono::system_clock::time_point now() override { return std::chrono::system_clock::now() + offset; }
    bool is_file_open(const fs::path& path) override {
        offset = std::chrono::seconds(30);
        return WatcherSystem::is_file_open(path);
    }
};

std::vector<std::string> log_of(const FileSniffer& client) {
    std::vector<std::string> lines;
    for (int i = 0; i < client.List1->count(); ++i)
        lines.push_back(client.List1->item(i)->text().toStdString());
    return lines;
}

// Polls the open client every 50 ms until done() says so (or the limit passes), then lets check()
// look at it and closes it with its "Return to Telemetry..." button.
void close_client_when(FileSniffer& client, std::function<bool()> done, std::function<void()> check,
                       std::chrono::milliseconds limit) {
    auto* poll = new QTimer(&client);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, &client, [=, &client] {
        if (!done() && clock->elapsed() < limit.count()) return;
        poll->stop();
        delete clock;
        check();
        client.Command1->click();
    });
    poll->start(50);
}

class MainViewClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(program_dir);
        folders.program_dir = folders.writable_dir = program_dir.string() + "/";
        folders.data_dir = TARVEX_DATA_DIR;
    }
    void write_config(const std::string& lines) {
        std::ofstream(program_dir / "config.ini", std::ios::binary) << "[TARVEX]\r\n" << lines;
    }
    StartupResult start(std::vector<std::string> arguments = {}) {
        return window->start_up({(program_dir / "config.ini").string(), std::move(arguments), false});
    }

    QApplication& app = testing::qt_application();
    testing::TempDir temp;
    fs::path program_dir = temp / "program";
    ProgramFolders folders;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainView> window;
};

TEST_F(MainViewClientTest, HotlapModeMenuOpensTheClientModallyAndItsButtonClosesIt) {
    write_config("f1_2000_dir : " + (temp / "no game").string() + "/\r\n");
    window = std::make_unique<MainView>(folders, &dialogs);
    ASSERT_EQ(start(), StartupResult::running);

    int opened = 0;
    QString caption;
    bool modal = false;
    std::vector<std::string> log;
    window->hotlap_client_hooks().opened = [&](FileSniffer& client) {
        ++opened;
        close_client_when(
            client, [&] { return client.List1->count() >= 4; },
            [&] {
                caption = client.windowTitle();
                modal = client.isModal() && QApplication::activeModalWidget() == &client;
                log = log_of(client);
            },
            10s);
    };
    QAction* menu_item = window->findChild<QAction*>(QStringLiteral("MnuSitAndWait"));
    ASSERT_NE(menu_item, nullptr);
    menu_item->trigger(); // returns once the client has closed
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(caption.toStdString(), ReplayWatcher::caption());
    EXPECT_TRUE(modal);
    // Opened from the menu, it waits for the user to start the game.
    EXPECT_EQ(log, (std::vector<std::string>{"-------------------------", "Please start F1-2000",
                                             "-------------------------", ""}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(window->state().program.flags.hotlap_mode);

    // While a replay loads the command does nothing.
    window->state().program.flags.loading = true;
    menu_item->trigger();
    window->state().program.flags.loading = false;
    EXPECT_EQ(opened, 1);

    // Opened again it is idle again.
    menu_item->trigger();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainViewClientTest, HotlapModeOnTheFirstRunValidatesTheStandInGamesReplayIntoTheTable) {
    // The stand-in installation: its game writes one replay a moment after it starts, holds it
    // open for a second and ends. Its own replays are an hour old.
    const fs::path game = temp / "f1-2000";
    tools::InstallOptions options;
    options.quick = true;
    options.game_program = TARVEX_STANDIN_GAME;
    ASSERT_EQ(tools::make_installation(game, options), std::nullopt);
    tools::StandinConfig config;
    config.delay_seconds = 0.2;
    config.record_seconds = 1;
    ASSERT_EQ(tools::write_game_file(game, "standin.ini", tools::standin_ini(config)), std::nullopt);
    for (const auto& entry : fs::directory_iterator(game / "replay"))
        fs::last_write_time(entry.path(), fs::last_write_time(entry.path()) - std::chrono::hours(1));

    window = std::make_unique<MainView>(folders, &dialogs);
    dialogs.answer((game / "F1_2000.exe").string()); // the first run asks for the game
    HotlapClientHooks& hooks = window->hotlap_client_hooks();
    hooks.system = [] { return std::make_unique<ShiftedClock>(); };
    hooks.adjust_setup = [](WatcherSetup& setup) {
        setup.pause_length = 100ms;
        setup.closure_retest = 100ms;
    };
    const RaceData& race = window->state().program.race;
    std::vector<std::string> log;
    bool active_while_open = false;
    hooks.opened = [&](FileSniffer& client) {
        close_client_when(
            client,
            [&] { return race.num_cars > 0 && client.watcher().state() == ReplayWatcher::State::watching; },
            [&] {
                log = log_of(client);
                active_while_open = window->state().program.flags.hotlap_client_active;
            },
            40s);
    };
    // Start-up ends when the client has closed.
    ASSERT_EQ(start({"-hotlap_mode"}), StartupResult::running);

    // The digest stored when the game was located is the one the client checked against.
    EXPECT_FALSE(window->state().settings.get_setting(std::string(exe_digest_key), "").empty());
    EXPECT_THAT(log, ::testing::Contains("F12000.exe checked - passed"));
    EXPECT_THAT(log, ::testing::Not(::testing::Contains(::testing::HasSubstr("recorded it now"))));
    EXPECT_THAT(log, ::testing::Contains(::testing::StartsWith("Found new File ...")));
    EXPECT_THAT(log, ::testing::Contains("...Complete")) << ::testing::PrintToString(log);

    // The replay went through the main window's loading path with the client's verdicts.
    ASSERT_EQ(race.num_cars, 1) << ::testing::PrintToString(log);
    EXPECT_GT(race.num_samples[1], 100);
    EXPECT_EQ(race.car_validation[1], "VEH: ok;  TRACK: ok;  HELP: none " + version_suffix());
    const ProgramFlags& flags = window->state().program.flags;
    EXPECT_FALSE(flags.hotlap_client_active);
    EXPECT_FALSE(active_while_open) << "set only while the replay is handed over";
    EXPECT_FALSE(flags.hotlap_mode);
    EXPECT_FALSE(flags.loading);
    EXPECT_FALSE(window->loading_hooks().car_validation);
    EXPECT_FALSE(fs::exists(program_dir / "temp.VCR")) << "the working copy is deleted";
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(game / "replay"))
        kept = kept || entry.path().filename().string().ends_with("_TX.VCR");
    EXPECT_TRUE(kept);

    // The table draws the verdict as the keycode line, in green.
    RecordingSurface table(745, 173);
    MemoryTableScrollBar vertical, horizontal;
    HotRegions regions;
    redraw_table(race, window->state().view.keycodes_visible, {table, vertical, horizontal, regions});
    const auto line = table.texts(race.car_validation[1]);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].pen, rgb(0, 255, 0));
    // And so does the window's own table (nothing else in it is green with one car loaded).
    const QImage picture = window->findChild<SurfaceWidget*>(QStringLiteral("table"))->picture();
    int green = 0; // the small text is smoothed: green enough, hardly red or blue
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.green() > 150 && c.red() < 90 && c.blue() < 90) ++green;
        }
    EXPECT_GT(green, 20);
}

TEST_F(MainViewClientTest, ScreenshotRunNeverOpensTheClient) {
    // A client window would wait for its user; the run must end by itself.
    const fs::path shot = temp / "window.png";
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QString::fromUtf8(TARVEX_PROGRAM),
              {QStringLiteral("--screenshot"), QString::fromStdString(shot.string()),
               QStringLiteral("vcrsniff"), QStringLiteral("-hotlap_mode")});
    ASSERT_TRUE(run.waitForFinished(60000)) << "the run waited for something";
    EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
    EXPECT_TRUE(fs::exists(shot));
}

} // namespace
} // namespace tarvex
