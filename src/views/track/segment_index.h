#pragma once
// Nearest-segment search over many short segments (an outline's road edges, a lap's line): a uniform
// grid of cells, each listing the segments that pass through it, searched ring by ring outwards from
// the query point. Segments much longer than a cell (only in odd files) are kept apart and checked on
// every query, so no segment fills the grid.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

struct IndexedSegment {
    double x1 = 0, z1 = 0, x2 = 0, z2 = 0;
};

struct NearestSegment {
    bool found = false;
    std::size_t index = 0; // into the segments the index was built from
    double distance = 0;   // the limit when nothing was found
};

double distance_to_segment(double x, double z, const IndexedSegment& s);

class SegmentIndex {
public:
    // Segments with a coordinate that is not finite are left out.
    explicit SegmentIndex(std::vector<IndexedSegment> segments);

    // The segment nearest to (x, z) no farther than limit (a point more than a million cells beyond
    // the grid only finds the long segments).
    NearestSegment nearest(double x, double z, double limit) const;

private:
    void search(double x, double z, NearestSegment& best) const;
    void check(std::uint32_t item, double x, double z, NearestSegment& best) const;

    std::vector<IndexedSegment> segments_;
    std::vector<std::uint32_t> long_segments_;
    double x0_ = 0, z0_ = 0, cell_ = 1;
    long nx_ = 0, nz_ = 0;
    std::vector<std::uint32_t> cell_start_; // cell k's segments: items_[cell_start_[k] .. cell_start_[k + 1])
    std::vector<std::uint32_t> items_;
};

} // namespace tarvex
