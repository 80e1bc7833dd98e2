#pragma once
// Runs tarvex-cli's entry point in the test's process and keeps what it printed.

#include "app/cli.h"

#include <sstream>
#include <string>
#include <vector>

namespace tarvex::testing {

struct CliRun {
    int status;
    std::string out, err;
};

inline CliRun cli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = run_cli(args, out, err);
    return {status, out.str(), err.str()};
}

} // namespace tarvex::testing
