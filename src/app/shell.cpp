#include "app/shell.h"

#include "app/app_state.h"
#include "app/main_views.h"
#include "app/main_window_port.h"
#include "app/version_info.h"
#include "hotlap_client/exe_integrity.h"
#include "platform/ansi_text.h"
#include "platform/dialogs.h"
#include "replay/loading.h"
#include "views/graph/view_options.h"
#include "views/graph/view_windows.h"

#include <cmath>
#include <filesystem>

namespace tarvex {

namespace {

constexpr int locate_attempts = 3;
constexpr double smallest_stored_side = 3500;

std::string twips_text(double twips) {
    const double rounded = std::round(twips);
    if (!(rounded > -1e9 && rounded < 1e9)) return number_to_text(0);
    return number_to_text(static_cast<long long>(rounded));
}

double setting_number(IniSettings& settings, const char* key, const char* default_text) {
    return text_to_number(settings.get_setting(key, default_text));
}

// The game's replay folder, a game-world path like the folder it lies in; empty without a game.
std::string game_replay_folder(const std::string& f1_2000_dir) {
    if (f1_2000_dir.empty()) return {};
    const char last = f1_2000_dir.back();
    return f1_2000_dir + (last == '\\' || last == '/' ? "" : "\\") + "replay\\";
}

} // namespace

StartupResult Shell::start_up(const StartupOptions& options) {
    AppState& app = p_.app;
    IniSettings& settings = app.settings;
    ProgramFlags& flags = app.program.flags;
    screenshot_ = options.screenshot;

    flags.config_file = options.config_file;
    settings.load_settings(flags.config_file);
    if (!screenshot_) p_.window.show_window();
    flags.hotlap_client_active = false;

    WindowGeometry geometry;
    geometry.left = setting_number(settings, "form.left", "3900");
    geometry.width = setting_number(settings, "form.width", "11925");
    geometry.top = setting_number(settings, "form.top", "1860");
    geometry.height = setting_number(settings, "form.height", "10035");

    p_.window.set_caption(main_caption());

    flags.f1_2000_dir = settings.get_setting("f1_2000_dir", "");
    if (flags.f1_2000_dir.empty() && !screenshot_) {
        p_.dialogs.message_box({"This is the first time this program has been run" + std::string(line_break) +
                                    "Please locate the f1-2000.exe",
                                MessageIcon::none});
        locating_first_run_ = true;
        const bool located = locate_and_store(FirstRun::yes);
        locating_first_run_ = false;
        if (!located) return StartupResult::ended;
        flags.f1_2000_dir = settings.get_setting("f1_2000_dir", "");
    }

    restore_view_options(app.view, settings);
    p_.window.show_view_options(app.view, app.keycode_menu);

    p_.window.set_geometry(geometry);
    p_.window.process_events();

    app.program.race.num_cars = 0;
    app.program.race.current_track.clear();

    const ViewSurfaces& s = p_.views.surfaces();
    set_first_view_windows(s.trackView, s.graphView, app.view); // also cursor_pos = -999

    p_.views.redraw_table();
    p_.views.redraw_graph();
    p_.views.redraw_track();

    run_actions(command_line_actions(options.arguments), !screenshot_);
    return StartupResult::running;
}

void Shell::shut_down() {
    if (shut_down_ || screenshot_) return;
    shut_down_ = true;
    // Closed (by a termination signal) while the first run still asks for the game: the program
    // ends without writing the settings, as after three failed tries.
    if (locating_first_run_) return;
    IniSettings& settings = p_.app.settings;
    if (!p_.window.is_minimised()) {
        const WindowGeometry g = p_.window.window_geometry();
        settings.set_setting("form.left", twips_text(g.left));
        if (g.width > smallest_stored_side) settings.set_setting("form.width", twips_text(g.width));
        settings.set_setting("form.top", twips_text(g.top));
        if (g.height > smallest_stored_side) settings.set_setting("form.height", twips_text(g.height));
    }
    const std::string& file = p_.app.program.flags.config_file;
    if (auto failure = settings.save_settings(file))
        p_.dialogs.message_box(
            {"The settings could not be written to " + file + std::string(line_break) + *failure,
             MessageIcon::warning});
}

std::optional<std::string> Shell::findEXEDir(FirstRun first_run) {
    // On the first run the program ends after the third failure; a relocation keeps the folder.
    const std::string final_failure =
        first_run == FirstRun::yes
            ? "Exit. Try again when you are sure !"
            : "Try again when you are sure !" + std::string(line_break) + "The game folder was not changed.";
    FileDialogRequest request;
    request.title = "Locate F1-2000.exe ...";
    // Relocating starts in the folder stored so far; the first run looks on drive C.
    const std::string& stored = p_.app.program.flags.f1_2000_dir;
    request.initial_dir = stored.empty() ? std::string("C:\\") : stored;
    request.filter = "F1-2000.exe|f1_2000.exe";
    request.filter_index = 1;
    request.hide_read_only = true;
    for (int attempts = 1;; ++attempts) {
        const auto chosen = p_.dialogs.open_file(request);
        // The windows were closed meanwhile (a termination signal): ask nothing more.
        if (shut_down_) return std::nullopt;
        if (chosen && !chosen->empty() && !(*chosen < "!")) {
            // The folder stays a native path (UTF-8 bytes as chosen). Its ASCII letters are
            // lower-cased as the stored folder always was; it is found again case-blind.
            std::string lower = *chosen;
            for (char& c : lower)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            const auto at = lower.find("f1_2000.exe");
            if (at != std::string::npos) return lower.substr(0, at);
        }
        if (attempts < locate_attempts) {
            p_.dialogs.message_box({"Please locate F1-2000.exe file", MessageIcon::warning});
            continue;
        }
        p_.dialogs.message_box({final_failure, MessageIcon::critical});
        return std::nullopt;
    }
}

bool Shell::locate_and_store(FirstRun first_run) {
    const auto dir = findEXEDir(first_run);
    if (!dir) return false;
    IniSettings& settings = p_.app.settings;
    settings.set_setting("f1_2000_dir", *dir);
    // The secure hotlap client starts only the executable located here. One that cannot be read
    // now leaves no digest of an earlier game behind: the client records it on its first check.
    if (record_exe_digest(settings, p_.app.paths, *dir)) settings.set_setting(exe_digest_key, "");
    p_.dialogs.message_box({"OK. F1_2000 install directory set to...\r" + *dir, MessageIcon::none});
    return true;
}

void Shell::MnuRelocateF12000exe_Click() {
    // Three failed tries keep the folder already stored (and the run's settings).
    if (locate_and_store()) p_.app.program.flags.f1_2000_dir = p_.app.settings.get_setting("f1_2000_dir", "");
}

void Shell::MnuReplay_Click() {
    if (p_.app.program.flags.loading) return;
    FileDialogRequest request;
    request.initial_dir = p_.app.settings.get_setting("Last_Replay", "");
    // Nothing stored yet: the game keeps its replays in its "replay" folder.
    if (request.initial_dir.empty()) request.initial_dir = game_replay_folder(p_.app.program.flags.f1_2000_dir);
    request.filter = "All Files (*.*)|*.*|vcr Files(*.vcr)|*.vcr";
    request.filter_index = 2;
    request.hide_read_only = true;
    const auto chosen = p_.dialogs.open_file(request);
    if (!chosen || chosen->empty()) return;
    p_.app.settings.set_setting("Last_Replay", directory_of(*chosen));
    load_replay(*chosen);
}

void Shell::MnuImportHotLap_Click() {
    if (p_.app.program.flags.loading) return;
    ExchangeContext context = exchange_context();
    MnuImportHotLap_command(context);
}

void Shell::MnuSitAndWait_Click() {
    if (p_.app.program.flags.loading) return;
    p_.window.open_hotlap_client(false);
}

bool Shell::load_replay(const std::string& path) {
    return read_replay_and_all(p_.app.program, native_path(path), p_.loading);
}

std::string Shell::native_path(const std::string& path) const {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return path;
    // A game-world path ("C:\replays\x.vcr" under the Wine prefix, or in another letter case).
    if (const auto found = p_.app.paths.resolve(path)) return found->string();
    return path;
}

ExchangeContext Shell::exchange_context() {
    return ExchangeContext{ModuleContext{p_.app, p_.views, p_.dialogs}, p_.loading};
}

void Shell::run_command_line(const std::vector<std::string>& arguments) {
    run_actions(command_line_actions(arguments), !screenshot_);
}

void Shell::open_dropped_files(const std::vector<std::string>& paths) {
    if (p_.app.program.flags.loading) return;
    std::vector<CommandAction> files;
    for (const std::string& path : paths)
        for (const CommandAction& action : command_line_actions({path}))
            if (action.kind == CommandAction::Kind::load_replay ||
                action.kind == CommandAction::Kind::import_hotlap)
                files.push_back(action);
    run_actions(files, false);
}

void Shell::run_actions(const std::vector<CommandAction>& actions, bool with_client) {
    p_.app.program.flags.hotlap_mode = false;
    for (const CommandAction& action : actions) {
        if (shut_down_) return;
        switch (action.kind) {
        case CommandAction::Kind::load_replay:
            load_replay(action.path);
            break;
        case CommandAction::Kind::import_hotlap: {
            ExchangeContext context = exchange_context();
            import_hotlap_file(context, native_path(action.path));
            break;
        }
        case CommandAction::Kind::vcrsniff:
            if (with_client) open_client(false);
            break;
        case CommandAction::Kind::hotlap_mode:
            if (with_client) open_client(true);
            break;
        }
    }
}

void Shell::open_client(bool hotlap_mode) {
    ProgramFlags& flags = p_.app.program.flags;
    flags.hotlap_mode = hotlap_mode;
    p_.window.show_window();
    p_.window.open_hotlap_client(hotlap_mode);
    flags.hotlap_mode = false;
}

} // namespace tarvex
