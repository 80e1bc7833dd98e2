/*
 * Turns the build's TARVEX_VERSION_* values into a ProgramVersion and formats it two ways: major
 * and minor for the window caption, all three parts for the About line.
 */
#include "app/version_info.h"

namespace tarvex {

ProgramVersion program_version() {
    return {TARVEX_VERSION_MAJOR, TARVEX_VERSION_MINOR, TARVEX_VERSION_PATCH};
}

std::string main_caption(const ProgramVersion& v) {
    return "Tarvex for F1-2000 - replay laps and hotlaps (v" + std::to_string(v.major) + "." +
           std::to_string(v.minor) + ")";
}

std::string version_line(const ProgramVersion& v) {
    return "version:" + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
           std::to_string(v.revision);
}

} // namespace tarvex
