#pragma once
// The circuit outline files the program ships in "tracks": objects by name, each a set of straight
// segments in world x/z, ended by the record -9,-9,-9,-9. Road-surface objects use the names the
// map draws in grey (rd1a, rd1b: the road edges; trak: start/finish line and grid; xrd1: the pit
// lane); walls, gravel, tyre barriers and kerbs are drawn in dark red.

#include "circuit_geometry.h"

#include <array>
#include <string>
#include <vector>

namespace tarvex::tools {

struct OutlineObject {
    std::string name;
    std::vector<std::array<double, 4>> segments; // x1, z1, x2, z2
};

// Whether the circuit is lined by walls on both sides (street and park circuits).
bool is_street_circuit(const std::string& stem);

std::vector<OutlineObject> build_outline(const CircuitGeometry& circuit);

// Records the reader will hold: one colour record per object plus its segments.
std::size_t outline_record_count(const std::vector<OutlineObject>& objects);

// The file text: CR LF lines, two decimals; no coordinate is ever written as -9 (the reader skips
// such a segment).
std::string outline_text(const std::vector<OutlineObject>& objects);

} // namespace tarvex::tools
