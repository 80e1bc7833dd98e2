#pragma once
// tarvex-cli: loads replays and hotlaps through the window's loading path and prints what it
// found, or writes one lap as a hotlap file.

#include <iosfwd>
#include <string>
#include <vector>

namespace tarvex {

// Runs the command line (without the program name). Returns the exit status:
// 0 success, 1 a file was refused (the others still load), 2 a usage error.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tarvex
