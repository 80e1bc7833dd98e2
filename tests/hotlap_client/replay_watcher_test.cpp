/*
 * Drives ReplayWatcher through its idle, watching and closed states using scripted fakes in place
 * of the clock, the closure test, the game start and the window. ScriptedSystem owns a settable
 * clock and answers closure tests from a script. ScriptedWindow records log lines, progress, timer
 * and hourglass, and every wait moves that same clock forward, so found replays age without real
 * time passing. The Watcher fixture builds a game folder with an executable and a player, makes a
 * watcher whose loader captures what it was given, and writes replay files with modification times
 * set relative to watch_start. Tests call timer_tick and check the log, the kept _TX copies and
 * the loader calls.
 */
#include "hotlap_client/replay_watcher.h"

#include "game_fixture.h"
#include "hotlap_client/exe_integrity.h"
#include "hotlap_client/sha256.h"
#include "platform/file_io.h"
#include "replay/loading.h"
#include "replay_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace tarvex {
namespace {

using testing_support::GameFixture;
using testing_support::ValidatingHooks;

class ScriptedSystem : public WatcherSystem {
public:
    // The clock starts 200 ms past a whole second, so code that floors to whole seconds can be
    // told apart from code using the raw time.
    std::chrono::system_clock::time_point clock =
        std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) + 200ms;
    std::chrono::system_clock::time_point now() override { return clock; }

    // Called on every test for closure; returns whether the file is still open.
    std::function<bool(const fs::path&)> open_script = [](const fs::path&) { return false; };
    int open_tests = 0;
    // The count shows whether a file was taken as a candidate at all. Files judged not new are
    // never tested for closure.
    bool is_file_open(const fs::path& path) override {
        ++open_tests;
        return open_script(path);
    }

    std::vector<std::pair<fs::path, fs::path>> starts;
    GameStart start_game(const fs::path& exe, const fs::path& folder) override {
        starts.emplace_back(exe, folder);
        // Records the executable and folder, and always reports a successful start with an empty
        // note.
        return {true, ""};
    }
};

class ScriptedWindow : public WatcherWindow {
public:
    explicit ScriptedWindow(ScriptedSystem& system) : system_(system) {}
    std::vector<std::string> log;
    std::string progress;
    bool timer = false;
    bool hourglass = false;
    int selected = -1;
    std::chrono::milliseconds waited{0};
    std::function<void()> during_wait;

    void append_log(const std::string& line) override { log.push_back(line); }
    void select_last_log_line() override { selected = static_cast<int>(log.size()) - 1; }
    void set_progress(const std::string& text) override { progress = text; }
    void set_timer_enabled(bool enabled) override { timer = enabled; }
    void show_hourglass() override { hourglass = true; }
    void process_events() override {}
    // Waiting advances the shared clock by the full duration. during_wait lets a test act in the
    // middle of a wait, for example by closing the window.
    void wait_while_events_run(std::chrono::milliseconds duration) override {
        waited += duration;
        system_.clock += duration;
        if (during_wait) during_wait();
    }

private:
    ScriptedSystem& system_;
};

class Watcher : public ::testing::Test {
protected:
    // The executable's fixed content is what gets hashed and recorded. The player file belongs to
    // the driver used by the replay tests.
    Watcher() : window(system) {
        flags.f1_2000_dir = game.f1_2000_dir;
        std::ofstream(game.game / "F1_2000.EXE", std::ios::binary) << "stand-in game";
        game.write_player("Ann Driver", GameFixture::player_text());
        fs::create_directories(game.root / "program");
    }

    // The default loader records the path, the file's content at load time, and whether the timer
    // and the active flag were set then. An empty optional means success. emplace replaces any
    // earlier watcher, so each call starts fresh.
    ReplayWatcher& make(ReplayLoader loader = {}) {
        WatcherSetup setup = game.watcher_setup(flags, settings, stamps);
        setup.load_replay = loader ? std::move(loader) : [this](const std::string& path, CarValidator&) {
            loaded.push_back(path);
            loaded_bytes = read(path);
            timer_while_loading = window.timer;
            active_while_loading = flags.hotlap_client_active;
            return std::optional<std::string>();
        };
        watcher.emplace(std::move(setup), window, system);
        return *watcher;
    }

    // Starts the game and watching; the log is cleared afterwards.
    ReplayWatcher& watching(ReplayLoader loader = {}) {
        ReplayWatcher& w = make(std::move(loader));
        w.window_load();
        w.start_game();
        EXPECT_EQ(w.state(), ReplayWatcher::State::watching);
        window.log.clear();
        return w;
    }

    // A file in the replay folder, written `after` whole seconds after watching started.
    fs::path replay_file(const std::string& name, std::int64_t after,
                         const std::string& content = "replay bytes") {
        const fs::path path = game.game / "Replay" / name;
        std::ofstream(path, std::ios::binary) << content;
        // watch_start counts whole seconds since the epoch, so the file's time lands exactly
        // `after` seconds past it.
        const auto when =
            std::chrono::system_clock::time_point(std::chrono::seconds(watcher->watch_start + after));
        fs::last_write_time(path, std::chrono::file_clock::from_sys(when));
        return path;
    }

    static std::string read(const fs::path& path) {
        const FileBytes file = read_whole_file(path);
        return std::string(file.bytes.begin(), file.bytes.end());
    }

    // Closure is noticed `seconds` whole seconds after the replay was found.
    void close_after(int seconds) {
        // Only the first closure test advances the clock, then every test reports the file closed.
        // Closure is therefore noticed at once, exactly `seconds` after the replay was found.
        system.open_script = [this, seconds, first = true](const fs::path&) mutable {
            if (first) system.clock += std::chrono::seconds(seconds);
            first = false;
            return false;
        };
    }

    GameFixture game;
    ProgramFlags flags;
    IniSettings settings;
    Timestamping stamps;
    ScriptedSystem system;
    ScriptedWindow window;
    std::optional<ReplayWatcher> watcher;
    std::vector<std::string> loaded;
    std::string loaded_bytes;
    // Both start opposite to the expected values, so a passing check proves the loader really ran
    // and saw the state.
    bool timer_while_loading = true;
    bool active_while_loading = false;
};

TEST_F(Watcher, OpensIdleAskingTheUserToStartTheGame) {
    EXPECT_EQ(ReplayWatcher::caption(), "Verezu ZazIde Zedizo" + version_suffix());
    ReplayWatcher& w = make();
    w.window_load();
    EXPECT_EQ(w.watch_pattern, game.f1_2000_dir + "replay\\*.*");
    EXPECT_THAT(window.log, ElementsAre("-------------------------", "Please start F1-2000",
                                        "-------------------------", ""));
    EXPECT_EQ(window.progress, "<<< Please start F1-2000");
    EXPECT_FALSE(window.timer);
    EXPECT_EQ(w.state(), ReplayWatcher::State::idle);
    // While idle the timer is off, and a stray tick does not advance the dot count.
    w.timer_tick(); // no tick while idle
    EXPECT_EQ(w.dot_count, 0);
}

TEST_F(Watcher, HotlapModeChecksAndStartsTheGameAtOnce) {
    flags.hotlap_mode = true;
    ReplayWatcher& w = make();
    w.window_load();
    // hotlap_mode is consumed: it is cleared once the check and start have been triggered.
    EXPECT_FALSE(flags.hotlap_mode);
    // No digest stored yet: it is recorded at this first check.
    const std::string time_line = time_date_line(system.clock);
    EXPECT_THAT(window.log, ElementsAre("please wait, checking integrity of .exe file....",
                                        "no fingerprint of f1_2000.exe was stored - recorded it now",
                                        "F12000.exe checked - passed", time_line, "hunting ...."));
    EXPECT_EQ(settings.get_setting("F1_2000_EXE_SHA256", ""), sha256_hex(std::string_view("stand-in game")));
    ASSERT_EQ(system.starts.size(), 1u);
    EXPECT_EQ(system.starts[0].first, game.game / "F1_2000.EXE");
    EXPECT_EQ(system.starts[0].second, game.game);
    EXPECT_EQ(window.waited, 1000ms); // the pause after starting
    EXPECT_TRUE(window.timer);
    EXPECT_TRUE(window.hourglass);
    // Index 4 is the fifth and last log line, "hunting ....".
    EXPECT_EQ(window.selected, 4);
    EXPECT_EQ(w.state(), ReplayWatcher::State::watching);
    // watch_start is taken from the clock after the one-second pause and floored, which drops the
    // 200 ms offset.
    EXPECT_EQ(w.watch_start,
              std::chrono::floor<std::chrono::seconds>(system.clock).time_since_epoch().count());
}

TEST_F(Watcher, AnAlteredOrMissingExecutableIsNotStarted) {
    // An empty result means the digest of the unchanged executable was stored.
    ASSERT_FALSE(record_exe_digest(settings, GamePathResolver(), game.f1_2000_dir));
    ReplayWatcher& w = make();
    w.window_load();
    window.log.clear();
    // Same length, last byte changed, so only the digest can reveal the change.
    std::ofstream(game.game / "F1_2000.EXE", std::ios::binary) << "stand-in gamf";
    w.start_game();
    EXPECT_THAT(window.log, ElementsAre("please wait, checking integrity of .exe file....",
                                        "ERROR - Invalid EXE file ... cannot run in secure mode",
                                        "f1_2000.exe differs from the one located"));
    EXPECT_TRUE(system.starts.empty());
    EXPECT_FALSE(window.timer);
    EXPECT_EQ(w.state(), ReplayWatcher::State::idle);

    fs::remove(game.game / "F1_2000.EXE");
    window.log.clear();
    w.start_game();
    EXPECT_THAT(window.log, ElementsAre("please wait, checking integrity of .exe file....",
                                        "ERROR - Invalid EXE file ... cannot run in secure mode",
                                        "f1_2000.exe not found in the game folder"));

    // The original file back: it passes without a note.
    std::ofstream(game.game / "f1_2000.exe", std::ios::binary) << "stand-in game";
    window.log.clear();
    // The executable is found under its lower-case name as well.
    w.start_game();
    EXPECT_THAT(window.log, ElementsAre("please wait, checking integrity of .exe file....",
                                        "F12000.exe checked - passed", ::testing::_, "hunting ...."));
    EXPECT_EQ(system.starts.size(), 1u);
}

TEST_F(Watcher, DotsRunFromOneToTenAndAgain) {
    ReplayWatcher& w = watching();
    std::vector<std::string> texts;
    // Eleven ticks show the count going up to ten dots and wrapping back to one.
    for (int i = 0; i < 11; ++i) {
        w.timer_tick();
        texts.push_back(window.progress);
    }
    EXPECT_EQ(texts[0], "searching for replays .");
    EXPECT_EQ(texts[1], "searching for replays ..");
    EXPECT_EQ(texts[9], "searching for replays ..........");
    EXPECT_EQ(texts[10], "searching for replays .");
    EXPECT_TRUE(window.log.empty());
}

TEST_F(Watcher, OnlyFilesWrittenTwoOrMoreWholeSecondsAfterWatchingStartedAreNew) {
    ReplayWatcher& w = watching();
    // Files at -100, 0 and 1 whole seconds are all too early; 2 seconds is the first time that
    // counts as new.
    replay_file("OLD.VCR", -100);
    replay_file("EARLIER.VCR", 0);
    replay_file("SOON.VCR", 1);
    w.timer_tick();
    // No closure test and no found_file show that none of the early files was picked up.
    EXPECT_EQ(system.open_tests, 0);
    EXPECT_TRUE(window.timer);
    EXPECT_EQ(w.found_file, "");
    close_after(30);
    replay_file("NEW.VCR", 2);
    w.timer_tick();
    EXPECT_EQ(system.open_tests, 1);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(fs::exists(game.game / "Replay" / "NEW_TX.VCR"));
    EXPECT_FALSE(fs::exists(game.game / "Replay" / "OLD_TX.VCR"));
}

TEST_F(Watcher, AcceptedReplayIsKeptCopiedLoadedAndWatchingResumes) {
    ReplayWatcher& w = watching();
    std::vector<bool> timer_while_open;
    int open_left = 3;
    // Three "still open" answers each add 10 s, so closure is noticed 30 s after finding, and the
    // fourth test makes four. The timer state is recorded to show it stays off while waiting.
    system.open_script = [&](const fs::path&) {
        timer_while_open.push_back(window.timer);
        if (open_left == 0) return false;
        --open_left;
        system.clock += 10s;
        return true;
    };
    const fs::path replay = replay_file("RACE.VCR", 5, "the recorded race");
    // The time line logged first uses the clock at finding, before any waiting.
    const auto found_at = system.clock;
    w.timer_tick();

    EXPECT_EQ(w.found_file, replay.string());
    EXPECT_THAT(timer_while_open, ::testing::Each(false));
    EXPECT_EQ(timer_while_open.size(), 4u); // retested after each wait
    EXPECT_FALSE(timer_while_loading);
    EXPECT_TRUE(active_while_loading);
    EXPECT_FALSE(flags.hotlap_client_active);
    // The loader gets the working copy temp.VCR in the work folder, never the replay in the game
    // folder.
    ASSERT_THAT(loaded, ElementsAre((game.work / "temp.VCR").string()));
    EXPECT_EQ(loaded_bytes, "the recorded race");
    EXPECT_FALSE(fs::exists(game.work / "temp.VCR")); // the working copy is deleted
    EXPECT_EQ(read(game.game / "Replay" / "RACE_TX.VCR"), "the recorded race");
    EXPECT_EQ(read(replay), "the recorded race");

    EXPECT_THAT(window.log, ElementsAre(time_date_line(found_at),
                                        "Found new File ..." + replay.string(), // the native path
                                        "waiting for file closure ...", "... File closed",
                                        "Checking Vehicle parameters ...", "Uploading Telemetry data ...",
                                        "...Complete", ::testing::_, "hunting ...."));
    EXPECT_TRUE(window.timer);
    EXPECT_EQ(w.state(), ReplayWatcher::State::watching);
    // Watching restarted after the pause: the replay and its kept copy are old now.
    system.open_tests = 0;
    w.timer_tick();
    EXPECT_EQ(system.open_tests, 0);
    EXPECT_EQ(loaded.size(), 1u);
}

TEST_F(Watcher, ClosedWithin30WholeSecondsOfBeingFoundIsRejected) {
    struct Case {
        int seconds;
        bool accepted;
    };
    // 29 s falls inside the rejection window, 30 s and 31 s are accepted, and 0 means the file was
    // closed at once.
    for (const Case c : {Case{29, false}, Case{30, true}, Case{31, true}, Case{0, false}}) {
        SCOPED_TRACE(c.seconds);
        // Each case builds a fresh watcher, so a start time and state left over from an earlier
        // case cannot carry over.
        ReplayWatcher& w = watching();
        loaded.clear();
        close_after(c.seconds);
        const std::string name = "R" + std::to_string(c.seconds) + ".VCR";
        replay_file(name, 3);
        w.timer_tick();
        EXPECT_EQ(loaded.size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(fs::exists(game.game / "Replay" / ("R" + std::to_string(c.seconds) + "_TX.VCR")),
                  c.accepted);
        const bool rejected = std::find(window.log.begin(), window.log.end(),
                                        "REPLAY NOT ACCEPTED - FAILED CHECK 009") != window.log.end();
        EXPECT_EQ(rejected, !c.accepted);
        EXPECT_FALSE(flags.hotlap_client_active);
        EXPECT_TRUE(window.timer);
        // The replay is removed so the next case's watcher does not meet it.
        fs::remove(game.game / "Replay" / name);
    }
}

TEST_F(Watcher, KeptCopyNames) {
    EXPECT_EQ(kept_copy_name("RACE.VCR"), "RACE_TX.VCR");
    EXPECT_EQ(kept_copy_name("race.vcr"), "race_TX.VCR");
    EXPECT_EQ(kept_copy_name("a.vcr.VCR"), "a.vcr_TX.VCR"); // ".VCR" is searched first
    // A name holding ".VCR" anywhere is cut there and the rest is dropped.
    EXPECT_EQ(kept_copy_name("a.VCR.old"), "a_TX.VCR");
    // Only ".VCR" and ".vcr" are recognised; other mixed cases give no kept name.
    EXPECT_EQ(kept_copy_name("race.Vcr"), std::nullopt);
    EXPECT_EQ(kept_copy_name("notes.txt"), std::nullopt);

    ReplayWatcher& w = watching();
    replay_file("notes.txt", 4);
    // Two ticks show that the notice is logged only once per file.
    w.timer_tick();
    w.timer_tick();
    const std::string ignored = "Ignored new file " + (game.game / "Replay" / "notes.txt").string() +
                                " - not a replay (no .VCR or .vcr in its name)";
    EXPECT_THAT(window.log, ElementsAre(ignored)); // logged once, however often it is seen
    EXPECT_TRUE(window.timer);
    EXPECT_EQ(system.open_tests, 0);

    // After an ignored file, a replay with a lower-case extension is still accepted and kept.
    close_after(40);
    replay_file("race.vcr", 4);
    w.timer_tick();
    EXPECT_TRUE(fs::exists(game.game / "Replay" / "race_TX.VCR"));
    EXPECT_EQ(loaded.size(), 1u);
}

TEST_F(Watcher, ClosingTheWindowStopsTheTimerAndAnyWait) {
    ReplayWatcher& w = watching();
    system.open_script = [](const fs::path&) { return true; }; // the game never closes the file
    int waits = 0;
    window.during_wait = [&] {
        // Closing the window from inside the fifth wait must end the closure wait and stop the
        // handling.
        if (++waits == 5) w.window_unload();
    };
    replay_file("RACE.VCR", 2);
    w.timer_tick();
    EXPECT_EQ(waits, 5);
    EXPECT_FALSE(window.timer);
    EXPECT_TRUE(loaded.empty());
    EXPECT_FALSE(flags.hotlap_client_active);
    EXPECT_FALSE(w.handling());
    EXPECT_EQ(w.state(), ReplayWatcher::State::closed);
    // Once closed, a tick and start_game do nothing: the only start is the one from watching().
    w.timer_tick();
    w.start_game();
    EXPECT_EQ(system.starts.size(), 1u);
    EXPECT_FALSE(window.timer);

    // Opened again: idle until the game is started again.
    w.window_load();
    EXPECT_EQ(w.state(), ReplayWatcher::State::idle);
    EXPECT_FALSE(window.timer);
}

TEST_F(Watcher, FailuresToCopyOrLoadAreLoggedAndClearTheFlag) {
    // This loader refuses every replay with a fixed message.
    ReplayWatcher& w = watching([](const std::string&, CarValidator&) {
        return std::optional<std::string>("the replay was refused");
    });
    close_after(35);
    replay_file("RACE.VCR", 2);
    w.timer_tick();
    EXPECT_THAT(window.log, ::testing::Contains("ERROR - replay not loaded: the replay was refused"));
    EXPECT_THAT(window.log, ::testing::Not(::testing::Contains("...Complete")));
    EXPECT_FALSE(flags.hotlap_client_active);
    EXPECT_FALSE(fs::exists(game.work / "temp.VCR"));
    EXPECT_TRUE(window.timer);

    // The working folder is gone: the copy fails.
    fs::remove_all(game.work);
    window.log.clear();
    // A fresh closure script is needed, because the earlier one has already used its first call.
    close_after(35);
    replay_file("SECOND.VCR", 3);
    w.timer_tick();
    const auto error = std::find_if(window.log.begin(), window.log.end(),
                                    [](const std::string& l) { return l.starts_with("ERROR - "); });
    ASSERT_NE(error, window.log.end());
    EXPECT_THAT(*error, HasSubstr("temp.VCR"));
    EXPECT_FALSE(flags.hotlap_client_active);
    EXPECT_TRUE(window.timer);
}

TEST_F(Watcher, LoadedCarsCarryTheirVerdicts) {
    // The loader reads the replay into a separate ProgramState, copying in the active flag, so the
    // per-car verdicts can be inspected afterwards.
    auto state = std::make_unique<ProgramState>();
    state->flags.f1_2000_dir = game.f1_2000_dir;
    ReplayWatcher& w =
        watching([&](const std::string& path, CarValidator& validator) -> std::optional<std::string> {
            state->flags.hotlap_client_active = flags.hotlap_client_active;
            ValidatingHooks hooks(validator);
            if (!read_replay_and_all(*state, path, hooks)) return "refused";
            return std::nullopt;
        });
    // Two cars. Only the first belongs to the driver whose player file the fixture wrote.
    tools::ReplayWriter replay;
    replay.header("IMOL circuit", "season00\\tracks\\imol.aiw", 2);
    replay.car({"Ann Driver*", "#7 McLaren*", "x", "season00\\vehicles\\mclaren\\g01gpxa.veh"});
    replay.car({"Bob Other", "#8 Jordan", "x", "season00\\vehicles\\jordan\\j05gpxa.veh"});
    replay.sample(1, 0.5f, 1, 2, 3);
    replay.sample(2, 0.5f, 1, 2, 3);
    const std::string bytes(replay.bytes().begin(), replay.bytes().end());
    // Between finding the replay and validating its cars, a vehicle file is rewritten.
    system.open_script = [&](const fs::path&) {
        // 31 s clears the 30-second window, so the replay is accepted. The vehicle file's time
        // moves 2 s, so the validation sees that it changed.
        system.clock += 31s;
        const fs::path file = game.disk("season00\\vehicles\\sauber\\g16gpxa.veh");
        fs::last_write_time(file, fs::last_write_time(file) + 2s);
        return false;
    };
    replay_file("HOTLAP.VCR", 2, bytes);
    w.timer_tick();
    ASSERT_EQ(state->race.num_cars, 2);
    // Cars are numbered from 1 here. The first car's verdict names the file that changed.
    EXPECT_EQ(state->race.car_validation[1],
              "VEH: ok;  TRACK: ok;  HELP: none FAILED: files changed - g16gpxa.veh" + version_suffix());
    // No player file exists for the second car's driver.
    EXPECT_EQ(state->race.car_validation[2], ".PLR file not found");
    EXPECT_THAT(window.log,
                ::testing::Contains(game.disk("season00\\vehicles\\mclaren\\g01gpxa.veh").string()));
    EXPECT_THAT(window.log, ::testing::Contains("...Complete"));
}

} // namespace
} // namespace tarvex
