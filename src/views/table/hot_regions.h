#pragma once
// The timing table's clickable regions: rebuilt on every redraw, read by the mouse handlers between
// redraws. Rectangles are in the table's drawing units as drawn (x relative to the scrolled left
// origin, y with the vertical scroll already subtracted), the units of the table's mouse positions.

#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

struct HotRegion {
    double left = 0, top = 0, right = 0, bottom = 0;
    std::string key;
};

class HotRegions {
public:
    void clear_hot_regions() { regions_.clear(); }
    // Stores the rectangle spanned by the two corners, in any order, with its key text.
    void add_hot_region(double x1, double y1, double x2, double y2, std::string key);
    // Key of the last recorded region containing (x, y), edges included; "" when there is none.
    // Later regions win, so a lap cell wins over the row it lies in.
    std::string hit_test(double x, double y) const;

    int num_hot() const { return static_cast<int>(regions_.size()); }
    const std::vector<HotRegion>& regions() const { return regions_; }

private:
    std::vector<HotRegion> regions_;
};

} // namespace tarvex
