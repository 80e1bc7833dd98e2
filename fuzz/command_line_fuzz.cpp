// The program's command line: arguments separated by NUL bytes in the input.

#include "fuzz_support.h"

#include "app/command_line.h"

#include <string>
#include <vector>

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // args starts with one empty string, so bytes before the first NUL form the first argument and
    // each NUL opens another. For example, "a\0b" gives {"a","b"}, and empty input gives {""}.
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back() += static_cast<char>(data[i]);
    }
    const ProgramOptions options = parse_program_options(args);
    FUZZ_CHECK(options.arguments.size() <= args.size());
    // Options with an error stop here, so only accepted arguments reach command_line_actions.
    if (!options.error.empty()) return 0;
    const std::vector<CommandAction> actions = command_line_actions(options.arguments);
    for (const CommandAction& action : actions) {
        // The checks require a path only on load and import actions, and no longer than the input.
        const bool file = action.kind == CommandAction::Kind::load_replay ||
                          action.kind == CommandAction::Kind::import_hotlap;
        FUZZ_CHECK(file || action.path.empty());
        FUZZ_CHECK(action.path.size() <= size);
    }
    return 0;
}
