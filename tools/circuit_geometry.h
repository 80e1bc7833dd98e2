#pragma once
// The seventeen circuits in the game's world frame: a closed centreline in stations a few metres
// apart, the road's half-widths, the height of the ground and the racing line as a lateral offset
// from the centreline. Station 0 lies on the circuit table's start/finish line, half-way between
// its end points, and the direction of travel there is at right angles to that line. World x and
// z are horizontal, y is height, all in metres.
//
// The geometry of each circuit is kept in tools/circuits/<stem>.csv (written by
// tarvex-make-tracks) and compiled into the tools library.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::tools {

struct Vec2 {
    double x = 0, z = 0;
};

struct Station {
    double x = 0, z = 0;    // centreline point
    double y = 0;           // ground height
    double w_left = 6;      // half-width to the left of the direction of travel
    double w_right = 6;     // half-width to the right
    double race_n = 0;      // racing line: lateral offset from the centreline, positive to the left
};

// The pit lane beside the start/finish straight, in arc lengths relative to the start/finish line
// (negative before it) and lateral offsets (positive to the left).
struct PitLane {
    int side = 1;            // +1: left of the track, -1: right
    double lane_n = 0;       // offset of the lane's driving line
    double half_width = 4;   // the lane's half-width
    double wall_n = 0;       // offset of the pit wall between track and lane
    double entry_s = 0;      // the entry road leaves the track edge here
    double limit_in_s = 0;   // from here the lane runs at full offset and under the speed limit
    double limit_out_s = 0;  // to here
    double exit_s = 0;       // the exit road joins the track edge here
    double box_first_s = 0;  // first and last pit box (boxes lie between them, 11 teams)
    double box_last_s = 0;
};

class CircuitGeometry {
public:
    std::string stem;
    std::string source;             // where the centreline came from
    std::vector<Station> stations;  // closed loop; the last station joins the first

    double length() const { return length_; }
    // Recomputes the arc lengths after the stations changed.
    void update();

    // Arc length taken modulo the lap length, in [0, length).
    double wrap(double s) const;
    // Point at arc length s (any value; wraps) and lateral offset n (positive: left).
    Vec2 point(double s, double n = 0) const;
    // Unit direction of travel at s.
    Vec2 tangent(double s) const;
    // Unit normal pointing to the left of the direction of travel.
    Vec2 left_normal(double s) const;
    double height(double s) const;
    double width_left(double s) const;
    double width_right(double s) const;
    double race_offset(double s) const;
    // Signed curvature of the centreline (positive: turning left), from points +-span apart.
    double curvature(double s, double span = 10) const;
    // +1 when the circuit runs anticlockwise seen from above with z pointing up the map, else -1.
    int turning_sense() const;

    // Arc length of the centreline point closest to (x, z), searched near hint when given.
    double project(double x, double z, std::optional<double> hint = std::nullopt) const;

private:
    struct Interp {
        std::size_t i, j;
        double f;
    };
    Interp locate(double s) const;
    // A station value interpolated at s.
    double along(double s, double Station::*field) const;
    std::vector<double> arc_; // arc length of each station
    double length_ = 0;
};

// The start/finish line of a circuit (from the circuit table): end points and length.
struct StartLine {
    double x1, z1, x2, z2;
    double length() const;
    Vec2 mid() const { return {(x1 + x2) / 2, (z1 + z2) / 2}; }
};
std::optional<StartLine> start_line_of(std::string_view stem);

// The pit lane of a circuit, derived from its geometry: on the inside of the lap, along the
// start/finish straight, crossing the start/finish line within the line's length, with the pit
// boxes far enough from the line that a car standing in its box is never near the line.
PitLane pit_lane_of(const CircuitGeometry& circuit);

// Lateral offset of the pit road's driving line at s (entry_s <= s <= exit_s): it leaves the
// track near its edge at entry_s, runs at lane_n between the speed-limit lines and joins the
// track again at exit_s.
double pit_road_offset(const CircuitGeometry& circuit, const PitLane& pit, double s);

// Grid slot k (0 = pole) behind the start/finish line: arc length (negative) and lateral offset.
struct GridSlot {
    double s, n;
};
GridSlot grid_slot(const CircuitGeometry& circuit, int k);

// The geometry text of tools/circuits/<stem>.csv and its reader.
std::string circuit_csv(const CircuitGeometry& circuit);
std::optional<CircuitGeometry> parse_circuit_csv(std::string_view stem, std::string_view text);

// The compiled-in geometry of a circuit by stem ("imol" ... "szka"); nullptr for an unknown stem.
const CircuitGeometry* circuit_geometry(std::string_view stem);

// The stems of the circuit table, in table order.
std::vector<std::string> circuit_stems();

} // namespace tarvex::tools
