/*
 * Runs the desktop program from argv to an exit status. Options are parsed first, and help,
 * version or a usage error end the run before Qt starts. A display is then required, except that a
 * screenshot run switches Qt to offscreen rendering. After QApplication has removed its own
 * options, the arguments are parsed again, the folders are chosen and the main window starts up
 * with config.ini from the writable folder. A screenshot run saves the window as a PNG and ends;
 * otherwise Qt's event loop runs until the window closes.
 */
#include "app/program_main.h"

#include "app/command_line.h"
#include "app/main_view.h"
#include "app/program_folders.h"
#include "app/quiet_dialogs.h"
#include "app/race_playback_panel.h"
#include "app/termination_signals.h"
#include "app/window_icon.h"
#include "platform/qt/fonts.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <filesystem>
#include <iostream>

namespace tarvex {

namespace {

bool has_display() {
    // Any one of the three variables is enough. QT_QPA_PLATFORM counts as well, so a chosen
    // platform such as offscreen passes without a display server.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

std::vector<std::string> arguments_of(int argc, char** argv) {
    std::vector<std::string> args;
    // The loop starts at 1 to leave out the program's own path.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return args;
}

ProgramFolders folders_for_this_run(bool screenshot) {
    const std::filesystem::path program = QCoreApplication::applicationDirPath().toStdString();
    const std::filesystem::path user =
        (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tarvex"))
            .toStdString();
    if (!screenshot) return program_folders(program, user);
    // A screenshot run writes nothing, so it creates no folder either.
    const std::filesystem::path writable = writable_folder(program, user);
    return {folder_text(program), folder_text(find_data_folder(program)), folder_text(writable)};
}

} // namespace

int run_program(int argc, char** argv) {
    // This is called before the options are read, so it is in place for the whole run.
    catch_termination_signals();
    ProgramOptions options = parse_program_options(arguments_of(argc, argv));
    if (!options.error.empty()) {
        std::cerr << "tarvex: " << options.error << "\n\n" << usage_text();
        return 2;
    }
    if (options.help) {
        std::cout << usage_text();
        return 0;
    }
    if (options.version) {
        std::cout << version_text();
        return 0;
    }
    const bool screenshot = !options.screenshot.empty();
    // A screenshot needs no display: render offscreen unless told otherwise.
    if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // This check comes after the offscreen switch above, so a screenshot run always passes it.
    if (!has_display()) {
        std::cerr << "tarvex: no display found (DISPLAY and WAYLAND_DISPLAY are not set); "
                     "--screenshot FILE.png works without one\n";
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvex"));
    set_desktop_identity();
    install_font_substitutions();
    // Qt has taken its own options out of argv; the rest are ours.
    options = parse_program_options(arguments_of(argc, argv));
    const std::vector<std::string>& arguments = options.arguments; // native paths and words

    const ProgramFolders folders = folders_for_this_run(screenshot);
    QuietDialogs quiet(std::cerr);
    // A screenshot run gets QuietDialogs, so no dialog can wait for an answer: messages go to
    // stderr and every question is cancelled.
    MainView window(folders, screenshot ? static_cast<Dialogs*>(&quiet) : nullptr);
    // A termination signal closes every window (the hotlap client too) and so runs the shutdown.
    TerminationSignals termination([] { QApplication::closeAllWindows(); });
    const StartupOptions startup{folders.writable_dir + "config.ini", arguments, screenshot};
    // When start-up ends the run, it returns 1 before any screenshot is taken or the event loop
    // starts.
    if (window.start_up(startup) == StartupResult::ended) return 1;

    // The playback panel is opened only if the window has not already shut down during start-up.
    if (options.race_time && !window.shell().has_shut_down())
        window.race_playback().show_paused_at(*options.race_time);
    if (screenshot) {
        // With a race time, the playback panel is grabbed and placed beside the window; without
        // one, only the window is rendered.
        const QImage picture = options.race_time ? window_with_playback(window, window.race_playback())
                                                 : window.render_window();
        if (!picture.save(QString::fromStdString(options.screenshot), "PNG")) {
            std::cerr << "tarvex: cannot write " << options.screenshot << "\n";
            return 1;
        }
        return 0;
    }
    if (window.shell().has_shut_down()) return 0; // closed while start-up was still loading
    return QApplication::exec();
}

} // namespace tarvex
