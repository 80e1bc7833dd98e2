#include "app/layout.h"

#include <cmath>

namespace tarvex {

int twips_to_pixels(double twips, double dots_per_inch) {
    const double pixels = std::round(twips * dots_per_inch / twips_per_inch);
    // Stored geometry comes from a text file; keep absurd values within what a window can hold.
    if (!(pixels > -1e6)) return -1000000;
    if (pixels > 1e6) return 1000000;
    return static_cast<int>(pixels);
}

double pixels_to_twips(int pixels, double dots_per_inch) {
    return pixels * twips_per_inch / dots_per_inch;
}

bool resize_main_view(MainLayout& layout, double window_width, double window_height, ScaleWindow& map,
                      ScaleWindow& graph) {
    if (window_width < smallest_laid_out_side || window_height < smallest_laid_out_side) return false;

    layout.table.width = window_width - 750;
    layout.tableVertScroll.left = layout.table.left + layout.table.width;
    layout.tableHscroll.width = layout.table.width;

    // The map becomes a square; it keeps its centre and the coarser of its two scales.
    TwipsRect& track = layout.trackView;
    const double old_width = track.width, old_height = track.height;
    track.height = window_height - track.top - 900;
    track.width = window_width * 0.55;
    if (track.width > track.height) track.width = track.height;
    if (track.width < track.height) track.height = track.width;
    map = map_window_for_size(map, old_width, old_height, track.width, track.height);

    const ScaleWindow graph_kept = graph;
    TwipsRect& g = layout.graphView;
    g.left = track.left + track.width + 100;
    g.width = window_width - g.left - 300;
    g.height = window_height - g.top - 1200;
    graph = graph_kept;

    layout.graphviewhscroll.left = g.left;
    layout.graphviewhscroll.width = g.width;
    layout.graphviewhscroll.top = g.top + g.height;
    return true;
}

} // namespace tarvex
