/*
 * Stores each rectangle with its corners normalised and finds the last stored one that contains a
 * point.
 */
#include "views/table/hot_regions.h"

#include "platform/min_max.h"

namespace tarvex {

void HotRegions::add_hot_region(double x1, double y1, double x2, double y2, std::string key) {
    regions_.push_back({min(x1, x2), min(y1, y2), max(x1, x2), max(y1, y2), std::move(key)});
}

std::string HotRegions::hit_test(double x, double y) const {
    std::string key;
    // There is no early exit, so a later match replaces an earlier one.
    for (const HotRegion& r : regions_)
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) key = r.key;
    return key;
}

} // namespace tarvex
