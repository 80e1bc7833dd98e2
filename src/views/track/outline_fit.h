#pragma once
// Which outline the map draws under the loaded cars. A shipped outline fixes where a circuit's
// start/finish line is, but the game's own frame may hold the circuit on the other side of that line
// or driven the other way. After every load the shipped outline is checked against the cars: the
// median distance of their samples (valid laps only) to the nearest road-surface segment, against
// the road's width. When it does not fit, the placements that keep the start/finish line where it
// is are tried (mirrored across the road's axis at the line, mirrored across the line's own axis,
// the half turn about the line's centre); when none fits, or no outline exists, an outline is made
// from the replay itself. Nothing is written: the choice is remade on every load.

#include "replay/race_data.h"
#include "views/track/track_outline.h"

#include <optional>
#include <string>
#include <vector>

namespace tarvex {

enum class OutlineSource {
    none,    // no outline file and too little data to make one
    shipped, // the outline file as it is
    placed,  // the outline file in another placement about the start/finish line
    replay,  // made from the loaded cars' lines
};

enum class OutlinePlacement {
    as_shipped,
    mirrored_across_road, // across the road's axis: the line through the start/finish line's centre
                          // at right angles to it (the circuit lies on the other side of the straight)
    mirrored_across_line, // across the start/finish line itself (the circuit is driven the other way)
    half_turn,            // both: half a turn about the start/finish line's centre
};

struct StartFinishLine {
    double x1 = 0, z1 = 0, x2 = 0, z2 = 0;
};

struct FitPoint {
    double x = 0, z = 0;
};

// What the map draws for the loaded circuit.
struct OutlineFit {
    OutlineSource source = OutlineSource::none;
    OutlinePlacement placement = OutlinePlacement::as_shipped;
    // Median distance in metres of the checked samples to the drawn outline's road; none when the
    // cars gave no sample to check.
    std::optional<double> median_distance;
    // The records the map draws when the source is placed or replay (shipped ones stay where they are
    // read, so an outline that fits is drawn exactly as before).
    std::vector<OutlineRecord> records;
    std::string track_stem; // the circuit this choice was made for
};

// Samples of valid laps, a few thousand at most, evenly spread over the loaded cars.
std::vector<FitPoint> fit_sample_points(const RaceData& race);

// Median distance of the points to the nearest road-surface segment of records; the distance of a
// point is counted as far_distance when no road lies nearer. Empty without points.
inline constexpr double far_distance = 50;
std::optional<double> median_road_distance(const std::vector<OutlineRecord>& records,
                                           const std::vector<FitPoint>& points,
                                           OutlinePlacement placement = OutlinePlacement::as_shipped,
                                           const StartFinishLine& line = {});

// Width of the road where it crosses the start/finish line: between the nearest road-surface
// crossings on either side of the line's centre. A usual width when the outline does not tell.
double road_width_at_line(const std::vector<OutlineRecord>& records, const StartFinishLine& line);

// Whether a median distance means the outline lies under the cars. A car on the road is never farther
// than half the road's width from its nearest edge, and cars on a wide straight run about that far;
// the limit of three quarters of the width leaves room for an outline a little off, while an outline
// in the wrong placement lies tens of metres away from most samples.
bool outline_fits(double median_distance, double road_width);

// A point or a whole outline in a placement (each placement is its own inverse).
FitPoint place_point(FitPoint p, OutlinePlacement placement, const StartFinishLine& line);
std::vector<OutlineRecord> place_outline(const std::vector<OutlineRecord>& records,
                                         OutlinePlacement placement, const StartFinishLine& line);

// An outline made from the loaded cars: the centreline follows the fastest valid lap, the road is as
// wide as the cars' lines spread around it (the main band only, so a pit lane beside the track does
// not widen it; never narrower than min_road_width nor wider than max_road_width), with the
// start/finish line across it. Empty when no car has a valid lap.
inline constexpr double min_road_width = 12;
inline constexpr double max_road_width = 40;
std::vector<OutlineRecord> outline_from_replay(const RaceData& race);

// The choice for the loaded cars, given the records of the circuit's outline file (empty when it
// is missing).
OutlineFit fit_outline(const std::vector<OutlineRecord>& shipped, const RaceData& race);

// The map's note: "outline: shipped", "outline: shipped, mirrored to fit", "outline: shipped,
// turned to fit", "outline: from this replay", or "outline: none".
std::string outline_note(const OutlineFit& fit);

// Names in tarvex-cli's JSON: "shipped", "placed", "replay", "none"; "as_shipped",
// "mirrored_across_road", "mirrored_across_line", "half_turn".
const char* outline_source_name(OutlineSource source);
const char* outline_placement_name(OutlinePlacement placement);

} // namespace tarvex
