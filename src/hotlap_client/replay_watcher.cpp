#include "hotlap_client/replay_watcher.h"

#include "hotlap_client/exe_integrity.h"
#include "platform/file_io.h"

#include <algorithm>
#include <ctime>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace tarvex {

namespace {

std::int64_t whole_seconds(std::chrono::system_clock::time_point t) {
    return std::chrono::floor<std::chrono::seconds>(t).time_since_epoch().count();
}

// Copies a file whole through a temporary name, so the target is never half written.
std::optional<std::string> copy_whole_file(const fs::path& from, const fs::path& to) {
    const FileBytes file = read_whole_file(from);
    if (!file.ok()) return "cannot read " + from.string() + ": " + file.error;
    if (auto error = write_file_atomically(
            to, std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size())))
        return "cannot copy the replay to " + to.string() + " (" + *error + ")";
    return std::nullopt;
}

} // namespace

std::optional<std::string> kept_copy_name(std::string_view file_name) {
    auto at = file_name.find(".VCR");
    if (at == std::string_view::npos) at = file_name.find(".vcr");
    if (at == std::string_view::npos) return std::nullopt;
    return std::string(file_name.substr(0, at)) + "_TX.VCR";
}

std::string time_date_line(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    const std::tm* local = std::localtime(&t);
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

std::int64_t ReplayWatcher::now_seconds() {
    return whole_seconds(system_.now());
}

void ReplayWatcher::window_load() {
    closed_ = false;
    state_ = State::idle;
    watch_pattern = setup_.flags->f1_2000_dir + "replay\\*.*";
    if (setup_.flags->hotlap_mode) {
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
    const State before = state_;
    state_ = State::starting;
    window_.process_events();
    log("please wait, checking integrity of .exe file....");
    window_.process_events();
    const ExeCheck check = check_exe_integrity(*setup_.settings, setup_.resolver, setup_.flags->f1_2000_dir);
    if (!check.passed) {
        log("ERROR - Invalid EXE file ... cannot run in secure mode");
        if (!check.note.empty()) log(check.note);
        state_ = before == State::watching ? State::watching : State::idle;
        return;
    }
    if (!check.note.empty()) log(check.note);
    log("F12000.exe checked - passed");
    // The game runs with its own folder as current folder; this program's stays as it is.
    const GameStart started = system_.start_game(check.exe, check.exe.parent_path());
    if (!started.note.empty()) log(started.note);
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
    watch_start = whole_seconds(now);
    state_ = State::watching;
    window_.set_timer_enabled(true);
}

void ReplayWatcher::timer_tick() {
    if (handling_ || closed_ || state_ != State::watching) return;
    dot_count = dot_count + 1;
    if (dot_count > 10) dot_count = 1;
    window_.set_progress("searching for replays " + std::string(static_cast<std::size_t>(dot_count), '.'));

    const std::string folder_text = watch_pattern.substr(0, watch_pattern.find_last_of('\\') + 1);
    found_file.clear();
    const auto folder = setup_.resolver.resolve(folder_text);
    if (!folder) return;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (it->symlink_status(type_ec).type() == fs::file_type::regular) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());

    for (const fs::path& file : files) {
        const auto modified = modified_seconds(file);
        // New: written 2 or more whole seconds after watching (re)started.
        if (modified && *modified - watch_start > 1) {
            const std::string name = file.filename().string();
            if (const auto kept = kept_copy_name(name)) {
                found_file = file.string();
                window_.set_timer_enabled(false);
                handle_replay(file, *kept);
                if (closed_) return;
            } else if (ignored_.emplace(name, *modified).second) {
                log("Ignored new file " + file.string() + " - not a replay (no .VCR or .vcr in its name)");
            }
        }
        window_.process_events();
        if (closed_) return;
    }
}

void ReplayWatcher::handle_replay(const fs::path& replay, const std::string& kept_name) {
    handling_ = true;
    state_ = State::found;
    ProgramFlags& flags = *setup_.flags;
    if (setup_.fingerprint) setup_.fingerprint->record_all(flags.f1_2000_dir);

    const fs::path working_copy = setup_.work_dir / "temp.VCR";
    const fs::path kept_copy = replay.parent_path() / kept_name;
    const auto found_at = system_.now();
    const std::int64_t found = whole_seconds(found_at);
    log(time_date_line(found_at));
    log("Found new File ..." + found_file);
    log("waiting for file closure ...");

    state_ = State::waiting_for_closure;
    while (system_.is_file_open(replay)) {
        window_.wait_while_events_run(setup_.closure_retest);
        if (closed_) {
            handling_ = false;
            return;
        }
    }
    log("... File closed");
    window_.select_last_log_line();

    if (now_seconds() - found < shortest_recording_seconds) {
        state_ = State::rejected;
        log("REPLAY NOT ACCEPTED - FAILED CHECK 009");
    } else {
        state_ = State::loading;
        flags.hotlap_client_active = true;
        log("Checking Vehicle parameters ...");
        log("Uploading Telemetry data ...");
        std::optional<std::string> failure = copy_whole_file(replay, kept_copy);
        if (!failure) failure = copy_whole_file(kept_copy, working_copy);
        if (!failure) {
            PlayerSetupValidation validation(
                {setup_.templates_dir, setup_.work_dir, setup_.resolver, setup_.fingerprint,
                 [this](const std::string& line) { log(line); }, setup_.accepted_sums});
            if (setup_.load_replay)
                failure = setup_.load_replay(working_copy.string(), validation);
            else
                failure = "no loading path";
            if (failure) failure = "replay not loaded: " + *failure;
        }
        std::error_code ec;
        fs::remove(working_copy, ec);
        log(failure ? "ERROR - " + *failure : "...Complete");
        flags.hotlap_client_active = false;
    }

    state_ = State::pause;
    give_a_bit_of_a_pause();
    handling_ = false;
    if (closed_) return;
    start_watching();
}

void ReplayWatcher::give_a_bit_of_a_pause() {
    window_.wait_while_events_run(setup_.pause_length);
}

void ReplayWatcher::window_unload() {
    closed_ = true;
    state_ = State::closed;
    window_.set_timer_enabled(false);
}

} // namespace tarvex
