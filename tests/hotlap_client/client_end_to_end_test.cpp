// The client from start to finish with the stand-in game: the client checks and starts the game,
// the game writes a replay while holding it open and then closes it, the client waits for the
// closure, copies and loads the replay, and every car carries its verdict. The client's clock runs
// three seconds behind at first, so a replay the game writes at once counts as new; for an
// accepted run it jumps 30 seconds ahead once the replay is found, so a one-second recording
// passes the 30-second rule. A run on the real clock with a recording of over 30 seconds is kept
// out of the default run (DISABLED_).
#include "hotlap_client/replay_watcher.h"

#include "game_files.h"
#include "game_fixture.h"
#include "replay/loading.h"
#include "standin_install.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace tarvex {
namespace {

using testing_support::ValidatingHooks;

class ShiftedClock : public WatcherSystem {
public:
    std::chrono::seconds offset{0};
    std::chrono::seconds offset_once_found{0};
    std::chrono::system_clock::time_point now() override { return std::chrono::system_clock::now() + offset; }
    bool is_file_open(const fs::path& path) override {
        offset = offset_once_found;
        return WatcherSystem::is_file_open(path);
    }
};

// The window's part with real waits (nothing else runs meanwhile).
class LogWindow : public WatcherWindow {
public:
    std::vector<std::string> log;
    bool timer = false;
    void append_log(const std::string& line) override { log.push_back(line); }
    void select_last_log_line() override {}
    void set_progress(const std::string&) override {}
    std::vector<bool> start_enabled; // every change of "Start F1 2000"
    void set_start_enabled(bool enabled) override { start_enabled.push_back(enabled); }
    void set_timer_enabled(bool enabled) override { timer = enabled; }
    void show_hourglass() override {}
    void process_events() override {}
    void wait_while_events_run(std::chrono::milliseconds duration) override {
        std::this_thread::sleep_for(duration);
    }
};

struct ClientRun {
    std::vector<std::string> log;
    std::vector<bool> start_enabled;
    bool game_ended = false;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    fs::path game;
    bool active_after = true;
    ReplayWatcher::State end_state = ReplayWatcher::State::idle;
};

// Installs the stand-in game, opens the client in hotlap mode and lets the timer tick until a
// replay was handled (or the limit passes).
ClientRun run_client(const testing::TempDir& dir, ShiftedClock& clock, const tools::StandinConfig& config,
                     std::chrono::seconds limit, const std::string& folder = "F1-2000") {
    ClientRun run;
    run.game = dir / folder;
    tools::InstallOptions options;
    options.quick = true;
    options.game_program = TARVEX_STANDIN_GAME;
    EXPECT_FALSE(tools::make_installation(run.game, options));
    EXPECT_FALSE(tools::write_game_file(run.game, "standin.ini", tools::standin_ini(config)));
    // The installation's own replays are an hour old.
    for (const auto& entry : fs::directory_iterator(run.game / "replay"))
        fs::last_write_time(entry.path(), fs::last_write_time(entry.path()) - std::chrono::hours(1));

    ProgramFlags flags;
    flags.f1_2000_dir = run.game.string() + "/";
    flags.hotlap_mode = true;
    IniSettings settings;
    Timestamping stamps;
    run.state->flags.f1_2000_dir = flags.f1_2000_dir;

    WatcherSetup setup;
    setup.flags = &flags;
    setup.settings = &settings;
    setup.templates_dir = TARVEX_SHIPPED_TEMPLATES;
    setup.work_dir = dir.path();
    setup.fingerprint = &stamps;
    setup.pause_length = std::chrono::milliseconds(100);
    setup.closure_retest = std::chrono::milliseconds(100);
    bool handled = false;
    setup.load_replay = [&](const std::string& path, CarValidator& validator) -> std::optional<std::string> {
        run.state->flags.hotlap_client_active = flags.hotlap_client_active;
        ValidatingHooks hooks(validator);
        const bool loaded = read_replay_and_all(*run.state, path, hooks);
        run.state->flags.hotlap_client_active = false;
        if (!loaded) return "refused";
        return std::nullopt;
    };
    LogWindow window;
    ReplayWatcher watcher(setup, window, clock);
    watcher.window_load(); // hotlap_mode: the game starts at once

    // The timer's ticks, faster than every 2 s; one tick handles the whole replay.
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!handled && std::chrono::steady_clock::now() < until) {
        if (window.timer) watcher.timer_tick();
        handled = std::find(window.log.begin(), window.log.end(), "... File closed") != window.log.end();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    run.log = window.log;
    run.start_enabled = window.start_enabled;
    run.active_after = flags.hotlap_client_active;
    run.end_state = watcher.state();
    watcher.window_unload();
    // The stand-in game ends right after closing its replay; the next run starts without it.
    for (int i = 0; i < 500 && clock.game_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    run.game_ended = !clock.game_running();
    return run;
}

void expect_verdicts(const ClientRun& run) {
    ASSERT_EQ(run.state->race.num_cars, 1) << ::testing::PrintToString(run.log);
    // The stand-in game's run: the clean player, no aids, dry, in the Williams.
    EXPECT_EQ(run.state->race.car_validation[1], "VEH: ok;  TRACK: ok;  HELP: none " + version_suffix());
    EXPECT_GT(run.state->race.num_samples[1], 100);
    EXPECT_THAT(run.log, ::testing::Contains("...Complete"));
    EXPECT_THAT(run.log, ::testing::Contains((run.game / "season00/vehicles/williams/h09gpxa.veh").string()));
    // The started game disabled "Start F1 2000".
    ASSERT_FALSE(run.start_enabled.empty());
    EXPECT_FALSE(run.start_enabled.front());
    EXPECT_TRUE(run.game_ended);
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(run.game / "replay"))
        kept = kept || entry.path().filename().string().ends_with("_TX.VCR");
    EXPECT_TRUE(kept);
    EXPECT_FALSE(run.active_after);
    EXPECT_EQ(run.end_state, ReplayWatcher::State::watching);
}

TEST(ClientEndToEnd, TheStandInGamesReplayIsFoundAwaitedLoadedAndValidated) {
    const testing::TempDir dir;
    ShiftedClock clock;
    clock.offset = std::chrono::seconds(-3);
    clock.offset_once_found = std::chrono::seconds(30);
    tools::StandinConfig config;
    config.delay_seconds = 0.2;
    config.record_seconds = 1;
    const ClientRun run = run_client(dir, clock, config, std::chrono::seconds(20));
    const auto found = std::find_if(run.log.begin(), run.log.end(),
                                    [](const std::string& l) { return l.starts_with("Found new File ..."); });
    ASSERT_NE(found, run.log.end()) << ::testing::PrintToString(run.log);
    EXPECT_THAT(*found, ::testing::HasSubstr((run.game / "replay" / "HOTLAP_").string()));
    EXPECT_THAT(run.log, ::testing::Contains("F12000.exe checked - passed"));
    expect_verdicts(run);
}

TEST(ClientEndToEnd, AGameFolderWithACyrillicNameWorksAsALatinOne) {
    const testing::TempDir dir;
    ShiftedClock clock;
    clock.offset = std::chrono::seconds(-3);
    clock.offset_once_found = std::chrono::seconds(30);
    tools::StandinConfig config;
    config.delay_seconds = 0.2;
    config.record_seconds = 1;
    const std::string folder = "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B/F1 2000"; // "Igry/F1 2000", UTF-8
    const ClientRun run = run_client(dir, clock, config, std::chrono::seconds(20), folder);
    EXPECT_THAT(run.log, ::testing::Contains("F12000.exe checked - passed"))
        << ::testing::PrintToString(run.log);
    const auto found = std::find_if(run.log.begin(), run.log.end(),
                                    [](const std::string& l) { return l.starts_with("Found new File ..."); });
    ASSERT_NE(found, run.log.end()) << ::testing::PrintToString(run.log);
    EXPECT_THAT(*found, ::testing::HasSubstr(folder + "/replay/HOTLAP_"));
    expect_verdicts(run);
}

TEST(ClientEndToEnd, AShortRecordingOnTheRealClockIsRejected) {
    const testing::TempDir dir;
    ShiftedClock clock;
    clock.offset = std::chrono::seconds(-3);
    clock.offset_once_found = std::chrono::seconds(-3); // the clock keeps running as it is
    tools::StandinConfig config;
    config.delay_seconds = 0.2;
    config.record_seconds = 1;
    const ClientRun run = run_client(dir, clock, config, std::chrono::seconds(20));
    EXPECT_THAT(run.log, ::testing::Contains("REPLAY NOT ACCEPTED - FAILED CHECK 009"));
    EXPECT_EQ(run.state->race.num_cars, 0);
    EXPECT_FALSE(run.active_after);
}

// Over half a minute: run it with --gtest_also_run_disabled_tests.
TEST(ClientEndToEnd, DISABLED_ARecordingOfOver30SecondsOnTheRealClockIsAccepted) {
    const testing::TempDir dir;
    ShiftedClock clock;
    tools::StandinConfig config;
    config.delay_seconds = 3;
    config.record_seconds = 31;
    const ClientRun run = run_client(dir, clock, config, std::chrono::seconds(60));
    expect_verdicts(run);
}

} // namespace
} // namespace tarvex
