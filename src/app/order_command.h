#pragma once
// "tarvex-cli order --at T [--json] FILE...": loads the files as the window does and prints the
// running order at race time T (seconds): position, car, laps, gap to the leader and interval to
// the car ahead, "PIT" and "OUT".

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

// Runs the command with its arguments (after "order"). Exit status: 0 success, 1 a file was refused
// (its message goes to err; the others still load), 2 a usage error.
int run_order(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tarvex
