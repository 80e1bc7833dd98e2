#pragma once
// "tarvex-cli order --at T [--json] FILE...": loads the files as the window does and prints the
// running order at race time T (seconds): position, car, laps, gap to the leader and interval to
// the car ahead, "PIT" and "OUT".

#include "replay/program_state.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tarvex {

// The usage lines of the order command, joined into tarvex-cli's usage text.
#define TARVEX_ORDER_USAGE                                                                                   \
    "order       prints the running order at a race time: position, car, laps completed, gap\n"              \
    "            to the leader and interval to the car ahead (seconds), \"PIT\" and \"OUT\".\n"              \
    "  --at T    the race time in seconds (required)\n"                                                      \
    "  --json    print {\"time\": T, \"order\": [{\"position\", \"slot\", \"laps\", \"gap\",\n"              \
    "            \"interval\", \"state\"}]} instead (gaps null for the leader)\n"

// Loads the files in order as tarvex-cli loads them for every command; returns 1 when one was
// refused (its message written), else 0.
using LoadOrderFiles = std::function<int(ProgramState&, const std::vector<std::string>&)>;

// Runs the command with its arguments (after "order"). Exit status: 0 success, 1 a file was refused
// (its message goes to err; the others still load), 2 a usage error.
int run_order(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const LoadOrderFiles& load);

} // namespace tarvex
