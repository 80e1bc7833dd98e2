/*
 * Simulates one car's run as a chain of path points and answers position and timing questions
 * about it. The constructor lays points along the plan's unwrapped arc length and shapes the
 * lateral offset: racing line, driver waves, grid start, pit lane and retirement. It caps speeds
 * by cornering grip, the pit limit and the cool-down, then runs a forward acceleration pass and a
 * backward braking pass, and adds up times assuming constant acceleration on each step. at,
 * line_crossings and time_at_arc only read the finished points; at keeps a mutable cursor so that
 * queries in rising time walk forward instead of searching.
 */
#include "race_sim.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvex::tools {

namespace {

constexpr double gravity = 9.81;
constexpr double downforce = 0.0028;   // extra grip-giving load per (m/s)^2, in m/s^2
constexpr double drag = 0.00118;       // drag deceleration per (m/s)^2
constexpr double top_speed_cap = 100;  // m/s
constexpr double path_step = 2.5;      // metres of centreline between path points
constexpr double car_height = 0.35;    // the car's reference point above the ground

double smoothstep(double u) {
    u = std::clamp(u, 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

} // namespace

// The speed comes from balancing v^2·k against grip·(g + downforce·v^2). When downforce grip alone
// covers the curvature, no limit applies. Example: k = 0.01, grip 1.55 gives excess 0.00566 and v
// = sqrt(15.21 / 0.00566), about 51.8 m/s.
double corner_speed(double curvature, double grip) {
    const double k = std::fabs(curvature);
    const double excess = k - grip * downforce;
    if (excess <= 1e-9) return top_speed_cap;
    return std::min(top_speed_cap, std::sqrt(grip * gravity / excess));
}

double acceleration_limit(double v, double grip, double power) {
    // Traction uses 90% of grip; the engine term is power divided by speed, with speed floored at
    // 5 m/s so a standing start stays finite. The 0.2 floor keeps the forward pass moving.
    // Example: v = 50, power 1000 gives engine 20 and traction 23.4, so 20 - 2.95 = 17.05 m/s^2.
    const double traction = 0.9 * grip * (gravity + downforce * v * v);
    const double engine = power / std::max(v, 5.0);
    return std::max(std::min(traction, engine) - drag * v * v, 0.2);
}

// Drag is added because it helps the car slow down.
double braking_limit(double v, double grip) { return 0.95 * grip * (gravity + downforce * v * v) + drag * v * v; }

CarMotion::CarMotion(const CircuitGeometry& circuit, const PitLane& pit, const DrivePlan& plan) {
    const double lap = circuit.length();

    // Arc lengths of the path points: every few metres, plus the exact start, end and boxes.
    std::vector<double> arcs;
    // Points are placed every 2.5 m and stop 0.5 m short of s_end, so the final step is never a
    // sliver; s_end itself is appended exactly.
    for (double s = plan.s_start; s < plan.s_end - 0.5; s += path_step) arcs.push_back(s);
    arcs.push_back(plan.s_end);
    std::vector<double> stops; // box arc lengths of the stops that are left again
    for (const PitStop& stop : plan.pits) {
        const double box = stop.window + plan.box_s;
        // Boxes at the start or end are skipped here because those ends are already standing
        // points.
        if (box <= plan.s_start + 0.5 || box >= plan.s_end - 0.5) continue;
        stops.push_back(box);
        arcs.erase(std::remove_if(arcs.begin(), arcs.end(), [&](double s) { return std::fabs(s - box) < 0.6; }),
                   arcs.end());
        // Points within 0.6 m of the box are removed and the box is inserted at its exact value,
        // so the equality test on p.s below finds it.
        arcs.insert(std::lower_bound(arcs.begin(), arcs.end(), box), box);
    }

    auto grip_at = [&](double s) {
        // Index 0 is used before the line (on the grid), then 1 + whole laps, clamped to the last
        // entry. Example: lap 5000 m and s = 12000 give index 3.
        const int lap_index = s < 0 ? 0 : static_cast<int>(std::floor(s / lap)) + 1;
        const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(lap_index), plan.lap_grip.size() - 1);
        return plan.lap_grip[i];
    };
    // Any stop without enter means the car starts in the pit lane, so the grid blend below is
    // skipped.
    const bool starts_in_pits = std::any_of(plan.pits.begin(), plan.pits.end(), [](const PitStop& p) {
        return !p.enter;
    });

    points_.reserve(arcs.size());
    for (double s : arcs) {
        const double w = circuit.wrap(s);
        // The driver's line: the racing line with the driver's own waves, inside the road.
        double n = circuit.race_offset(w);
        for (int k = 0; k < 2; ++k)
            n += plan.line_amp[k] * std::sin(2 * std::numbers::pi * s / plan.line_wave[k] + plan.line_phase[k]);
        n = std::clamp(n, -(circuit.width_right(w) - 0.9), circuit.width_left(w) - 0.9);
        // From the grid onto the line.
        if (!starts_in_pits && s < plan.s_start + 250)
            n = plan.n_start + (n - plan.n_start) * smoothstep((s - plan.s_start) / 250);
        double v_cap = top_speed_cap;
        // Through the pit lane.
        for (const PitStop& stop : plan.pits) {
            // r is measured from the stop's window crossing, which puts it in the same frame as
            // entry_s and exit_s.
            const double r = s - stop.window;
            if (r < pit.entry_s || r > pit.exit_s) continue;
            // The car blends onto the pit road over the first 70 m and off it over the last 70 m;
            // a stop that starts or ends in the lane stays fully on the pit road.
            const double in = stop.enter ? smoothstep((r - pit.entry_s) / 70) : 1.0;
            const double out = stop.leave ? smoothstep((pit.exit_s - r) / 70) : 1.0;
            const double b = std::min(in, out);
            n += (pit_road_offset(circuit, pit, r) - n) * b;
            if (r >= pit.limit_in_s && r <= pit.limit_out_s) v_cap = pit_speed_limit;
        }
        if (s > plan.cool_down_from) v_cap = std::min(v_cap, 45.0);
        if (plan.retire && s > plan.s_end - 150) {
            const int side = n >= 0 ? 1 : -1;
            // A retiring car pulls towards the edge on the side it is already on, ending 5 m
            // beyond it. The move is blended over 120 m and speed is capped at 30 m/s.
            const double off = side * ((side > 0 ? circuit.width_left(w) : circuit.width_right(w)) + 5);
            n += (off - n) * smoothstep((s - (plan.s_end - 150)) / 120);
            v_cap = std::min(v_cap, 30.0);
        }
        const Vec2 p = circuit.point(w, n);
        // The initialiser follows Point's field order (x, z, y, s, step, v_max, v, dwell, invalid,
        // t_arrive, t_leave), so the height goes in third.
        points_.push_back({p.x, p.z, circuit.height(w) + car_height, s, 0, v_cap, 0, 0, false, 0, 0});
    }

    const std::size_t count = points_.size();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const Point& a = points_[i];
        const Point& b = points_[i + 1];
        // step is the 3D distance, so climbs and dips add to the path length.
        points_[i].step = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z) + (b.y - a.y) * (b.y - a.y));
    }
    // Cornering limit from the curvature of the car's own path, about 10 m either side.
    for (std::size_t i = 0; i < count; ++i) {
        const Point& a = points_[i >= 4 ? i - 4 : 0];
        const Point& b = points_[i];
        const Point& c = points_[std::min(count - 1, i + 4)];
        const double abx = b.x - a.x, abz = b.z - a.z, bcx = c.x - b.x, bcz = c.z - b.z;
        const double d = std::hypot(abx, abz) * std::hypot(bcx, bcz) * std::hypot(c.x - a.x, c.z - a.z);
        // Signed curvature of the circle through the points four back and four ahead: twice the
        // cross product over the product of the three chord lengths. Near the ends the indices are
        // clamped, and a degenerate triple gives 0.
        const double k = d > 0 ? 2 * (abx * bcz - abz * bcx) / d : 0;
        points_[i].v_max = std::min(points_[i].v_max, corner_speed(k, grip_at(b.s)));
    }
    // Standing points: start, boxes, end.
    points_.front().v_max = 0;
    points_.front().dwell = plan.start_seconds;
    points_.front().invalid = plan.start_invalid;
    for (Point& p : points_) {
        for (double box : stops) {
            // The exact comparison works because each box arc was inserted unchanged above.
            if (p.s != box) continue;
            p.v_max = 0;
            for (const PitStop& stop : plan.pits)
                if (stop.window + plan.box_s == box) p.dwell = stop.stop_seconds;
            p.invalid = true;
        }
    }
    points_.back().v_max = 0;
    for (const PitStop& stop : plan.pits)
        if (!stop.leave && std::fabs(stop.window + plan.box_s - plan.s_end) < 1) points_.back().invalid = true;

    // Speeds: accelerate forwards, brake backwards.
    points_.front().v = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const double v = points_[i].v;
        const double reach = std::sqrt(v * v + 2 * acceleration_limit(v, grip_at(points_[i].s), plan.power) *
                                                   points_[i].step);
        // v^2 = v0^2 + 2·a·d. Example: from rest, a is about 13.7 m/s^2, so a 2.5 m step reaches
        // about 8.3 m/s.
        points_[i + 1].v = std::min(points_[i + 1].v_max, reach);
    }
    // The backward pass starts at the second-to-last point and lowers each speed to what braking
    // allows before the next point.
    for (std::size_t i = count - 1; i-- > 0;) {
        const double v = points_[i + 1].v;
        const double reach = std::sqrt(v * v + 2 * braking_limit(v, grip_at(points_[i].s)) * points_[i].step);
        points_[i].v = std::min(points_[i].v, reach);
    }
    // Times: constant acceleration between points.
    points_.front().t_arrive = 0;
    points_.front().t_leave = points_.front().dwell;
    for (std::size_t i = 1; i < count; ++i) {
        const double mean = std::max(points_[i - 1].v + points_[i].v, 1e-6);
        // With constant acceleration, the step time is the distance divided by the mean of its end
        // speeds; the 1e-6 floor avoids dividing by zero.
        points_[i].t_arrive = points_[i - 1].t_leave + 2 * points_[i - 1].step / mean;
        points_[i].t_leave = points_[i].t_arrive + points_[i].dwell;
    }
    // The last point is left at infinity, so the car stands there for the rest of the replay.
    points_.back().t_leave = std::numeric_limits<double>::infinity();
    for (const Point& p : points_)
        if (p.invalid) invalid_.push_back({p.t_arrive, p.t_leave});
}

CarPosition CarMotion::at(double t) const {
    if (points_.empty()) return {};
    // The cursor is reset after a backward jump: upper_bound finds the first point arriving after
    // t, and the point before it is the one reached.
    if (cursor_ >= points_.size() || t < points_[cursor_].t_arrive) {
        // Jumped back: find the last point reached by time t.
        auto it = std::upper_bound(points_.begin(), points_.end(), t,
                                   [](double time, const Point& p) { return time < p.t_arrive; });
        cursor_ = it == points_.begin() ? 0 : static_cast<std::size_t>(it - points_.begin()) - 1;
    }
    while (cursor_ + 1 < points_.size() && t >= points_[cursor_ + 1].t_arrive) ++cursor_;
    const Point& a = points_[cursor_];
    // During a dwell, or after the last point, the car stands at the point itself and is reported
    // as not moving.
    if (t <= a.t_leave || cursor_ + 1 >= points_.size()) return {a.x, a.y, a.z, a.invalid, false};
    const Point& b = points_[cursor_ + 1];
    const double tau = t - a.t_leave;
    const double accel = a.step > 0 ? (b.v * b.v - a.v * a.v) / (2 * a.step) : 0;
    // d = v·tau + a·tau^2/2, clamped to the step so rounding cannot overshoot the next point.
    const double d = std::clamp(a.v * tau + 0.5 * accel * tau * tau, 0.0, a.step);
    const double f = a.step > 0 ? d / a.step : 0;
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, false, true};
}

std::vector<double> CarMotion::line_crossings(const StartLine& line) const {
    std::vector<double> times;
    const double rx = line.x2 - line.x1, rz = line.z2 - line.z1;
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        const Point& a = points_[i];
        const Point& b = points_[i + 1];
        const double qx = b.x - a.x, qz = b.z - a.z;
        // Segment intersection by cross products; a zero denominator means the two segments are
        // parallel, and they are skipped.
        const double den = rx * qz - rz * qx;
        if (den == 0) continue;
        const double along_line = ((a.x - line.x1) * qz - (a.z - line.z1) * qx) / den;
        const double along_path = ((a.x - line.x1) * rz - (a.z - line.z1) * rx) / den;
        // Half-open along the path, so a crossing exactly at a point counts once.
        if (along_line < 0 || along_line > 1 || along_path < 0 || along_path >= 1) continue;
        const double d = along_path * a.step;
        const double accel = a.step > 0 ? (b.v * b.v - a.v * a.v) / (2 * a.step) : 0;
        const double root = std::sqrt(std::max(a.v * a.v + 2 * accel * d, 0.0));
        // Solves d = v·tau + a·tau^2/2 as tau = 2d/(v + sqrt(v^2 + 2ad)), which avoids dividing by
        // a when the acceleration is zero.
        const double tau = (a.v + root) > 0 ? 2 * d / (a.v + root) : 0;
        times.push_back(a.t_leave + tau);
    }
    return times;
}

double CarMotion::time_at_arc(double s) const {
    auto it = std::upper_bound(points_.begin(), points_.end(), s, [](double v, const Point& p) { return v < p.s; });
    // Returns the arrival time of the last point with s at or before the query; queries before the
    // first point get the first point's time.
    if (it == points_.begin()) return points_.empty() ? 0 : points_.front().t_arrive;
    return (it - 1)->t_arrive;
}

double CarMotion::top_speed() const {
    double top = 0;
    for (const Point& p : points_) top = std::max(top, p.v);
    return top;
}

} // namespace tarvex::tools
