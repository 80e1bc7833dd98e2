#include "views/track/outline_fit.h"

#include "views/track/segment_index.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tarvex {

namespace {

// Samples looked at when checking an outline, and when measuring how far the cars' lines spread.
constexpr std::size_t fit_points_wanted = 4000;
constexpr std::size_t spread_points_wanted = 12000;
// An outline fits when the median distance is at most this share of the road's width.
constexpr double fit_share_of_width = 0.75;
// Fewer checked samples than this say nothing about the outline.
constexpr std::size_t min_fit_points = 30;
// Road width when the outline does not show it at the start/finish line, and the widths believed.
constexpr double usual_road_width = 14;
constexpr double narrowest_believed_width = 8;
constexpr double widest_believed_width = 40;
// Road crossings farther than this along the start/finish line from its centre are not this road.
constexpr double line_search_reach = 60;
// A road edge crosses the start/finish line at more than 30 degrees.
constexpr double min_edge_crossing_sine = 0.5;
// Made outline: points of the fastest lap closer than this are merged; lines that spread with gaps
// no larger than spread_gap belong to one band of road; the band is widened by edge_margin (half a
// car and a little) and smoothed over spread_smoothing stations either way.
constexpr double centreline_spacing = 3;
constexpr double spread_gap = 2.5;
constexpr double edge_margin = 1.5;
constexpr std::size_t spread_smoothing = 2;
constexpr std::size_t min_centreline_points = 10;

bool valid_position(const float* s) {
    return std::isfinite(s[sample_x]) && std::isfinite(s[sample_z]) && s[sample_x] > pit_flag_x &&
           s[sample_z] > pit_flag_x;
}

// Calls take(x, z) for every k-th sample of each car that lies in one of its valid laps, k chosen so
// that about wanted samples are looked at in all: the cost follows wanted, not the race's length.
template <class Take> void for_valid_lap_samples(const RaceData& race, std::size_t wanted, Take take) {
    const int cars = std::clamp(race.num_cars, 0, max_cars);
    std::size_t total = 0;
    for (int c = 1; c <= cars; ++c)
        total += static_cast<std::size_t>(
            std::clamp<int>(race.num_samples[static_cast<std::size_t>(c)], 0, max_samples));
    const int stride = static_cast<int>(std::max<std::size_t>(1, total / std::max<std::size_t>(1, wanted)));
    for (int c = 1; c <= cars; ++c) {
        const auto car = static_cast<std::size_t>(c);
        const int n = std::clamp<int>(race.num_samples[car], 0, max_samples);
        const int laps = std::clamp(race.num_laps[car], 0, max_laps);
        const auto first_end = race.lap_end_time[car].begin() + 1, last_end = first_end + laps;
        for (int i = 1; i <= n; i += stride) {
            const float* s = race.sample(i, c);
            if (!valid_position(s) || !std::isfinite(s[sample_time])) continue;
            // The lap the sample belongs to: the first whose end lies after it (lap 1 from 0 on).
            const auto lap = std::upper_bound(first_end, last_end, static_cast<double>(s[sample_time])) -
                             race.lap_end_time[car].begin();
            if (lap > laps || race.lap_flag[car][static_cast<std::size_t>(lap)] != 0) continue;
            take(static_cast<double>(s[sample_x]), static_cast<double>(s[sample_z]));
        }
    }
}

std::vector<IndexedSegment> road_segments(const std::vector<OutlineRecord>& records) {
    std::vector<IndexedSegment> road;
    bool is_road = false;
    for (const OutlineRecord& r : records) {
        if (r.sets_colour)
            is_road = r.colour == outline_road_colour;
        else if (is_road)
            road.push_back({r.x1, r.z1, r.x2, r.z2});
    }
    return road;
}

struct LineFrame {
    double cx = 0, cz = 0; // centre of the start/finish line
    double ux = 1, uz = 0; // unit vector along the line (from its first end to its second)
    double half_length = 0;
    bool usable = false;
};

LineFrame frame_of(const StartFinishLine& line) {
    LineFrame f;
    f.cx = (line.x1 + line.x2) / 2, f.cz = (line.z1 + line.z2) / 2;
    const double len = std::hypot(line.x2 - line.x1, line.z2 - line.z1);
    if (!(len > 0) || !std::isfinite(len) || !std::isfinite(f.cx) || !std::isfinite(f.cz)) return f;
    f.ux = (line.x2 - line.x1) / len, f.uz = (line.z2 - line.z1) / len;
    f.half_length = len / 2;
    f.usable = true;
    return f;
}

double median_of(std::vector<double>& values) {
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

// The outline in a placement under the cars is the cars in the same placement over the outline.
std::optional<double> median_distance(const SegmentIndex& road, const std::vector<FitPoint>& points,
                                      OutlinePlacement placement, const StartFinishLine& line) {
    if (points.empty()) return std::nullopt;
    std::vector<double> distances;
    distances.reserve(points.size());
    for (const FitPoint& p : points) {
        const FitPoint q = place_point(p, placement, line);
        distances.push_back(road.nearest(q.x, q.z, far_distance).distance);
    }
    return median_of(distances);
}

OutlineRecord colour_record(Rgb colour) {
    OutlineRecord r;
    r.sets_colour = true;
    r.colour = colour;
    return r;
}

OutlineRecord segment_record(double x1, double z1, double x2, double z2) {
    OutlineRecord r;
    r.x1 = static_cast<float>(x1), r.z1 = static_cast<float>(z1);
    r.x2 = static_cast<float>(x2), r.z2 = static_cast<float>(z2);
    return r;
}

// The fastest valid lap's line, points at least centreline_spacing apart; empty when no car has one.
std::vector<FitPoint> fastest_lap_line(const RaceData& race) {
    int best_car = 0;
    for (int c = 1; c <= std::min(race.num_cars, max_cars); ++c) {
        const auto car = static_cast<std::size_t>(c);
        if (race.best_lap[car] < 1 || race.best_lap[car] > max_laps) continue;
        if (best_car == 0 || race.best_lap_time[car] < race.best_lap_time[static_cast<std::size_t>(best_car)])
            best_car = c;
    }
    std::vector<FitPoint> line;
    if (best_car == 0) return line;
    const auto car = static_cast<std::size_t>(best_car);
    const auto lap = static_cast<std::size_t>(race.best_lap[car]);
    const double t0 = race.lap_end_time[car][lap - 1], t1 = race.lap_end_time[car][lap];
    const int n = std::clamp<int>(race.num_samples[car], 0, max_samples);
    for (int i = 1; i <= n; ++i) {
        const float* s = race.sample(i, best_car);
        if (!(s[sample_time] >= t0 && s[sample_time] <= t1) || !valid_position(s)) continue;
        const FitPoint p{s[sample_x], s[sample_z]};
        if (!line.empty() && std::hypot(p.x - line.back().x, p.z - line.back().z) < centreline_spacing)
            continue;
        line.push_back(p);
    }
    // The loop closes across the line: drop end points that crowd the first one.
    while (line.size() > 2 &&
           std::hypot(line.back().x - line.front().x, line.back().z - line.front().z) < centreline_spacing)
        line.pop_back();
    if (line.size() < min_centreline_points) line.clear();
    return line;
}

// The band of offsets around 0 (the centreline itself) in which neighbouring lines lie no farther
// apart than spread_gap: returns how far it reaches to the left (positive offsets) and the right.
std::pair<double, double> main_band(std::vector<float>& offsets) {
    offsets.push_back(0);
    std::sort(offsets.begin(), offsets.end());
    const auto zero = std::lower_bound(offsets.begin(), offsets.end(), 0.0f);
    auto hi = zero;
    while (hi + 1 != offsets.end() && *(hi + 1) - *hi <= spread_gap)
        ++hi;
    auto lo = zero;
    while (lo != offsets.begin() && *lo - *(lo - 1) <= spread_gap)
        --lo;
    return {std::max(0.0f, *hi), std::max(0.0f, -*lo)};
}

} // namespace

std::vector<FitPoint> fit_sample_points(const RaceData& race) {
    std::vector<FitPoint> points;
    for_valid_lap_samples(race, fit_points_wanted, [&](double x, double z) { points.push_back({x, z}); });
    return points;
}

std::optional<double> median_road_distance(const std::vector<OutlineRecord>& records,
                                           const std::vector<FitPoint>& points, OutlinePlacement placement,
                                           const StartFinishLine& line) {
    return median_distance(SegmentIndex(road_segments(records)), points, placement, line);
}

double road_width_at_line(const std::vector<OutlineRecord>& records, const StartFinishLine& line) {
    const LineFrame f = frame_of(line);
    if (!f.usable) return usual_road_width;
    double left = line_search_reach, right = -line_search_reach;
    for (const IndexedSegment& s : road_segments(records)) {
        // Signed distances of the ends from the line, and where the segment crosses it.
        const double va = (s.x1 - f.cx) * -f.uz + (s.z1 - f.cz) * f.ux;
        const double vb = (s.x2 - f.cx) * -f.uz + (s.z2 - f.cz) * f.ux;
        if ((va > 0 && vb > 0) || (va < 0 && vb < 0) || va == vb) continue;
        // Lines along the start/finish line (the line drawn on the road, grid marks) are no edge.
        const double len = std::hypot(s.x2 - s.x1, s.z2 - s.z1);
        if (std::fabs(va - vb) < min_edge_crossing_sine * len) continue;
        const double t = va / (va - vb);
        const double x = s.x1 + t * (s.x2 - s.x1), z = s.z1 + t * (s.z2 - s.z1);
        const double along = (x - f.cx) * f.ux + (z - f.cz) * f.uz;
        if (along > 0 && along < left) left = along;
        if (along < 0 && along > right) right = along;
    }
    if (left >= line_search_reach || right <= -line_search_reach) return usual_road_width;
    const double width = left - right;
    if (width < narrowest_believed_width || width > widest_believed_width) return usual_road_width;
    return width;
}

bool outline_fits(double median_distance, double road_width) {
    return median_distance <= fit_share_of_width * road_width;
}

FitPoint place_point(FitPoint p, OutlinePlacement placement, const StartFinishLine& line) {
    if (placement == OutlinePlacement::as_shipped) return p;
    const LineFrame f = frame_of(line);
    if (!f.usable) return p;
    // p = centre + a * (along the line) + b * (across it, along the road).
    double a = (p.x - f.cx) * f.ux + (p.z - f.cz) * f.uz;
    double b = (p.x - f.cx) * -f.uz + (p.z - f.cz) * f.ux;
    if (placement == OutlinePlacement::mirrored_across_road || placement == OutlinePlacement::half_turn)
        a = -a;
    if (placement == OutlinePlacement::mirrored_across_line || placement == OutlinePlacement::half_turn)
        b = -b;
    return {f.cx + a * f.ux - b * f.uz, f.cz + a * f.uz + b * f.ux};
}

std::vector<OutlineRecord> place_outline(const std::vector<OutlineRecord>& records,
                                         OutlinePlacement placement, const StartFinishLine& line) {
    std::vector<OutlineRecord> placed = records;
    if (placement == OutlinePlacement::as_shipped) return placed;
    for (OutlineRecord& r : placed) {
        if (r.sets_colour) continue;
        const FitPoint a = place_point({r.x1, r.z1}, placement, line);
        const FitPoint b = place_point({r.x2, r.z2}, placement, line);
        r = segment_record(a.x, a.z, b.x, b.z);
    }
    return placed;
}

std::vector<OutlineRecord> outline_from_replay(const RaceData& race) {
    const StartFinishLine line{race.start_line_x1, race.start_line_z1, race.start_line_x2,
                               race.start_line_z2};
    const std::vector<FitPoint> centre = fastest_lap_line(race);
    std::vector<OutlineRecord> records;
    if (centre.empty()) return records;
    const std::size_t n = centre.size();
    const auto next = [&](std::size_t i) { return (i + 1) % n; };
    const auto prev = [&](std::size_t i) { return (i + n - 1) % n; };

    // How far the cars' lines lie left and right of the centreline, per centreline segment.
    std::vector<IndexedSegment> segments;
    segments.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        segments.push_back({centre[i].x, centre[i].z, centre[next(i)].x, centre[next(i)].z});
    const SegmentIndex index(segments);
    std::vector<std::vector<float>> offsets(n);
    const double reach = max_road_width / 2;
    for_valid_lap_samples(race, spread_points_wanted, [&](double x, double z) {
        const NearestSegment hit = index.nearest(x, z, reach);
        if (!hit.found) return;
        const IndexedSegment& s = segments[hit.index];
        const double len = std::hypot(s.x2 - s.x1, s.z2 - s.z1);
        if (!(len > 0)) return;
        const double side = ((s.x2 - s.x1) * (z - s.z1) - (s.z2 - s.z1) * (x - s.x1)) / len;
        offsets[hit.index].push_back(static_cast<float>(side >= 0 ? hit.distance : -hit.distance));
    });
    std::vector<double> spread_left(n), spread_right(n);
    for (std::size_t i = 0; i < n; ++i)
        std::tie(spread_left[i], spread_right[i]) = main_band(offsets[i]);

    // Half-widths: the band smoothed along the circuit, widened by the margin, within the limits.
    std::vector<double> half_left(n), half_right(n);
    for (std::size_t i = 0; i < n; ++i) {
        double l = 0, r = 0;
        for (std::size_t k = 0; k <= 2 * spread_smoothing; ++k) {
            const std::size_t j = (i + n + k - spread_smoothing) % n;
            l = std::max(l, spread_left[j]), r = std::max(r, spread_right[j]);
        }
        half_left[i] = std::clamp(l + edge_margin, min_road_width / 2, max_road_width / 2);
        half_right[i] = std::clamp(r + edge_margin, min_road_width / 2, max_road_width / 2);
    }

    // Unit normal to the left of the direction of travel at each centreline point.
    std::vector<FitPoint> normal(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = centre[next(i)].x - centre[prev(i)].x, dz = centre[next(i)].z - centre[prev(i)].z;
        const double len = std::hypot(dx, dz);
        normal[i] = len > 0 ? FitPoint{-dz / len, dx / len} : FitPoint{0, 0};
    }
    const auto edge = [&](std::size_t i, double side) {
        const double w = side > 0 ? half_left[i] : -half_right[i];
        return FitPoint{centre[i].x + normal[i].x * w, centre[i].z + normal[i].z * w};
    };
    for (const double side : {1.0, -1.0}) {
        records.push_back(colour_record(outline_road_colour));
        for (std::size_t i = 0; i < n; ++i) {
            const FitPoint a = edge(i, side), b = edge(next(i), side);
            records.push_back(segment_record(a.x, a.z, b.x, b.z));
        }
    }
    // The start/finish line across the road, where the centreline crosses the circuit's line (where
    // the lap begins when it crosses nowhere).
    FitPoint across = centre[0];
    std::size_t at = 0;
    const LineFrame f = frame_of(line);
    for (std::size_t i = 0; f.usable && i < n; ++i) {
        const FitPoint p = centre[i], q = centre[next(i)];
        const double vp = (p.x - f.cx) * -f.uz + (p.z - f.cz) * f.ux;
        const double vq = (q.x - f.cx) * -f.uz + (q.z - f.cz) * f.ux;
        if ((vp < 0) == (vq < 0)) continue;
        const double t = vp / (vp - vq);
        const FitPoint c{p.x + t * (q.x - p.x), p.z + t * (q.z - p.z)};
        if (std::fabs((c.x - f.cx) * f.ux + (c.z - f.cz) * f.uz) > f.half_length) continue;
        across = c, at = i;
        break;
    }
    records.push_back(colour_record(outline_road_colour));
    records.push_back(
        segment_record(across.x - normal[at].x * half_right[at], across.z - normal[at].z * half_right[at],
                       across.x + normal[at].x * half_left[at], across.z + normal[at].z * half_left[at]));
    return records;
}

OutlineFit fit_outline(const std::vector<OutlineRecord>& shipped, const RaceData& race) {
    OutlineFit fit;
    fit.track_stem = race.track_stem;
    const StartFinishLine line{race.start_line_x1, race.start_line_z1, race.start_line_x2,
                               race.start_line_z2};
    const std::vector<FitPoint> points = fit_sample_points(race);
    const bool checkable = points.size() >= min_fit_points;
    const bool has_road = !road_segments(shipped).empty();

    if (has_road) {
        fit.source = OutlineSource::shipped;
        if (!checkable) return fit; // too little data to judge: drawn as it is
        const SegmentIndex road(road_segments(shipped));
        fit.median_distance = median_distance(road, points, OutlinePlacement::as_shipped, line);
        const double width = road_width_at_line(shipped, line);
        if (outline_fits(*fit.median_distance, width)) return fit;
        OutlinePlacement best = OutlinePlacement::as_shipped;
        double best_distance = *fit.median_distance;
        for (const OutlinePlacement p :
             {OutlinePlacement::mirrored_across_road, OutlinePlacement::mirrored_across_line,
              OutlinePlacement::half_turn}) {
            const double d = *median_distance(road, points, p, line);
            if (d < best_distance) best_distance = d, best = p;
        }
        if (best != OutlinePlacement::as_shipped && outline_fits(best_distance, width)) {
            fit.source = OutlineSource::placed;
            fit.placement = best;
            fit.median_distance = best_distance;
            fit.records = place_outline(shipped, best, line);
            return fit;
        }
    }

    std::vector<OutlineRecord> made = outline_from_replay(race);
    if (made.empty()) return fit; // the shipped outline as it is, or none
    fit.source = OutlineSource::replay;
    fit.placement = OutlinePlacement::as_shipped;
    fit.median_distance = median_road_distance(made, points);
    fit.records = std::move(made);
    return fit;
}

std::string outline_note(const OutlineFit& fit) {
    switch (fit.source) {
    case OutlineSource::shipped:
        return "outline: shipped";
    case OutlineSource::placed:
        return fit.placement == OutlinePlacement::half_turn ? "outline: shipped, turned to fit"
                                                            : "outline: shipped, mirrored to fit";
    case OutlineSource::replay:
        return "outline: from this replay";
    case OutlineSource::none:
        break;
    }
    return "outline: none";
}

const char* outline_source_name(OutlineSource source) {
    switch (source) {
    case OutlineSource::shipped:
        return "shipped";
    case OutlineSource::placed:
        return "placed";
    case OutlineSource::replay:
        return "replay";
    case OutlineSource::none:
        break;
    }
    return "none";
}

const char* outline_placement_name(OutlinePlacement placement) {
    switch (placement) {
    case OutlinePlacement::mirrored_across_road:
        return "mirrored_across_road";
    case OutlinePlacement::mirrored_across_line:
        return "mirrored_across_line";
    case OutlinePlacement::half_turn:
        return "half_turn";
    case OutlinePlacement::as_shipped:
        break;
    }
    return "as_shipped";
}

} // namespace tarvex
