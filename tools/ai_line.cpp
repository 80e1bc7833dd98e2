/*
 * Writes the text of an AI waypoint file from circuit geometry, with CRLF line ends. A header
 * gives the lap length and the racing-line waypoint count. Evenly spaced racing-line waypoints
 * (branch 0) follow, then pit-lane waypoints every 5 m from the entry road to the exit road
 * (branch 1). Each waypoint is a fixed block of "wp_" lines.
 */
#include "ai_line.h"
#include "c_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarvex::tools {

namespace {

struct Waypoint {
    double x, y, z;     // world position (y up)
    double tx, tz;      // direction of travel
    double w_left, w_right;
    double distance;    // along the lap
};

// wp_perp is the tangent turned to the right, (tz, -tx), the opposite of the geometry's left
// normal. The outer widths lie 3 m beyond the road widths.
void write_waypoint(std::string& out, const Waypoint& w, int branch) {
    char buffer[160];
    auto line = [&](const char* format, auto... values) {
        // Held for each line so decimals are written with '.' whatever locale the calling program
        // has set.
        const CNumbers c_numbers;
        std::snprintf(buffer, sizeof buffer, format, values...);
        out += buffer;
        out += "\r\n";
    };
    line("wp_pos=(%.3f,%.3f,%.3f)", w.x, w.y, w.z);
    line("wp_perp=(%.3f,0.000,%.3f)", w.tz, -w.tx);
    line("wp_normal=(0.000,1.000,0.000)");
    line("wp_vect=(%.3f,0.000,%.3f)", w.tx, w.tz);
    line("wp_width=(%.3f,%.3f,%.3f,%.3f)", w.w_left, w.w_right, w.w_left + 3, w.w_right + 3);
    line("wp_dwidth=(10.000,10.000,10.000,10.000)");
    line("wp_path=(0.000,0.000)");
    line("wp_galtdist=(%.3f)", w.distance);
    line("wp_score=(%d,%.3f)", branch, w.distance);
    line("wp_cheat=(-1.000)");
    line("wp_branchID=(%d)", branch);
}

// At least 4 m apart, otherwise a 960th of the lap. A 5000 m lap gives about 5.21 m and about 960
// waypoints; a 3000 m lap gives 4 m and 750.
double spacing_of(const CircuitGeometry& c) { return std::max(4.0, c.length() / 960); }

} // namespace

int racing_line_waypoints(const CircuitGeometry& c) {
    return static_cast<int>(std::floor(c.length() / spacing_of(c)));
}

std::string ai_line_content(const CircuitGeometry& c) {
    const double spacing = spacing_of(c);
    const int count = racing_line_waypoints(c);
    std::string out;
    out += "[Waypoint]\r\n";
    char buffer[96];
    {
        const CNumbers c_numbers;
        std::snprintf(buffer, sizeof buffer, "trk_length=%.3f\r\n", c.length());
    }
    out += buffer;
    std::snprintf(buffer, sizeof buffer, "lap_waypoints=%d\r\n", count);
    out += buffer;
    out += "pit_branch=1\r\n";
    for (int i = 0; i < count; ++i) {
        // Because count is the floor of length/spacing, every s stays within the lap.
        const double s = i * spacing;
        const double n = c.race_offset(s);
        const Vec2 p = c.point(s, n);
        const Vec2 t = c.tangent(s);
        // n is positive to the left, so the room left of the waypoint is w_left - n and to the
        // right is w_right + n. For example, n = 2 with 6 m half-widths gives 4 and 8.
        write_waypoint(out, {p.x, c.height(s), p.z, t.x, t.z, c.width_left(s) - n, c.width_right(s) + n, s}, 0);
    }
    // The pit lane: from the entry road to the exit road, behind the racing line.
    const PitLane pit = pit_lane_of(c);
    // r starts at the negative entry_s. point, tangent and height wrap it onto the lap, while the
    // written distance keeps the unwrapped value.
    for (double r = pit.entry_s; r <= pit.exit_s; r += 5) {
        const double n = pit_road_offset(c, pit, r);
        const Vec2 p = c.point(r, n);
        const Vec2 t = c.tangent(r);
        write_waypoint(out, {p.x, c.height(r), p.z, t.x, t.z, pit.half_width, pit.half_width, r}, 1);
    }
    return out;
}

} // namespace tarvex::tools
