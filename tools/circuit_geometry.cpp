/*
 * Evaluates a circuit's closed centreline. update turns the station loop into cumulative arc
 * lengths, and locate maps any arc length onto a station pair and a fraction. point, tangent and
 * the per-station values all interpolate through that pair, so update must run after the stations
 * change and before any query; parse_circuit_csv does this. On top of these samplers sit the
 * pit-lane layout and its road offsets, the grid slots, the CSV writer and reader, and a cache of
 * the compiled-in circuits by stem.
 */
#include "circuit_geometry.h"
#include "c_numbers.h"

#include "replay/circuits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace tarvex::tools {

// Defined in the source generated from tools/circuits/*.csv.
std::string_view embedded_circuit_csv(std::string_view stem);

namespace {

double hypot2(double x, double z) { return std::sqrt(x * x + z * z); }

} // namespace

// arc_[i] is the distance from station 0 to station i. The closing segment from the last station
// back to the first is included in length_ but in no arc_ entry.
void CircuitGeometry::update() {
    arc_.assign(stations.size(), 0);
    length_ = 0;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        arc_[i] = length_;
        const Station& a = stations[i];
        const Station& b = stations[(i + 1) % stations.size()];
        length_ += hypot2(b.x - a.x, b.z - a.z);
    }
}

// For a 1000 m lap, -30 gives 970 and 2000 gives 0. The final check catches rounding where a tiny
// negative remainder plus length_ equals length_. An empty lap gives 0.
double CircuitGeometry::wrap(double s) const {
    if (length_ <= 0) return 0;
    double w = std::fmod(s, length_);
    if (w < 0) w += length_;
    if (w >= length_) w = 0;
    return w;
}

// Needs at least one station. For the last station j wraps to 0 and the span ends at length_: with
// arc_ {0,5,10} and length 15, w = 12 gives i = 2, j = 0 and f = 0.4.
CircuitGeometry::Interp CircuitGeometry::locate(double s) const {
    const double w = wrap(s);
    // Stations lie nearly evenly: start from the proportional guess and walk to the right one.
    const std::size_t n = arc_.size();
    std::size_t i = std::min(n - 1, static_cast<std::size_t>(w / length_ * static_cast<double>(n)));
    while (i > 0 && arc_[i] > w) --i;
    while (i + 1 < n && arc_[i + 1] <= w) ++i;
    const std::size_t j = (i + 1) % stations.size();
    const double end = (j == 0) ? length_ : arc_[j];
    const double span = end - arc_[i];
    return {i, j, span > 0 ? (w - arc_[i]) / span : 0};
}

// Each station's tangent is the direction from its previous to its next station. The two are
// blended linearly and renormalised, falling back to (1,0) or the first tangent when a length is
// zero.
Vec2 CircuitGeometry::tangent(double s) const {
    const Interp at = locate(s);
    const std::size_t n = stations.size();
    // Station tangents from their neighbours, blended between the two stations.
    auto station_tangent = [&](std::size_t k) {
        const Station& p = stations[(k + n - 1) % n];
        const Station& q = stations[(k + 1) % n];
        const double len = hypot2(q.x - p.x, q.z - p.z);
        return len > 0 ? Vec2{(q.x - p.x) / len, (q.z - p.z) / len} : Vec2{1, 0};
    };
    const Vec2 a = station_tangent(at.i), b = station_tangent(at.j);
    Vec2 t{a.x + (b.x - a.x) * at.f, a.z + (b.z - a.z) * at.f};
    const double len = hypot2(t.x, t.z);
    return len > 0 ? Vec2{t.x / len, t.z / len} : a;
}

// The tangent turned a quarter turn: t = (1,0) gives (0,1).
Vec2 CircuitGeometry::left_normal(double s) const {
    const Vec2 t = tangent(s);
    return {-t.z, t.x};
}

// The offset uses the blended normal at s. n == 0 skips that second locate and tangent.
Vec2 CircuitGeometry::point(double s, double n) const {
    const Interp at = locate(s);
    const Station& a = stations[at.i];
    const Station& b = stations[at.j];
    Vec2 p{a.x + (b.x - a.x) * at.f, a.z + (b.z - a.z) * at.f};
    if (n != 0) {
        const Vec2 normal = left_normal(s);
        p.x += normal.x * n;
        p.z += normal.z * n;
    }
    return p;
}

// The pointer to member picks which Station field is blended, so one routine serves height, widths
// and racing line.
double CircuitGeometry::along(double s, double Station::*field) const {
    const Interp at = locate(s);
    const double a = stations[at.i].*field, b = stations[at.j].*field;
    return a + (b - a) * at.f;
}

double CircuitGeometry::height(double s) const { return along(s, &Station::y); }
double CircuitGeometry::width_left(double s) const { return along(s, &Station::w_left); }
double CircuitGeometry::width_right(double s) const { return along(s, &Station::w_right); }
double CircuitGeometry::race_offset(double s) const { return along(s, &Station::race_n); }

// The circumscribed-circle curvature of three samples, 2·cross/(|ab|·|bc|·|ca|), is 1/R with the
// sign of the turn; a 50 m radius gives ±0.02. Collinear or coincident samples give 0.
double CircuitGeometry::curvature(double s, double span) const {
    const Vec2 a = point(s - span), b = point(s), c = point(s + span);
    const double abx = b.x - a.x, abz = b.z - a.z, bcx = c.x - b.x, bcz = c.z - b.z;
    const double cross = abx * bcz - abz * bcx;
    const double d = hypot2(abx, abz) * hypot2(bcx, bcz) * hypot2(c.x - a.x, c.z - a.z);
    return d > 0 ? 2 * cross / d : 0;
}

// A shoelace sum, twice the signed area, is positive for an anticlockwise loop. A zero area counts
// as -1.
int CircuitGeometry::turning_sense() const {
    double area = 0;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const Station& a = stations[i];
        const Station& b = stations[(i + 1) % stations.size()];
        area += a.x * b.z - b.x * a.z;
    }
    return area > 0 ? 1 : -1;
}

// Checks every segment, or with a hint only the 60 segments centred on the hint's station (all of
// them when there are fewer). Squared distances are compared, and the result is the arc length of
// the clamped foot point.
double CircuitGeometry::project(double x, double z, std::optional<double> hint) const {
    const std::size_t n = stations.size();
    std::size_t first = 0, count = n;
    if (hint) {
        const Interp at = locate(*hint);
        const std::size_t window = std::min<std::size_t>(n, 60);
        first = (at.i + n - window / 2) % n;
        count = window;
    }
    double best = 1e300, best_s = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = (first + k) % n, j = (i + 1) % n;
        const Station& a = stations[i];
        const Station& b = stations[j];
        const double dx = b.x - a.x, dz = b.z - a.z;
        const double len2 = dx * dx + dz * dz;
        double f = len2 > 0 ? ((x - a.x) * dx + (z - a.z) * dz) / len2 : 0;
        f = std::clamp(f, 0.0, 1.0);
        const double px = a.x + dx * f - x, pz = a.z + dz * f - z;
        const double d = px * px + pz * pz;
        if (d < best) {
            best = d;
            best_s = arc_[i] + f * std::sqrt(len2);
        }
    }
    return wrap(best_s);
}

double StartLine::length() const { return hypot2(x2 - x1, z2 - z1); }

// A linear search of the circuit table. Unknown stems give nullopt.
std::optional<StartLine> start_line_of(std::string_view stem) {
    for (const Circuit& c : circuit_table())
        if (c.stem == stem) return StartLine{c.x1, c.z1, c.x2, c.z2};
    return std::nullopt;
}

std::vector<std::string> circuit_stems() {
    std::vector<std::string> stems;
    for (const Circuit& c : circuit_table()) stems.emplace_back(c.stem);
    return stems;
}

// Unknown stems fall back to a 75 m line along x. The ellipse has its foci at the line's ends and
// a semi-major axis of 0.75 L, so its half-depth across the line is L·sqrt(0.75² − 0.5²). For L =
// 75 that is about 41.9 m.
PitLane pit_lane_of(const CircuitGeometry& circuit) {
    PitLane pit;
    const StartLine line = start_line_of(circuit.stem).value_or(StartLine{-37.5, 0, 37.5, 0});
    const double half_line = line.length() / 2;
    // The sampled path of a car standing in its box must stay outside the ellipse around the line
    // that lap analysis looks for crossings in (sum of distances to the ends below 1.5 line lengths).
    const double ellipse_depth = line.length() * std::sqrt(0.75 * 0.75 - 0.25);

    // The lane goes to the left on an anticlockwise lap and to the right otherwise.
    pit.side = circuit.turning_sense();
    const double edge = pit.side > 0 ? circuit.width_left(0) : circuit.width_right(0);
    // With edge 6 and half_line 37.5, lane = max(12, min(17, 32.5)) = 17. half_width = clamp(4.25,
    // 2.5, 4) = 4, and the wall offset is 6 + (17 − 4 − 6)/2 = 9.5.
    const double lane = std::max(edge + 6.0, std::min(edge + 11.0, half_line - 5.0));
    pit.half_width = std::clamp((lane - edge - 2.5) / 2, 2.5, 4.0);
    pit.lane_n = pit.side * lane;
    pit.wall_n = pit.side * (edge + (lane - pit.half_width - edge) / 2);

    // The lane runs at full offset along the straight as far as it stays gentle; the entry and
    // exit roads lie beyond that.
    constexpr double gentle = 1.0 / 110;
    constexpr double step = 5;
    double back = 0, ahead = 0;
    while (back < 430 && std::fabs(circuit.curvature(-back - step, 6)) < gentle) back += step;
    while (ahead < 530 && std::fabs(circuit.curvature(ahead + step, 6)) < gentle) ahead += step;
    // The entry and exit roads: up to 90 m, but never through a tight corner.
    auto road = [&](double from, double direction) {
        double length = 0;
        while (length < 90 && std::fabs(circuit.curvature(from + direction * (length + step), 6)) < 1.0 / 45)
            length += step;
        return std::max(length, 25.0);
    };
    pit.limit_in_s = -back;
    pit.entry_s = -back - road(-back, -1);
    pit.limit_out_s = ahead;
    pit.exit_s = ahead + road(ahead, 1);

    // The row goes after the line when a full 120 m fits there, or when there is at least as much
    // room as before the line. Otherwise it ends clear metres before the line. Either way its
    // length is clamped to 20..120 m, with 25 m kept from the lane's ends.
    const double clear = ellipse_depth + 35; // boxes start this far from the line
    const double row = 120;                  // 11 boxes, 12 m apart
    const double room_after = pit.limit_out_s - 25 - clear;
    const double room_before = -(pit.limit_in_s + 25) - clear;
    if (room_after >= row || room_after >= room_before) {
        pit.box_first_s = clear;
        pit.box_last_s = clear + std::clamp(room_after, 20.0, row);
    } else {
        pit.box_last_s = -clear;
        pit.box_first_s = -clear - std::clamp(room_before, 20.0, row);
    }
    return pit;
}

// The offset eases with a smoothstep from 2 m inside the track edge to lane_n. Halfway between
// entry_s and limit_in_s, u = 0.5 gives exactly the midpoint of the two offsets.
double pit_road_offset(const CircuitGeometry& circuit, const PitLane& pit, double s) {
    auto smoothstep = [](double u) {
        u = std::clamp(u, 0.0, 1.0);
        return u * u * (3 - 2 * u);
    };
    auto edge_n = [&](double at) {
        return pit.side * ((pit.side > 0 ? circuit.width_left(at) : circuit.width_right(at)) - 2.0);
    };
    if (s <= pit.limit_in_s) {
        const double n0 = edge_n(pit.entry_s);
        return n0 + (pit.lane_n - n0) * smoothstep((s - pit.entry_s) / (pit.limit_in_s - pit.entry_s));
    }
    if (s >= pit.limit_out_s) {
        const double n1 = edge_n(pit.exit_s);
        return n1 + (pit.lane_n - n1) * smoothstep((pit.exit_s - s) / (pit.exit_s - pit.limit_out_s));
    }
    return pit.lane_n;
}

// Slots lie 8 m apart from 10 m behind the line, alternating sides: slot 3 is at s = -34 at 35% of
// the right half-width.
GridSlot grid_slot(const CircuitGeometry& circuit, int k) {
    const double s = -(10.0 + 8.0 * k);
    const double n = (k % 2 == 0) ? 0.35 * circuit.width_left(s) : -0.35 * circuit.width_right(s);
    return {s, n};
}

// Only the "# source: " header line is read back by parse_circuit_csv. The other header lines are
// for readers, and values are kept to two decimals.
std::string circuit_csv(const CircuitGeometry& circuit) {
    std::string out;
    char buffer[160];
    const CNumbers c_numbers;
    std::snprintf(buffer, sizeof buffer, "# %s, %.1f m, %zu stations\n", circuit.stem.c_str(), circuit.length(),
                  circuit.stations.size());
    out += buffer;
    out += "# source: " + circuit.source + "\n";
    out += "# x,z,y,w_left,w_right,race_n\n";
    for (const Station& s : circuit.stations) {
        std::snprintf(buffer, sizeof buffer, "%.2f,%.2f,%.2f,%.2f,%.2f,%.2f\n", s.x, s.z, s.y, s.w_left, s.w_right,
                      s.race_n);
        out += buffer;
    }
    return out;
}

// Any malformed data line rejects the whole text, and so does a loop of fewer than 10 stations.
// Blank and '#' lines are skipped, and CRLF endings are accepted.
std::optional<CircuitGeometry> parse_circuit_csv(std::string_view stem, std::string_view text) {
    CircuitGeometry circuit;
    circuit.stem = std::string(stem);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (line[0] == '#') {
            if (line.starts_with("# source: ")) circuit.source = std::string(line.substr(10));
            continue;
        }
        double v[6];
        std::size_t field = 0, p = 0;
        while (field < 6) {
            const std::size_t comma = std::min(line.find(',', p), line.size());
            const std::string_view part = line.substr(p, comma - p);
            const auto result = std::from_chars(part.data(), part.data() + part.size(), v[field]);
            // from_chars must consume the whole field, so spaces or other stray characters around
            // a number fail the parse.
            if (result.ec != std::errc() || result.ptr != part.data() + part.size()) return std::nullopt;
            ++field;
            p = comma + 1;
            if (comma >= line.size()) break;
        }
        // A line that ends before its sixth field fails here.
        if (field != 6) return std::nullopt;
        circuit.stations.push_back({v[0], v[1], v[2], v[3], v[4], v[5]});
    }
    if (circuit.stations.size() < 10) return std::nullopt;
    circuit.update();
    return circuit;
}

// The parsed circuits live in a function-local map for the rest of the run, and unique_ptr keeps
// the returned pointers stable as entries are added. Stems that fail are not cached and are parsed
// again on each call.
const CircuitGeometry* circuit_geometry(std::string_view stem) {
    static std::map<std::string, std::unique_ptr<CircuitGeometry>, std::less<>> cache;
    if (auto it = cache.find(stem); it != cache.end()) return it->second.get();
    const std::string_view text = embedded_circuit_csv(stem);
    if (text.empty()) return nullptr;
    auto parsed = parse_circuit_csv(stem, text);
    if (!parsed) return nullptr;
    auto [it, inserted] = cache.emplace(std::string(stem), std::make_unique<CircuitGeometry>(std::move(*parsed)));
    return it->second.get();
}

} // namespace tarvex::tools
