// The FileSniffer window, offscreen: its controls, its start, and closing it.
#include "hotlap_client/file_sniffer.h"

#include "game_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <fstream>

namespace tarvex {
namespace {

using testing_support::GameFixture;

// Stands in for the system: it counts game starts without launching anything, and reports the game
// as running after the first start until game_runs is cleared.
class CountingSystem : public WatcherSystem {
public:
    int starts = 0;
    bool game_runs = true;
    GameStart start_game(const std::filesystem::path&, const std::filesystem::path&) override {
        ++starts;
        return {true, "", 4242};
    }
    // Running requires both a start and game_runs, so before any start the game counts as not
    // running.
    bool game_running() override { return starts > 0 && game_runs; }
};

class FileSnifferWindow : public ::testing::Test {
protected:
    // Creates a single QApplication for the suite. The statics keep argc and argv alive as long as
    // the application, which Qt requires.
    static void SetUpTestSuite() {
        // Another suite in the same process may already have created the application.
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "tarvex_hotlap_client_qt_tests";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
    }

    // Writes f1_2000.exe into the fixture's game folder so that the client finds a game program
    // there.
    FileSnifferWindow() {
        flags.f1_2000_dir = game.f1_2000_dir;
        std::ofstream(game.game / "f1_2000.exe", std::ios::binary) << "stand-in";
    }

    WatcherSetup setup() {
        WatcherSetup s = game.watcher_setup(flags, settings, stamps);
        // A short pause keeps the tests from waiting on the client's normal pauses.
        s.pause_length = std::chrono::milliseconds(10);
        return s;
    }

    // Lets events run until the condition holds (or a generous limit passes).
    static bool run_until(const std::function<bool()>& condition, int limit_ms = 5000) {
        QElapsedTimer timer;
        timer.start();
        // Each processEvents call runs for at most 20 ms so timers can fire. The condition is
        // tested once more after the limit, so a late success still counts.
        while (!condition() && timer.elapsed() < limit_ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }

    GameFixture game;
    ProgramFlags flags;
    IniSettings settings;
    Timestamping stamps;
};

TEST_F(FileSnifferWindow, OpensIdleWithItsControls) {
    FileSniffer window(setup());
    EXPECT_EQ(window.windowTitle().toStdString(), "Verezu ZazIde Zedizo" + version_suffix());
    EXPECT_EQ(window.findChild<QPushButton*>("StartF12000")->text(), "Start F1 2000");
    EXPECT_EQ(window.findChild<QPushButton*>("Command1")->text(), "Return to Telemetry...");
    EXPECT_EQ(window.findChild<QLabel*>("ProgressLabel")->text(), "<<< Please start F1-2000");
    QTimer* timer = window.findChild<QTimer*>("await_new_file_timer");
    ASSERT_NE(timer, nullptr);
    // The watch timer fires every 2000 ms and stays stopped until a game starts.
    EXPECT_EQ(timer->interval(), 2000);
    EXPECT_FALSE(timer->isActive());

    window.show();
    // The list fills only once the window is shown; the test waits for four lines.
    ASSERT_TRUE(run_until([&] { return window.List1->count() == 4; }));
    EXPECT_EQ(window.List1->item(1)->text(), "Please start F1-2000");
    // Without hotlap mode nothing starts, so the watcher stays idle.
    EXPECT_EQ(window.watcher().state(), ReplayWatcher::State::idle);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(FileSnifferWindow, StartsTheGameAndWatchesUntilClosed) {
    // The window takes ownership of the system; counting is a raw pointer that stays valid while
    // the window lives.
    auto system = std::make_unique<CountingSystem>();
    CountingSystem* counting = system.get();
    flags.hotlap_mode = true;
    FileSniffer window(setup(), nullptr, std::move(system));
    window.show();
    ASSERT_TRUE(run_until([&] { return window.await_new_file_timer->isActive(); }));
    // Starting the game clears hotlap_mode, so showing the window again would not start a second
    // game.
    EXPECT_FALSE(flags.hotlap_mode);
    EXPECT_EQ(counting->starts, 1);
    EXPECT_EQ(window.List1->item(window.List1->count() - 1)->text(), "hunting ....");
    EXPECT_EQ(window.List1->currentRow(), window.List1->count() - 1);
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);

    // "Start F1 2000" is disabled while the game runs.
    EXPECT_FALSE(window.StartF12000->isEnabled());
    // Clicking the disabled button starts nothing, so starts stays at 1.
    window.StartF12000->click();
    EXPECT_EQ(counting->starts, 1);

    // A name in UTF-8 shows as the system spells it, not as mojibake.
    const std::filesystem::path notes = game.game / "Replay" / "Notizen_R\xc3\xa9sum\xc3\xa9.txt";
    std::ofstream(notes) << "not a replay";
    // Moves the file's time 5 seconds ahead so that it counts as new to the watcher.
    std::filesystem::last_write_time(notes,
                                     std::filesystem::last_write_time(notes) + std::chrono::seconds(5));
    // A 10 ms interval lets the next check come quickly instead of after 2 s.
    window.await_new_file_timer->setInterval(10);
    // The expected line is built from the UTF-8 bytes, so it matches only when the client shows
    // the name correctly decoded.
    const QString ignored = QString::fromUtf8("Ignored new file " + notes.string() +
                                              " - not a replay (no .VCR or .vcr in its name)");
    ASSERT_TRUE(run_until([&] { return !window.List1->findItems(ignored, Qt::MatchExactly).isEmpty(); }));

    // Enabled again once the game has ended.
    counting->game_runs = false;
    // Once game_running turns false, a timer tick enables the button again.
    ASSERT_TRUE(run_until([&] { return window.StartF12000->isEnabled(); }));

    // "Return to Telemetry..." hides the window, stops the timer and leaves the watcher closed.
    window.Command1->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.await_new_file_timer->isActive());
    EXPECT_EQ(window.watcher().state(), ReplayWatcher::State::closed);
}

TEST_F(FileSnifferWindow, OpenModalShowsTheWindowUnlessAReplayLoads) {
    int opened = 0;
    const auto close_when_open = [&] {
        // Fires after 50 ms, counts any active modal widget and closes it, so a modal open_modal
        // cannot block the test.
        QTimer::singleShot(50, [&] {
            if (auto* modal = QApplication::activeModalWidget()) {
                ++opened;
                modal->close();
            }
        });
    };
    // With loading set, open_modal shows no modal window, and opened stays 0.
    flags.loading = true;
    close_when_open();
    FileSniffer::open_modal(setup());
    // Runs events for 200 ms so that the scheduled check fires while no modal is open.
    run_until([] { return false; }, 200); // the check runs meanwhile
    EXPECT_EQ(opened, 0);

    flags.loading = false;
    close_when_open();
    // open_modal runs a modal loop that blocks until the single-shot check closes the window.
    FileSniffer::open_modal(setup()); // returns once the check has closed it
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace tarvex
