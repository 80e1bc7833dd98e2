// The client from start to finish with a real game process: the client checks and starts the
// game, the game writes a replay while holding it open and then closes it, the client waits for
// the closure, copies and loads the replay, and every car carries its verdict. The client's clock
// runs three seconds behind at first (so a file written at once counts as new) and jumps 30
// seconds ahead once the replay is found (so a run of a second passes the 30-second rule).
#include "hotlap_client/replay_watcher.h"

#include "game_files.h"
#include "replay/loading.h"
#include "replay_writer.h"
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

class ShiftedClock : public WatcherSystem {
public:
    std::chrono::seconds offset{-3};
    std::chrono::system_clock::time_point now() override { return std::chrono::system_clock::now() + offset; }
    bool is_file_open(const fs::path& path) override {
        offset = 30s; // found: the recording "took" 30 seconds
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
    void set_timer_enabled(bool enabled) override { timer = enabled; }
    void show_hourglass() override {}
    void process_events() override {}
    void wait_while_events_run(std::chrono::milliseconds duration) override {
        std::this_thread::sleep_for(duration);
    }
};

class ValidatingHooks : public LoadingHooks {
public:
    explicit ValidatingHooks(CarValidator& validator) : validator_(validator) {}
    std::string validate_car(const ProgramState& state, int slot) override {
        return validator_.validate_car(state, slot);
    }

private:
    CarValidator& validator_;
};

TEST(ClientEndToEnd, StartsTheGameFindsItsReplayWaitsForClosureAndValidatesTheCars) {
    const testing::TempDir dir;
    const fs::path game = dir / "F1-2000";
    tools::InstallOptions options;
    options.quick = true;
    ASSERT_FALSE(tools::make_installation(game, options));

    // The replay the game will write: the clean player in a McLaren, the player with aids in a
    // Ferrari, and a computer driver without a player file.
    const auto& cars = tools::season_cars();
    tools::ReplayWriter replay;
    replay.header("IMOL 2000", "season00\\tracks\\imol.aiw", 3);
    replay.car({"Tom Hartley*", "#1 McLaren*", "", tools::vehicle_game_path(cars[12])});
    replay.car({"Ana Ribeiro", "#3 Ferrari", "", tools::vehicle_game_path(cars[6])});
    replay.car({"Carlo Bassi", "#14 Jordan", "", tools::vehicle_game_path(cars[10])});
    for (int i = 0; i < 50; ++i)
        for (int car = 1; car <= 3; ++car)
            replay.sample(car, 0.1f * static_cast<float>(i), 10.0f * i, 0.0f, 5.0f * car);
    ASSERT_TRUE(replay.save((dir / "recorded.vcr").string()));

    // The game: writes its replay while holding it open for a second, then closes it.
    const fs::path exe = game / "f1_2000.exe";
    std::ofstream(exe) << "#!/bin/sh\n"
                       << "exec 3> replay/HOTLAP.VCR\n"
                       << "cat '" << (dir / "recorded.vcr").string() << "' >&3\n"
                       << "sleep 1\n"
                       << "exec 3>&-\n";
    fs::permissions(exe, fs::perms::owner_all);

    ProgramFlags flags;
    flags.f1_2000_dir = game.string() + "/";
    flags.hotlap_mode = true;
    IniSettings settings;
    Timestamping stamps;
    auto state = std::make_unique<ProgramState>();
    state->flags.f1_2000_dir = flags.f1_2000_dir;

    WatcherSetup setup;
    setup.flags = &flags;
    setup.settings = &settings;
    setup.templates_dir = TARVEX_SHIPPED_TEMPLATES;
    setup.work_dir = dir.path();
    setup.fingerprint = &stamps;
    setup.pause_length = 100ms;
    setup.closure_retest = 100ms;
    setup.load_replay = [&](const std::string& path, CarValidator& validator) -> std::optional<std::string> {
        state->flags.hotlap_client_active = flags.hotlap_client_active;
        ValidatingHooks hooks(validator);
        const bool loaded = read_replay_and_all(*state, path, hooks);
        state->flags.hotlap_client_active = false;
        if (!loaded) return "refused";
        return std::nullopt;
    };
    ShiftedClock clock;
    LogWindow window;
    ReplayWatcher watcher(setup, window, clock);
    watcher.window_load(); // hotlap_mode: the game starts at once

    // The timer's ticks, faster than every 2 s; one tick handles the whole replay.
    for (int i = 0; i < 100 && state->race.num_cars == 0; ++i) {
        if (window.timer) watcher.timer_tick();
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_EQ(state->race.num_cars, 3) << ::testing::PrintToString(window.log);
    EXPECT_THAT(window.log,
                ::testing::Contains("Found new File ..." + flags.f1_2000_dir + "replay\\HOTLAP.VCR"));
    EXPECT_THAT(window.log, ::testing::Contains("...Complete"));
    EXPECT_EQ(state->race.car_validation[1], "VEH: ok;  TRACK: ok;  HELP: none " + version_suffix());
    EXPECT_EQ(state->race.car_validation[2],
              "VEH: ok;  TRACK: ok;  HELP:ABS, Throttle, Braking, AutoShifting, Spin recovery " +
                  version_suffix());
    EXPECT_EQ(state->race.car_validation[3], ".PLR file not found");
    EXPECT_EQ(state->race.num_samples[1], 50);
    EXPECT_TRUE(fs::exists(game / "replay" / "HOTLAP_TX.VCR"));
    EXPECT_FALSE(fs::exists(dir / "temp.VCR"));
    EXPECT_EQ(watcher.state(), ReplayWatcher::State::watching);
    EXPECT_FALSE(flags.hotlap_client_active);
    watcher.window_unload();
}

} // namespace
} // namespace tarvex
