#pragma once
// The program's version as the window shows it.

#include <string>

namespace tarvex {

struct ProgramVersion {
    int major, minor, revision;
};
ProgramVersion program_version();

// "Tarvex for F1-2000 - <notice> (v1.81)": major and minor only.
std::string main_caption(const ProgramVersion& version = program_version());
// The About box's version line: "version:1.81.22".
std::string version_line(const ProgramVersion& version = program_version());

} // namespace tarvex
