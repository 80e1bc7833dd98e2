#pragma once
// Generates replays in the game's layout from simulated cars on the real circuits, each with its
// ground truth: the true moments every car's continuous path crossed the start/finish line and,
// in the terms lap analysis uses, every car's laps, pit laps and fastest lap.
//
// Terms of the truth (they are the lap analysis' rules): the replay clock starts at 0 with every
// car's first sample; lap 1 runs from time 0; a crossing ends a lap when it comes more than 45 s
// after the last counted crossing (or the first sample); a lap during which the car stood in the
// pits (the replay then holds invalid positions, x at or below -99999) is a pit lap and never the
// fastest. The generator keeps every crossing well away from the 45 s limit and every invalid
// span well away from a crossing, so the truth does not depend on where samples fall.
//
// Output is deterministic for a given spec (seed included).

#include "driven_frame.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarvex::tools {

enum class ReplayKind {
    hotlap, // one car: out lap from the pits, flying laps, in lap back to the pits
    race,   // standing start from the grid, pit stops, retirements, chequered flag
};

struct ReplaySpec {
    std::string circuit = "monz";   // stem
    ReplayKind kind = ReplayKind::race;
    int cars = 10;                  // race: 1..22
    int laps = 5;                   // race distance; hotlap: flying laps
    std::uint64_t seed = 1;
    double sample_interval = 0;     // seconds between samples; 0 lets the seed choose (0.05..0.15)
    std::size_t target_samples = 0; // when set: the interval that gives about this many per car
    std::string player;             // a player driving (with "*"): the hotlap's driver, or one car
                                    // of a race; empty: the first stand-in player for hotlaps
    int pit_stops = -1;             // race: stops per car; -1: by race length
    int retirements = -1;           // race: cars that retire; -1: by chance
    bool jitter = true;             // frame times vary slightly around the interval
    // Where the cars drive: their x/z positions go through frame, and the header names
    // header_circuit (empty: circuit). The frame must carry the circuit's start/finish line onto the
    // named circuit's line (line_placement, carry_onto), so every crossing and the truth stay.
    DrivenFrame frame;
    std::string header_circuit;
};

struct LapTruth {
    int lap = 0;
    double end_time = 0; // the crossing that ends the lap
    double time = 0;     // end_time minus the previous lap's end (0 for lap 1)
    bool pit = false;
};

struct CarTruth {
    int slot = 0;                    // car number within the replay, 1..N
    std::string car_name;            // as the reader builds it: driver, " - ", "#n team"
    std::string vehicle_file;
    std::size_t samples = 0;
    std::vector<double> crossings;   // every true crossing while the car was recorded
    std::vector<LapTruth> laps;
    int best_lap = 0;                // 0: no valid lap
    double best_lap_time = 99999;
    std::vector<std::pair<double, double>> invalid; // spans with invalid positions
    bool retired = false;
};

struct ReplayTruth {
    std::string circuit;
    std::string track_header;
    std::string ai_file;
    std::string kind;
    double sample_interval = 0;
    double duration = 0;
    std::vector<CarTruth> cars;
};

struct GeneratedReplay {
    std::vector<std::uint8_t> bytes;
    ReplayTruth truth;
};

// Builds the replay. Throws std::invalid_argument for an unknown circuit or an impossible spec.
GeneratedReplay generate_replay(const ReplaySpec& spec);

// The truth as a JSON document (times in seconds).
std::string truth_json(const ReplayTruth& truth, const std::string& replay_file);

// One large replay for benchmarks: 22 cars, about 27000 samples per car, other data between the
// samples (Monza, 26 laps).
std::vector<std::uint8_t> make_benchmark_replay(std::uint64_t seed);

// The AI line file named in replays of a circuit, relative to the game folder.
std::string ai_line_game_path(const std::string& stem);

} // namespace tarvex::tools
