#pragma once
// Builds the circuits' geometry in the game's frame from real centrelines (the TUMFTM
// racetrack-database, OpenStreetMap-derived, LGPL-3.0) and, for the circuits it lacks or only has
// in another layout, from outlines laid out by hand. Used by tarvex-make-tracks only; the tools
// library reads the result from tools/circuits/<stem>.csv.

#include "circuit_geometry.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvex::tools {

// A centreline in a source frame: metres, x east, y north, closed, in the direction of travel,
// first point on the start/finish line.
struct SourceTrack {
    std::vector<Vec2> centre;       // (east, north) in Vec2::x, Vec2::z
    std::vector<double> w_left, w_right;
    std::vector<Vec2> race_line;    // optimised racing line, empty when the track has none
    std::string source;             // attribution text
};

// How every circuit is made: which database file, or laid out by hand.
struct LayoutPlan {
    std::string stem;
    std::string database_name;      // "Spa" for tracks/Spa.csv; empty for hand-laid circuits
    double relief = 10;             // peak-to-peak height differences of the lap, metres
};
const std::vector<LayoutPlan>& layout_plans();

// Reads tracks/<name>.csv and racelines/<name>.csv below the database folder.
std::optional<SourceTrack> read_database_track(const std::filesystem::path& database, const std::string& name,
                                               std::string* error);

// The hand-laid circuits: "imol", "mgca", "mnca", "indy" (the road course) and "hcka" (the long
// circuit of 2000 through the forest).
std::optional<SourceTrack> hand_laid_track(const std::string& stem);

// Places a source track in the game frame of its circuit: resampled every few metres, rotated
// (by the smaller of the two possible turns) and moved so its first point lies half-way along
// the start/finish line with the direction of travel at right angles to it; racing line and
// heights added.
CircuitGeometry place_track(const std::string& stem, const SourceTrack& track, double relief);

// Checks that lap analysis can find the circuit's laps: no other part of the track (or pit lane)
// comes near the start/finish line, and the pit lane fits. Gives the problems found.
std::vector<std::string> check_track(const CircuitGeometry& circuit);

} // namespace tarvex::tools
