/*
 * Builds a circuit's outline as named objects made of straight world x/z segments, and writes them
 * as text. build_outline samples CircuitGeometry::point at lateral offsets along arc length to lay
 * the road edges, the start line and grid boxes, the pit lane, kerbs, gravel, tyre barriers and
 * walls. find_corners supplies the corner spans used for kerbs and run-off, and pit_lane_of
 * supplies the pit geometry. outline_text then writes the objects in order: for each, its name
 * line, one line of four numbers per segment, and the -9 record that ends it.
 */
#include "outline_builder.h"
#include "c_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace tarvex::tools {

namespace {

using Offset = std::function<double(double)>;

// Segments along the circuit from s0 to s1 (s0 < s1, any values; they wrap) at lateral offset n(s).
void add_polyline(OutlineObject& object, const CircuitGeometry& c, double s0, double s1, double step,
                  const Offset& n) {
    // The segment count is the span divided by step, rounded up, and at least one, so an empty or
    // reversed span still gives one segment. Example: s0 = 0, s1 = 10, step 4 gives ceil(2.5) = 3
    // segments of 3.33 m each.
    const int count = std::max(1, static_cast<int>(std::ceil((s1 - s0) / step)));
    Vec2 prev = c.point(s0, n(s0));
    for (int k = 1; k <= count; ++k) {
        // Each position is interpolated from s0 to s1 rather than stepped by step, so the last
        // point lands exactly on s1.
        const double s = s0 + (s1 - s0) * k / count;
        const Vec2 p = c.point(s, n(s));
        // Each segment starts where the previous one ended, so the polyline has no gaps.
        object.segments.push_back({prev.x, prev.z, p.x, p.z});
        prev = p;
    }
}

void add_segment(OutlineObject& object, Vec2 a, Vec2 b) { object.segments.push_back({a.x, a.z, b.x, b.z}); }

// The edge on side (+1 left, -1 right) of the road at s.
double edge(const CircuitGeometry& c, int side, double s) { return side > 0 ? c.width_left(s) : c.width_right(s); }

// s_from and s_to bound the sharp stretch, apex is the arc length of the tightest sample, and
// radius is 1/|curvature| at that sample.
struct Corner {
    double s_from, s_to, apex, radius;
    int inside; // +1: turning left (inside on the left)
};

std::vector<Corner> find_corners(const CircuitGeometry& c) {
    std::vector<Corner> corners;
    const double step = 2.5;
    bool in = false;
    Corner current{};
    double best = 0;
    for (double s = 0; s < c.length(); s += step) {
        const double k = c.curvature(s, 10);
        // A sample counts as sharp when its radius is under 180 m, that is when |k| > 1/180.
        const bool sharp = std::fabs(k) > 1.0 / 180;
        const int side = k > 0 ? 1 : -1;
        // A new corner opens on entering a sharp stretch, or when the turning side flips while
        // still sharp, as in an S-bend; the corner that was open is stored first.
        if (sharp && (!in || side != current.inside)) {
            if (in) corners.push_back(current);
            current = {s, s, s, 1 / std::fabs(k), side};
            best = std::fabs(k);
            in = true;
        } else if (sharp) {
            current.s_to = s;
            // apex and radius follow the largest |k| seen, so they mark the tightest point of the
            // corner.
            if (std::fabs(k) > best) best = std::fabs(k), current.apex = s, current.radius = 1 / best;
        } else if (in) {
            corners.push_back(current);
            in = false;
        }
    }
    // A corner still open when the scan reaches the lap length is closed here and is not joined to
    // one that starts at s = 0.
    if (in) corners.push_back(current);
    // Merge neighbours turning the same way with only a short gap between them.
    std::vector<Corner> merged;
    for (const Corner& corner : corners) {
        // Example: a left-hander ending at 200 m followed by another left starting at 210 m leaves
        // a 10 m gap, so the two merge and keep the smaller radius with its apex.
        if (!merged.empty() && merged.back().inside == corner.inside && corner.s_from - merged.back().s_to < 15) {
            Corner& last = merged.back();
            last.s_to = corner.s_to;
            if (corner.radius < last.radius) last.radius = corner.radius, last.apex = corner.apex;
        } else {
            merged.push_back(corner);
        }
    }
    // Spans under 7 m are dropped: with 2.5 m sampling these are corners seen at three samples or
    // fewer.
    merged.erase(std::remove_if(merged.begin(), merged.end(), [](const Corner& k) { return k.s_to - k.s_from < 7; }),
                 merged.end());
    return merged;
}

bool near_pits(const PitLane& pit, const CircuitGeometry& c, double s, double margin) {
    const double w = c.wrap(s);
    // Maps the wrapped s into the range -len/2 to len/2, so points just before the line compare as
    // negative. Example: lap 5000 m, w = 4900 gives rel = -100.
    const double rel = w > c.length() / 2 ? w - c.length() : w;
    return rel > pit.entry_s - margin && rel < pit.exit_s + margin;
}

std::string number(double v) {
    const CNumbers c_numbers;
    char buffer[32];
    // Two decimals keep every coordinate on a 0.01 grid, so "-9.00" is the only text that can
    // equal the -9 marker.
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string text = buffer;
    // A first or third number of -9 marks a record the reader skips: never write one by accident.
    if (text == "-9.00") text = "-9.01";
    // Small negatives such as -0.004 print as "-0.00" and are written as "0.00" instead.
    if (text == "-0.00") text = "0.00";
    return text;
}

} // namespace

bool is_street_circuit(const std::string& stem) { return stem == "mnca" || stem == "melb" || stem == "mtra"; }

std::vector<OutlineObject> build_outline(const CircuitGeometry& c) {
    const PitLane pit = pit_lane_of(c);
    const double len = c.length();
    // The step is at least 4 m and grows on long laps so that a full edge has at most about 1500
    // segments. Example: a 9000 m lap gives a 6 m step.
    const double step = std::max(4.0, len / 1500);
    std::vector<OutlineObject> objects;

    // Road edges, the full lap each.
    OutlineObject left{"rd1a", {}}, right{"rd1b", {}};
    // Positive offsets lie to the left, so the right edge uses the negated right width.
    add_polyline(left, c, 0, len, step, [&](double s) { return c.width_left(s); });
    add_polyline(right, c, 0, len, step, [&](double s) { return -c.width_right(s); });
    objects.push_back(std::move(left));
    objects.push_back(std::move(right));

    // Start/finish line across the road and the 22 grid boxes behind it.
    OutlineObject track{"trak", {}};
    // The start/finish line runs from the right edge to the left edge at s = 0.
    add_segment(track, c.point(0, -c.width_right(0)), c.point(0, c.width_left(0)));
    for (int k = 0; k < 22; ++k) {
        const GridSlot slot = grid_slot(c, k);
        // Each box has a 2.4 m front bar 1.5 m ahead of the slot and two sides reaching back to
        // 0.5 m behind it; it is drawn with three segments and left open at the back.
        const Vec2 a = c.point(slot.s + 1.5, slot.n - 1.2), b = c.point(slot.s + 1.5, slot.n + 1.2);
        const Vec2 a2 = c.point(slot.s - 0.5, slot.n - 1.2), b2 = c.point(slot.s - 0.5, slot.n + 1.2);
        add_segment(track, a, b);
        add_segment(track, a, a2);
        add_segment(track, b, b2);
    }
    objects.push_back(std::move(track));

    // Pit lane: entry road, lane and exit road (both edges), the garage line and the box dividers.
    OutlineObject lane{"xrd1", {}};
    const int side = pit.side;
    // The outer edge of the pit road runs the whole span from entry to exit.
    add_polyline(lane, c, pit.entry_s, pit.exit_s, 4,
                 [&](double s) { return pit_road_offset(c, pit, s) + side * pit.half_width; });
    // The inner edge stops 35 m short of each end, which leaves the lane open where it meets the
    // road.
    const double inner_from = pit.entry_s + 35, inner_to = pit.exit_s - 35;
    add_polyline(lane, c, inner_from, inner_to, 4,
                 [&](double s) { return pit_road_offset(c, pit, s) - side * pit.half_width; });
    // The garage line lies 7 m beyond the lane's outer edge, on the pit side.
    const double garage = pit.lane_n + side * (pit.half_width + 7);
    add_polyline(lane, c, pit.box_first_s - 12, pit.box_last_s + 12, 4, [&](double) { return garage; });
    const int boxes = 11;
    // The 12 dividers split the span from box_first_s - 6 to box_last_s + 6 into 11 equal boxes.
    // Example: boxes from 100 to 320 give a span of 94 to 326, about 21.1 m per box.
    for (int b = 0; b <= boxes; ++b) {
        const double s = pit.box_first_s - 6 + (pit.box_last_s - pit.box_first_s + 12) * b / boxes;
        add_segment(lane, c.point(s, pit.lane_n + side * pit.half_width), c.point(s, garage));
    }
    objects.push_back(std::move(lane));

    // Kerbs on the inside of every corner; gravel and tyre barriers outside the tighter ones.
    OutlineObject kerbs{"kerb", {}}, gravel{"grvl", {}}, tyres{"tyre", {}};
    const bool street = is_street_circuit(c.stem);
    for (const Corner& k : find_corners(c)) {
        // The kerb covers at most 45 m on each side of the apex and never goes past the ends of
        // the corner.
        const double from = std::max(k.s_from, k.apex - 45), to = std::min(k.s_to, k.apex + 45);
        const int in = k.inside;
        add_polyline(kerbs, c, from, to, 2.5, [&](double s) { return in * edge(c, in, s); });
        // The second line lies 1.2 m inside the road edge, and the two end caps below close each
        // kerb into a strip.
        add_polyline(kerbs, c, from, to, 2.5, [&](double s) { return in * (edge(c, in, s) - 1.2); });
        add_segment(kerbs, c.point(from, in * edge(c, in, from)), c.point(from, in * (edge(c, in, from) - 1.2)));
        add_segment(kerbs, c.point(to, in * edge(c, in, to)), c.point(to, in * (edge(c, in, to) - 1.2)));

        const int out = -in;
        // Street circuits and corners wider than 130 m radius get no gravel or tyres; their kerbs
        // were already added above.
        if (street || k.radius > 130) continue;
        const double g_from = k.s_from - 15, g_to = k.s_to + 40;
        // Run-off is skipped when the outside of the corner faces the pits and either of its ends
        // lies within 30 m of the pit lane span.
        if (out == pit.side && (near_pits(pit, c, g_from, 30) || near_pits(pit, c, g_to, 30))) continue;
        // Example: radius 60 m gives a depth of 20 m; radius 130 m gives 9.2, raised to 10; radius
        // 30 m gives 40, cut to 28.
        const double depth = std::clamp(1200 / k.radius, 10.0, 28.0);
        auto bulge = [&](double s) {
            const double u = std::clamp((s - g_from) / (g_to - g_from), 0.0, 1.0);
            // The bulge is 0 at both ends of the run-off and 1 at its middle; the square root
            // flattens the top so the trap stays deep for longer.
            return std::sqrt(std::sin(3.14159265 * u));
        };
        // The gravel runs from 3 m outside the road edge out to the bulge. The tyre line lies 3 m
        // further out and is 5 m shorter at each end.
        add_polyline(gravel, c, g_from, g_to, 4, [&](double s) { return out * (edge(c, out, s) + 3); });
        add_polyline(gravel, c, g_from, g_to, 4,
                     [&](double s) { return out * (edge(c, out, s) + 3 + depth * bulge(s)); });
        add_polyline(tyres, c, g_from + 5, g_to - 5, 4,
                     [&](double s) { return out * (edge(c, out, s) + 6 + depth * bulge(s)); });
    }
    objects.push_back(std::move(kerbs));
    // Kerbs are always pushed, even when empty, but gravel and tyres are pushed only when they
    // hold segments.
    if (!gravel.segments.empty()) objects.push_back(std::move(gravel));
    if (!tyres.segments.empty()) objects.push_back(std::move(tyres));

    // Walls: the pit wall, the garages' back wall, the wall across the straight from the pits,
    // and on street circuits walls along both sides of the whole lap.
    OutlineObject walls{"wall", {}};
    // The pit wall stands halfway between the road edge and the lane's near edge, and at least 0.5
    // m off the road. Example: road edge 6 m and lane edge 14 m put the wall at 10 m.
    add_polyline(walls, c, inner_from + 10, inner_to - 10, 4, [&](double s) {
        const double road_edge = edge(c, side, s);
        const double lane_inner = std::fabs(pit_road_offset(c, pit, s)) - pit.half_width;
        return side * (road_edge + std::max(0.5, (lane_inner - road_edge) / 2));
    });
    // The garages' back wall lies 12 m behind the garage line and reaches 8 m further at each end
    // than the garage line does.
    add_polyline(walls, c, pit.box_first_s - 20, pit.box_last_s + 20, 4,
                 [&](double) { return garage + side * 12; });
    if (street) {
        // On the pit side the street wall runs from the pit exit round to the entry on the next
        // lap, leaving out the pit stretch, where the pit wall stands.
        add_polyline(walls, c, pit.exit_s, pit.entry_s + len, step,
                     [&](double s) { return side * (edge(c, side, s) + 1.5); });
        add_polyline(walls, c, 0, len, step, [&](double s) { return -side * (edge(c, -side, s) + 1.5); });
    } else {
        // Off street circuits only the stretch opposite the pits gets a wall, 8 m beyond the far
        // road edge.
        add_polyline(walls, c, pit.entry_s, pit.exit_s, 5, [&](double s) { return -side * (edge(c, -side, s) + 8); });
    }
    objects.push_back(std::move(walls));
    return objects;
}

std::size_t outline_record_count(const std::vector<OutlineObject>& objects) {
    std::size_t count = 0;
    // The count includes each object's name line but not its -9 terminator.
    for (const OutlineObject& o : objects) count += 1 + o.segments.size();
    return count;
}

std::string outline_text(const std::vector<OutlineObject>& objects) {
    std::string out;
    for (const OutlineObject& o : objects) {
        out += o.name + "\r\n";
        for (const auto& seg : o.segments)
            out += number(seg[0]) + "," + number(seg[1]) + "," + number(seg[2]) + "," + number(seg[3]) + "\r\n";
        // This record ends the object; number() never writes this value for a coordinate.
        out += "-9,-9,-9,-9\r\n";
    }
    return out;
}

} // namespace tarvex::tools
