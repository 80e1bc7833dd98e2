#pragma once
// The seventeen circuits the program knows. A replay or hotlap names its circuit by a four-letter
// code somewhere in its first header string; codes are tried in table order, first match wins.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex {

class RaceData;

struct Circuit {
    std::string_view code;
    std::string_view name;
    std::string_view stem;
    double x1, z1, x2, z2; // start/finish line end points in the x/z plane
};

const std::array<Circuit, 17>& circuit_table();

// The circuit whose code occurs in the (already upper-cased) header, or nullptr.
const Circuit* find_circuit(std::string_view upper_header);

// Stores the upper-cased header in track_header and returns the circuit name, or nothing when
// no known code occurs (the caller refuses the file with unknown_track_message).
std::optional<std::string> get_track_name(RaceData& race, std::string_view header);

// Stores the upper-cased header in track_header and sets the start/finish line and track_stem.
// Returns false (changing only track_header) when no known code occurs.
bool set_track_data(RaceData& race, std::string_view header);

// "ERROR - UNKNOWN TRACK - " followed by the upper-cased header.
std::string unknown_track_message(std::string_view header);

} // namespace tarvex
