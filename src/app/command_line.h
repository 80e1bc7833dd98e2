#pragma once
// The program's command line: options first (--help, --version, --screenshot FILE.png), then the
// arguments, each a replay or hotlap path or one of the words that open the secure hotlap client.

#include <optional>
#include <string>
#include <vector>

namespace tarvex {

struct ProgramOptions {
    bool help = false;
    bool version = false;
    std::string screenshot;             // --screenshot FILE.png: render the window into FILE.png
    std::optional<double> race_time;    // --race-time T: open the race playback paused at T seconds
    std::vector<std::string> arguments; // everything after the options
    std::string error;                  // a usage error; empty when the options are good
};

// args: the command line without the program name. Options end at the first argument that is not
// one of them ("--" also ends them); an unknown "--" option is a usage error. Single-dash words
// such as "-hotlap_mode" are arguments.
ProgramOptions parse_program_options(const std::vector<std::string>& args);

// The --help text.
std::string usage_text();
// "tarvex 1.2.3".
std::string version_text();

struct CommandAction {
    enum class Kind { load_replay, import_hotlap, vcrsniff, hotlap_mode };
    Kind kind;
    std::string path; // for load_replay and import_hotlap
    bool operator==(const CommandAction&) const = default;
};

// Arguments are native (UTF-8) paths and words.
// What the arguments ask for, in order: every file argument in the order given (a ".vcr" loads a
// replay, a ".lap" imports a hotlap, whichever of the two comes last in the argument decides;
// double quotes and surrounding blanks are removed), then "vcrsniff", then "-hotlap_mode" when an
// argument contains that word (exact case). A "keycode=" word (any case) is dropped up to the
// first blank after it.
std::vector<CommandAction> command_line_actions(const std::vector<std::string>& arguments);

} // namespace tarvex
