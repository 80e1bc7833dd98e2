#include "views/track/segment_index.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarvex {

namespace {

// Cells are at least this wide (metres); the grid has at most this many cells a side.
constexpr double min_cell = 8;
constexpr double max_cells_a_side = 256;
// Segments longer than this many cells are checked on every query instead of filed in cells.
constexpr double long_segment_cells = 4;
// A query this many rings beyond the grid is not searched ring by ring.
constexpr double far_rings = 1e6;

bool finite(const IndexedSegment& s) {
    return std::isfinite(s.x1) && std::isfinite(s.z1) && std::isfinite(s.x2) && std::isfinite(s.z2);
}

} // namespace

namespace {

double squared_distance_to_segment(double x, double z, const IndexedSegment& s) {
    const double dx = s.x2 - s.x1, dz = s.z2 - s.z1;
    const double len2 = dx * dx + dz * dz;
    double t = len2 > 0 ? ((x - s.x1) * dx + (z - s.z1) * dz) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = x - (s.x1 + t * dx), ez = z - (s.z1 + t * dz);
    return ex * ex + ez * ez;
}

} // namespace

double distance_to_segment(double x, double z, const IndexedSegment& s) {
    return std::sqrt(squared_distance_to_segment(x, z, s));
}

SegmentIndex::SegmentIndex(std::vector<IndexedSegment> segments) {
    for (const IndexedSegment& s : segments)
        if (finite(s)) segments_.push_back(s);
    if (segments_.empty()) return;
    double x_min = segments_[0].x1, x_max = x_min, z_min = segments_[0].z1, z_max = z_min;
    for (const IndexedSegment& s : segments_) {
        x_min = std::min({x_min, s.x1, s.x2}), x_max = std::max({x_max, s.x1, s.x2});
        z_min = std::min({z_min, s.z1, s.z2}), z_max = std::max({z_max, s.z1, s.z2});
    }
    cell_ = std::max(min_cell, std::max(x_max - x_min, z_max - z_min) / max_cells_a_side);
    if (!std::isfinite(cell_)) { // coordinates near the float limits: search them all
        for (std::uint32_t i = 0; i < segments_.size(); ++i)
            long_segments_.push_back(i);
        return;
    }
    x0_ = x_min, z0_ = z_min;
    nx_ = static_cast<long>((x_max - x_min) / cell_) + 1;
    nz_ = static_cast<long>((z_max - z_min) / cell_) + 1;

    // Each short segment is filed in every cell of its bounding box.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> filed; // cell, segment
    const auto cell_of = [&](double v, double origin, long count) {
        return std::clamp(static_cast<long>((v - origin) / cell_), 0L, count - 1);
    };
    for (std::uint32_t i = 0; i < segments_.size(); ++i) {
        const IndexedSegment& s = segments_[i];
        if (std::hypot(s.x2 - s.x1, s.z2 - s.z1) > long_segment_cells * cell_) {
            long_segments_.push_back(i);
            continue;
        }
        const long i0 = cell_of(std::min(s.x1, s.x2), x0_, nx_), i1 = cell_of(std::max(s.x1, s.x2), x0_, nx_);
        const long j0 = cell_of(std::min(s.z1, s.z2), z0_, nz_), j1 = cell_of(std::max(s.z1, s.z2), z0_, nz_);
        for (long j = j0; j <= j1; ++j)
            for (long k = i0; k <= i1; ++k)
                filed.emplace_back(static_cast<std::uint32_t>(j * nx_ + k), i);
    }
    std::sort(filed.begin(), filed.end());
    cell_start_.assign(static_cast<std::size_t>(nx_ * nz_) + 1, 0);
    for (const auto& f : filed)
        ++cell_start_[f.first + 1];
    for (std::size_t k = 1; k < cell_start_.size(); ++k)
        cell_start_[k] += cell_start_[k - 1];
    items_.reserve(filed.size());
    for (const auto& f : filed)
        items_.push_back(f.second);
}

// best.distance holds the squared distance while the search runs.
void SegmentIndex::check(std::uint32_t item, double x, double z, NearestSegment& best) const {
    const double d = squared_distance_to_segment(x, z, segments_[item]);
    if (d < best.distance || (!best.found && d <= best.distance)) best = {true, item, d};
}

NearestSegment SegmentIndex::nearest(double x, double z, double limit) const {
    NearestSegment best{false, 0, limit};
    if (!std::isfinite(x) || !std::isfinite(z)) return best;
    best.distance = limit * limit;
    search(x, z, best);
    best.distance = best.found ? std::sqrt(best.distance) : limit;
    return best;
}

void SegmentIndex::search(double x, double z, NearestSegment& best) const {
    for (std::uint32_t item : long_segments_)
        check(item, x, z, best);
    if (cell_start_.empty()) return;

    const double fx = std::floor((x - x0_) / cell_), fz = std::floor((z - z0_) / cell_);
    // Rings of cells nearer than the ring the grid starts at hold nothing.
    const double gap =
        std::max({0.0, -fx, fx - static_cast<double>(nx_ - 1), -fz, fz - static_cast<double>(nz_ - 1)});
    // (Far beyond the grid only the long segments can be near: no ring search.)
    if (gap > far_rings || (gap > 1 && (gap - 1) * (gap - 1) * cell_ * cell_ > best.distance)) return;
    const long cx = static_cast<long>(fx), cz = static_cast<long>(fz);
    for (long r = static_cast<long>(gap);; ++r) {
        for (long j = std::max(cz - r, 0L); j <= std::min(cz + r, nz_ - 1); ++j) {
            const bool edge_row = j == cz - r || j == cz + r;
            const long step = edge_row || r == 0 ? 1 : 2 * r;
            for (long i = cx - r; i <= cx + r; i += step) {
                if (i < 0 || i >= nx_) continue;
                const auto k = static_cast<std::size_t>(j * nx_ + i);
                for (std::uint32_t p = cell_start_[k]; p < cell_start_[k + 1]; ++p)
                    check(items_[p], x, z, best);
            }
        }
        // Every cell of the next ring lies at least r cells away.
        const double reach = static_cast<double>(r) * cell_;
        if (best.distance <= reach * reach) break;
        if (cx - r <= 0 && cz - r <= 0 && cx + r >= nx_ - 1 && cz + r >= nz_ - 1) break;
    }
}

} // namespace tarvex
