#pragma once
// "tarvex-cli validate --game DIR [--templates DIR] FILE.vcr": loads a replay as the secure hotlap
// client does (the game files' fingerprint taken just before, validation on) and prints every
// car's validation text, so a driver can see before a competition why a lap would read
// "HELP:ABS" or "VEH: FAILED:[ENGINE]".

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// The usage lines of the validate command, joined into tarvex-cli's usage text.
#define TARVEX_VALIDATE_USAGE                                                                                \
    "validate    loads one replay as the secure hotlap client does (the game files' fingerprint\n"           \
    "            taken just before) and prints every car's validation text.\n"                               \
    "  --game DIR       the F1-2000 folder (with Save\\ and season00\\)\n"                                   \
    "  --templates DIR  the reference templates (default: templates beside tarvex-cli)\n"

// The templates folder beside the program: <program dir>/templates, or ../share/tarvex/templates
// beside an installed binary.
std::filesystem::path default_templates_folder();

// Runs the command with its arguments (after "validate"). Exit status: 0 the replay was loaded,
// 1 it was refused (its message goes to err), 2 a usage error.
int run_validate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tarvex
