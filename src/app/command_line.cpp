/*
 * Splits the program's command line into options and arguments, and turns the arguments into an
 * ordered list of actions. parse_program_options stops at the first word that is not an option,
 * and command_line_actions reads only the words that come after that point. The version text is
 * assembled at compile time from the TARVEX_VERSION_ macros.
 */
#include "app/command_line.h"

#include "platform/ansi_text.h"

#include <charconv>
#include <cmath>

namespace tarvex {

namespace {

// Two levels are needed so that the version macros expand to their numbers before # turns them
// into text; with one level the text would be the macro names.
#define TARVEX_STRINGIFY2(x) #x
#define TARVEX_STRINGIFY(x) TARVEX_STRINGIFY2(x)

// "keycode=" up to and including the first blank after it is removed; the value is not used.
std::string without_keycode(std::string argument) {
    // The added blank lets a keycode at the very end be cut up to that blank, so "a.vcr
    // keycode=XYZ" becomes "a.vcr ". The search runs on lowered text, so "KEYCODE=" is matched as
    // well.
    argument += ' ';
    const auto at = to_lower_ansi(argument).find("keycode=");
    if (at != std::string::npos) {
        const auto blank = argument.find(' ', at);
        argument.erase(at, blank - at + 1);
    }
    return argument;
}

std::string without_quotes(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '"') out += c;
    return std::string(trim_blanks(out));
}

} // namespace

ProgramOptions parse_program_options(const std::vector<std::string>& args) {
    ProgramOptions options;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--version") {
            options.version = true;
        } else if (a == "--screenshot") {
            // The next word is taken as the file name even when it starts with "--"; only a
            // missing or empty next word is refused.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                // On any error the options are returned at once, with arguments left empty.
                options.error = "--screenshot needs a file name";
                return options;
            }
            options.screenshot = args[++i];
        } else if (a.rfind("--screenshot=", 0) == 0) {
            // 13 is the length of "--screenshot=", so the rest of the word is the file name.
            options.screenshot = a.substr(13);
            if (options.screenshot.empty()) {
                options.error = "--screenshot needs a file name";
                return options;
            }
        } else if (a == "--race-time") {
            double t = 0;
            const std::string value = i + 1 < args.size() ? args[++i] : std::string();
            const char* end = value.data() + value.size();
            const auto [at, ec] = std::from_chars(value.data(), end, t); // the same under every locale
            // The whole value must parse and must be finite, so "12.5" is accepted while "12s",
            // "inf" and "nan" are refused.
            if (value.empty() || ec != std::errc() || at != end || !std::isfinite(t)) {
                options.error = "--race-time needs a time in seconds";
                return options;
            }
            options.race_time = t;
        } else if (a.rfind("--", 0) == 0) {
            options.error = "unknown option " + a;
            return options;
        } else {
            break;
        }
    }
    // Here i points just past "--" or at the first word that is not an option, so every word from
    // there on is an argument.
    options.arguments.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return options;
}

std::string usage_text() {
    return "Usage: tarvex [OPTIONS] [FILE.vcr | FILE.lap | vcrsniff | -hotlap_mode]...\n"
           "\n"
           "Tarvex for F1-2000: lap times, telemetry and track maps from F1-2000 replays.\n"
           "\n"
           "Arguments are handled in the order given: a .vcr file is loaded as a replay, a .lap\n"
           "file is imported as a hotlap. \"vcrsniff\" opens the secure hotlap client;\n"
           "\"-hotlap_mode\" opens it and starts the game at once. A \"keycode=...\" word is ignored.\n"
           "\n"
           "Options (before the arguments):\n"
           "  --help                 show this text\n"
           "  --version              show the version\n"
           "  --screenshot FILE.png  start as usual (settings, files given), render the window at\n"
           "                         its stored size into FILE.png and end without showing it; no\n"
           "                         dialog is shown and config.ini is not written. Needs no display.\n"
           "  --race-time T          open the race playback paused at T seconds (with --screenshot:\n"
           "                         the picture shows the cars on the map and the running order)\n";
}

std::string version_text() {
    return "tarvex " TARVEX_STRINGIFY(TARVEX_VERSION_MAJOR) "." TARVEX_STRINGIFY(
        TARVEX_VERSION_MINOR) "." TARVEX_STRINGIFY(TARVEX_VERSION_PATCH) "\n";
}

std::vector<CommandAction> command_line_actions(const std::vector<std::string>& arguments) {
    std::vector<CommandAction> actions;
    bool vcrsniff = false, hotlap_mode = false;
    for (const std::string& argument : arguments) {
        const std::string line = without_keycode(argument);
        const std::string low = to_lower_ansi(trim_blanks(line));
        if (low.empty()) continue;
        // rfind finds the last occurrence. In "x.lap.vcr", ".vcr" is at 5 and ".lap" at 1, so the
        // argument loads as a replay.
        const auto vcr = low.rfind(".vcr");
        const auto lap = low.rfind(".lap");
        if (vcr != std::string::npos || lap != std::string::npos) {
            const bool replay = lap == std::string::npos || (vcr != std::string::npos && vcr > lap);
            actions.push_back({replay ? CommandAction::Kind::load_replay : CommandAction::Kind::import_hotlap,
                               without_quotes(line)});
            continue;
        }
        // Only words that are not file arguments are searched here, and the case must match, so
        // "VCRSNIFF" sets nothing.
        if (line.find("vcrsniff") != std::string::npos) vcrsniff = true;
        if (line.find("-hotlap_mode") != std::string::npos) hotlap_mode = true;
    }
    // Each word adds at most one action however often it appears, and these actions come after all
    // file actions, with vcrsniff before hotlap_mode.
    if (vcrsniff) actions.push_back({CommandAction::Kind::vcrsniff, {}});
    if (hotlap_mode) actions.push_back({CommandAction::Kind::hotlap_mode, {}});
    return actions;
}

} // namespace tarvex
