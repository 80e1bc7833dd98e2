/*
 * Drives the watcher of the FileSniffer window as a state machine fed by clicks and timer ticks.
 * start_game checks the executable, then starts the game or adopts one that is running, and
 * start_watching stamps watch_start and snapshots the player files. Each timer_tick lists the
 * replay folder and passes every new file with ".VCR" or ".vcr" in its name to handle_replay.
 * handle_replay holds the file, waits for the game to close it, checks it and loads it through
 * load_held_replay. Window events run inside these methods, so handling_ and closed_ are tested
 * again after every wait.
 */
#include "hotlap_client/replay_watcher.h"

#include "hotlap_client/exe_integrity.h"
#include "hotlap_client/held_file.h"
#include "platform/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tarvex {

namespace {

// Floors to whole seconds since the epoch, the unit in which watch_start and modification times
// are compared.
std::int64_t whole_seconds(std::chrono::system_clock::time_point t) {
    return std::chrono::floor<std::chrono::seconds>(t).time_since_epoch().count();
}

// Writes a copy whole (through a temporary file renamed over the target).
std::optional<std::string> write_copy(const FileBytes& file, const fs::path& to) {
    const std::string_view bytes(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    // Nothing comes back on success; an error text is wrapped with the target path for the log.
    const auto error = write_file_atomically(to, bytes);
    if (!error) return std::nullopt;
    return "cannot copy the replay to " + to.string() + " (" + *error + ")";
}

// "m:ss", or "h:mm:ss" from an hour on.
std::string elapsed_text(std::chrono::seconds elapsed) {
    // A negative duration shows as 0:00. For example, 3725 s gives h 1, m 2, s 5, shown as
    // "1:02:05", and 75 s shows as "1:15".
    const long long total = std::max<long long>(0, elapsed.count());
    const long long h = total / 3600, m = total / 60 % 60, s = total % 60;
    char text[48];
    if (h > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", h, m, s);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", m, s);
    return text;
}

// The game the client started last; it outlives the client window.
std::unique_ptr<StartedProcess>& started_game() {
    // Function-static so it outlives each ReplayWatcher: a window that is closed and opened again
    // still sees the game it started.
    static std::unique_ptr<StartedProcess> game;
    return game;
}

} // namespace

GameStart WatcherSystem::start_game(const fs::path& exe, const fs::path& game_folder) {
    GameStart started = start_game_executable(exe, game_folder);
    // Only a started game with a known pid replaces the recorded one; otherwise the earlier record
    // stays.
    if (started.started && started.pid > 0) started_game() = std::make_unique<StartedProcess>(started.pid);
    return started;
}

bool WatcherSystem::game_running() {
    return started_game() && started_game()->running();
}

std::optional<std::string> kept_copy_name(std::string_view file_name) {
    // The match is case sensitive, so only these two spellings count. For example, "LAP1.VCR.bak"
    // gives "LAP1_TX.VCR".
    auto at = file_name.find(".VCR");
    if (at == std::string_view::npos) at = file_name.find(".vcr");
    if (at == std::string_view::npos) return std::nullopt;
    return std::string(file_name.substr(0, at)) + "_TX.VCR";
}

std::string time_date_line(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    const std::tm* local = std::localtime(&t);
    // localtime gives null when the time cannot be converted, and the line is then empty; strftime
    // returning 0 also gives an empty line.
    if (!local) return "";
    char text[128];
    const std::size_t n = std::strftime(text, sizeof text, "%X (%x)", local);
    return std::string(text, n);
}

ReplayWatcher::ReplayWatcher(WatcherSetup setup, WatcherWindow& window, WatcherSystem& system)
    : setup_(std::move(setup)), window_(window), system_(system) {}

std::string ReplayWatcher::caption() {
    return "Verezu ZazIde Zedizo" + version_suffix();
}

void ReplayWatcher::window_load() {
    closed_ = false;
    state_ = State::idle;
    // The pattern keeps the game's backslashes; timer_tick cuts it at the last backslash to get
    // the folder to resolve.
    watch_pattern = setup_.flags->f1_2000_dir + "replay\\*.*";
    if (setup_.flags->hotlap_mode) {
        // The flag is cleared first, so a later load of the window asks the user instead of
        // starting the game again.
        setup_.flags->hotlap_mode = false;
        start_game();
        return;
    }
    log("-------------------------");
    log("Please start F1-2000");
    log("-------------------------");
    log("");
    window_.set_progress("<<< Please start F1-2000");
}

void ReplayWatcher::start_game() {
    // A click while a replay is handled would restart watching in the middle of it; one while the
    // game is being started would start it twice.
    if (handling_ || closed_ || state_ == State::starting) return;
    // A second game would write its own replays and restart watching in the middle of the first.
    if (game_started_ && system_.game_running()) return;
    // Kept so that a failed check returns to watching when the watcher was watching, else to idle,
    // and never stays in starting.
    const State before = state_;
    state_ = State::starting;
    // Lets the window show the new state and the message before the check runs.
    window_.process_events();
    log("please wait, checking integrity of .exe file....");
    window_.process_events();
    const ExeCheck check = check_exe_integrity(*setup_.settings, setup_.resolver, setup_.flags->f1_2000_dir);
    if (!check.passed) {
        log("ERROR - Invalid EXE file ... cannot run in secure mode");
        if (!check.note.empty()) log(check.note);
        if (check.changed)
            log("If the game was updated on purpose, use Help \u203a Relocate F1-2000 exe to accept it.");
        state_ = before == State::watching ? State::watching : State::idle;
        return;
    }
    if (!check.note.empty()) log(check.note);
    log("F12000.exe checked - passed");
    if (system_.game_running()) {
        // Started from an earlier opening of this window and still running: watch for its
        // replays; a second game would write its own.
        log("F1 2000 is already running - watching for its replays");
        game_started_ = true;
        window_.set_start_enabled(false);
    } else {
        // The game runs with its own folder as current folder; this program's stays as it is.
        const GameStart started = system_.start_game(check.exe, check.exe.parent_path());
        if (!started.note.empty()) log(started.note);
        if (started.started) {
            game_started_ = true;
            window_.set_start_enabled(false);
        }
    }
    // The pause runs window events, so the window may close during it, and watching then does not
    // start.
    give_a_bit_of_a_pause();
    if (closed_) return;
    start_watching();
    window_.show_hourglass();
}

void ReplayWatcher::start_watching() {
    const auto now = system_.now();
    log(time_date_line(now));
    log("hunting ....");
    window_.select_last_log_line();
    // From now on a file counts as new only when it is modified at least two whole seconds after
    // this.
    watch_start = whole_seconds(now);
    // What the verdict will read from the players' files, as it stands before the run.
    players_.take(setup_.flags->f1_2000_dir, setup_.resolver);
    state_ = State::watching;
    window_.set_timer_enabled(true);
}

void ReplayWatcher::follow_the_game() {
    // Reports only the end of a game this window started, and clearing game_started_ keeps it from
    // being reported twice.
    if (!game_started_ || system_.game_running()) return;
    game_started_ = false;
    window_.set_start_enabled(true);
    log("F1 2000 has ended");
}

void ReplayWatcher::log_ignored(const std::vector<std::string>& names) {
    // One line however many arrive at once: a flood of files cannot flood the log.
    if (names.size() == 1)
        log("Ignored new file " + names.front() + " - not a replay (no .VCR or .vcr in its name)");
    else if (names.size() > 1)
        log("Ignored " + std::to_string(names.size()) +
            " new files that are not replays (no .VCR or .vcr in their names)");
}

void ReplayWatcher::timer_tick() {
    // A tick that arrives while a replay is handled, after close, or outside watching is dropped.
    if (handling_ || closed_ || state_ != State::watching) return;
    follow_the_game();
    // The dots cycle from 1 to 10.
    dot_count = dot_count + 1;
    if (dot_count > 10) dot_count = 1;
    window_.set_progress("searching for replays " + std::string(static_cast<std::size_t>(dot_count), '.'));

    // For example, "<dir>replay\*.*" gives "<dir>replay\"; with no backslash, npos + 1 is 0 and
    // the folder text is empty.
    const std::string folder_text = watch_pattern.substr(0, watch_pattern.find_last_of('\\') + 1);
    found_file.clear();
    const auto folder = setup_.resolver.resolve(folder_text);
    if (!folder) return;
    std::vector<fs::path> files;
    std::error_code ec;
    // symlink_status does not follow links, so a symbolic link is never taken for a replay; an
    // error ends the scan quietly.
    for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (it->symlink_status(type_ec).type() == fs::file_type::regular) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());

    std::vector<std::string> ignored_now;
    for (const fs::path& file : files) {
        const auto modified = modified_seconds(file);
        // New: written 2 or more whole seconds after watching (re)started.
        if (modified && *modified - watch_start > 1) {
            const std::string name = file.filename().string();
            if (const auto kept = kept_copy_name(name)) {
                // The ignored names gathered so far are logged before the replay's own lines.
                log_ignored(ignored_now);
                ignored_now.clear();
                found_file = file.string();
                // The timer stays off while the replay is handled; start_watching turns it on
                // again.
                window_.set_timer_enabled(false);
                handle_replay(file, *kept);
                if (closed_) return;
            } else if (ignored_.emplace(name, *modified).second) {
                ignored_now.push_back(file.string());
            }
        }
        window_.process_events();
        if (closed_) return;
    }
    log_ignored(ignored_now);
}

void ReplayWatcher::handle_replay(const fs::path& replay, const std::string& kept_name) {
    handling_ = true;
    state_ = State::found;
    if (setup_.fingerprint) setup_.fingerprint->record_all(setup_.flags->f1_2000_dir);

    const auto found_at = system_.now();
    log(time_date_line(found_at));
    log("Found new File ..." + found_file);

    // The file found, held from now on: the copy comes from it, whatever takes its name later.
    const HeldFile held(replay);
    if (!held.ok()) {
        refuse(check_unreadable, "the replay " + replay.string() + " cannot be read: " + held.error());
    } else {
        log("waiting for file closure ...");
        // This is false only when the window closed: nothing more is logged and watching does not
        // restart.
        if (!wait_for_closure(replay, found_at)) {
            handling_ = false;
            return;
        }
        log("... File closed");
        window_.select_last_log_line();

        // Whole seconds between finding and closure, truncated: 29.9 s is too short.
        if (std::chrono::duration_cast<std::chrono::seconds>(system_.now() - found_at) < shortest_recording) {
            state_ = State::rejected;
            log("REPLAY NOT ACCEPTED - FAILED CHECK " + std::string(check_too_short));
        } else if (!held.still_named_by(replay)) {
            refuse(check_replaced, "the replay " + replay.string() +
                                       " is no longer the file found and held (another file took its name,"
                                       " or it was removed)");
        } else {
            load_held_replay(held, replay, replay.parent_path() / kept_name);
        }
    }

    // Every outcome ends here. The kept copy was written before start_watching stamps the new
    // watch_start, so it does not count as new.
    state_ = State::pause;
    give_a_bit_of_a_pause();
    handling_ = false;
    if (closed_) return;
    start_watching();
}

bool ReplayWatcher::wait_for_closure(const fs::path& replay, std::chrono::system_clock::time_point found_at) {
    state_ = State::waiting_for_closure;
    const std::string waiting = "waiting for the game to close " + replay.filename().string() + " ";
    const auto show_waiting = [&] {
        const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(system_.now() - found_at);
        window_.set_progress(waiting + elapsed_text(elapsed));
    };
    show_waiting();
    // Polls every closure_retest while window events run; follow_the_game re-enables Start if the
    // game ends during the wait.
    while (system_.is_file_open(replay)) {
        window_.wait_while_events_run(setup_.closure_retest);
        if (closed_) return false;
        show_waiting();
        follow_the_game();
    }
    return true;
}

void ReplayWatcher::refuse(std::string_view check, const std::string& why) {
    state_ = State::rejected;
    log("REPLAY NOT ACCEPTED - FAILED CHECK " + std::string(check));
    log(why);
}

void ReplayWatcher::load_held_replay(const HeldFile& held, const fs::path& replay,
                                     const fs::path& kept_copy) {
    ProgramFlags& flags = *setup_.flags;
    // The working copy is removed after the load, whatever the outcome.
    const fs::path working_copy = setup_.work_dir / "temp.VCR";
    state_ = State::loading;
    // The flag is set only around the load and is cleared again in every case.
    flags.hotlap_client_active = true;
    log("Checking Vehicle parameters ...");
    log("Uploading Telemetry data ...");
    // Both copies come from this single read of the held descriptor, so they carry the same bytes.
    const FileBytes bytes = held.read_all();
    // Each step runs only when every earlier one succeeded, so the first failure is the one
    // logged.
    std::optional<std::string> failure;
    if (!bytes.ok()) failure = "cannot read " + replay.string() + ": " + bytes.error;
    if (!failure) failure = write_copy(bytes, kept_copy);
    if (!failure) failure = write_copy(bytes, working_copy);
    if (!failure) {
        const auto to_log = [this](const std::string& line) { log(line); };
        // The validation is given the snapshot taken when watching started, along with the
        // templates, the work folder and the accepted sums.
        PlayerSetupValidation validation({setup_.templates_dir, setup_.work_dir, setup_.resolver,
                                          setup_.fingerprint, to_log, &players_, to_log,
                                          setup_.accepted_sums});
        if (setup_.load_replay)
            failure = setup_.load_replay(working_copy.string(), validation);
        else
            failure = "no loading path";
        if (failure) failure = "replay not loaded: " + *failure;
    }
    std::error_code ec;
    // Errors are ignored here, so a working copy that was never written is not a failure.
    fs::remove(working_copy, ec);
    log(failure ? "ERROR - " + *failure : "...Complete");
    flags.hotlap_client_active = false;
}

void ReplayWatcher::give_a_bit_of_a_pause() {
    window_.wait_while_events_run(setup_.pause_length);
}

void ReplayWatcher::window_unload() {
    // The loops and waits test closed_ after each pass of window events and give up when it is
    // set.
    closed_ = true;
    state_ = State::closed;
    window_.set_timer_enabled(false);
}

} // namespace tarvex
