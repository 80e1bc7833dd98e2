#pragma once
// The replay watcher behind the FileSniffer window ("Verezu ZazIde Zedizo"): it checks and starts
// the game, scans the game's replay folder on every tick of await_new_file_timer, opens a new
// replay at once and holds it until the game has closed it, rejects one closed less than 30 seconds
// after it was found (or no longer named by its path, or unreadable), and hands an accepted one,
// copied from the held file, to the main window's loading path with hotlap_client_active set, so
// that every car gets its validation text. Every step is logged in the window's list.
//
// Idle -> start -> watching -> found -> waiting for closure -> rejected or loaded -> pause ->
// watching. The window supplies the log, the label, the timer and the waits; the system supplies
// the clock, the open-file test and the start of the game, so tests can script both.

#include "hotlap_client/checking_files.h"
#include "hotlap_client/game_process.h"
#include "hotlap_client/player_snapshot.h"
#include "hotlap_client/timestamping.h"
#include "platform/game_paths.h"
#include "platform/ini_settings.h"
#include "replay/race_data.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tarvex {

class HeldFile;

// What the FileSniffer window does for the watcher. Texts are UTF-8: file names appear as the
// system spells them, game texts are converted before they are shown.
class WatcherWindow {
public:
    virtual ~WatcherWindow() = default;
    virtual void append_log(const std::string& line) = 0; // List1, lines only ever appended
    virtual void select_last_log_line() = 0;
    virtual void set_progress(const std::string& text) = 0; // ProgressLabel
    virtual void set_start_enabled(bool enabled) = 0;       // StartF12000
    virtual void set_timer_enabled(bool enabled) = 0;       // await_new_file_timer
    virtual void show_hourglass() = 0;
    // Lets pending window events run once.
    virtual void process_events() = 0;
    // Lets window events run for about this long (never a busy loop).
    virtual void wait_while_events_run(std::chrono::milliseconds duration) = 0;
};

// The world outside the window: the clock, other processes and the game.
class WatcherSystem {
public:
    virtual ~WatcherSystem() = default;
    virtual std::chrono::system_clock::time_point now() { return std::chrono::system_clock::now(); }
    virtual bool is_file_open(const std::filesystem::path& path) { return tarvex::is_file_open(path); }
    virtual GameStart start_game(const std::filesystem::path& exe, const std::filesystem::path& game_folder);
    // True while the game last started by start_game runs, also when the client window that started
    // it was closed and opened again. Never waits.
    virtual bool game_running();
};

// Loads a replay through the main window's read_replay_and_all; the window's LoadingHooks answer
// validate_car with the validator. Returns the reason when the replay was not loaded.
using ReplayLoader =
    std::function<std::optional<std::string>(const std::string& path, CarValidator& validator)>;

struct WatcherSetup {
    ProgramFlags* flags = nullptr;   // f1_2000_dir, hotlap_mode, hotlap_client_active (required)
    IniSettings* settings = nullptr; // holds the executable's digest (required)
    std::filesystem::path templates_dir;
    // Writable (beside the program when that folder is writable, else the user's data folder):
    // the working copy "temp.VCR" and, in a private folder made for each car, the decoded templates.
    std::filesystem::path work_dir;
    GamePathResolver resolver;
    Timestamping* fingerprint = &program_fingerprint();
    ReplayLoader load_replay;
    // Whole-file sums of intact templates: the shipped ones unless a test brings its own.
    std::span<const std::int64_t> accepted_sums = accepted_template_sums;
    // give_a_bit_of_a_pause, and the wait between two tests whether the game closed the replay.
    std::chrono::milliseconds pause_length{1000};
    std::chrono::milliseconds closure_retest{300};
};

// The kept copy's name: the name before its first ".VCR" (else its first ".vcr") and "_TX.VCR";
// nothing when the name holds neither.
std::optional<std::string> kept_copy_name(std::string_view file_name);

// The time and date line of the log: "time (date)".
std::string time_date_line(std::chrono::system_clock::time_point when);

class ReplayWatcher {
public:
    enum class State {
        idle,
        starting,
        watching,
        found,
        waiting_for_closure,
        rejected,
        loading,
        pause,
        closed
    };

    ReplayWatcher(WatcherSetup setup, WatcherWindow& window, WatcherSystem& system);

    // The window's caption: "Verezu ZazIde Zedizo (vX.Y)".
    static std::string caption();

    // Window load: sets watch_pattern; with hotlap_mode starts the game at once (and clears the
    // flag), else asks the user to start it.
    void window_load();
    // StartF12000: checks the executable, starts the game and starts watching.
    void start_game();
    // One tick of await_new_file_timer.
    void timer_tick();
    // Window unload: the timer stops and a wait in progress gives up.
    void window_unload();

    State state() const { return state_; }
    bool handling() const { return handling_; }

    std::string watch_pattern;
    std::int64_t watch_start = 0; // whole seconds since the epoch
    std::string found_file;
    int dot_count = 0;

    static constexpr std::chrono::milliseconds timer_interval{2000};
    static constexpr std::chrono::seconds shortest_recording{30};

    // The check numbers of "REPLAY NOT ACCEPTED - FAILED CHECK nnn".
    static constexpr std::string_view check_too_short = "009";
    static constexpr std::string_view check_replaced = "010";
    static constexpr std::string_view check_unreadable = "011";

    // The values of the players' files taken when watching last (re)started.
    const PlayerSnapshot& player_snapshot() const { return players_; }

private:
    void start_watching();
    void handle_replay(const std::filesystem::path& replay, const std::string& kept_name);
    // Waits until no other program holds the replay open; false when the window closed meanwhile.
    bool wait_for_closure(const std::filesystem::path& replay,
                          std::chrono::system_clock::time_point found_at);
    // "REPLAY NOT ACCEPTED - FAILED CHECK <check>" and the reason.
    void refuse(std::string_view check, const std::string& why);
    // Copies the held replay to the kept copy and the working copy and loads it with validation on.
    void load_held_replay(const HeldFile& held, const std::filesystem::path& replay,
                          const std::filesystem::path& kept_copy);
    // Enables "Start F1 2000" again once the game it started has ended.
    void follow_the_game();
    void log_ignored(const std::vector<std::string>& names);
    void give_a_bit_of_a_pause();
    void log(const std::string& line) { window_.append_log(line); }

    WatcherSetup setup_;
    WatcherWindow& window_;
    WatcherSystem& system_;
    State state_ = State::idle;
    bool handling_ = false;
    bool closed_ = false;
    bool game_started_ = false; // the game this window started may still run
    PlayerSnapshot players_;
    std::set<std::pair<std::string, std::int64_t>> ignored_; // new files that are no replays, logged once
};

} // namespace tarvex
