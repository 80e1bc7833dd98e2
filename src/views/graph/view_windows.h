#pragma once
// The coordinate windows of the map and the graph when the program starts, when a load changes the
// circuit, and when the main window changes size: the map stays square and keeps its centre and its
// scale, the graph keeps its range.

#include "platform/drawing_surface.h"
#include "views/view_state.h"

namespace tarvex {

// A surface's logical window as set_scale takes it.
struct ScaleWindow {
    double left = 0, top = 0, width = 0, height = 0;
    bool operator==(const ScaleWindow&) const = default;
};
ScaleWindow scale_window(const DrawingSurface& surface);
void set_scale_window(DrawingSurface& surface, const ScaleWindow& window);

// Start-up: the map shows x -2000..2000 and y 2000 (top)..-2000 (bottom); the graph x -5..25 and y
// 110 x speed_factor (top) .. 25 x speed_factor (bottom) with the speed_factor the view options
// restored; no cursor (cursor_pos -999).
void set_first_view_windows(DrawingSurface& track_view, DrawingSurface& graph_view, ViewState& view);

// A load whose circuit differs from the cars in memory: the map shows x -1500..1500 and
// y 1500..-1500 and is erased.
void reset_track_map(DrawingSurface& track_view);

// The map's window for its new size: the centre (cx, cy) of the old window and the coarser of its
// two scales, f = max(|width / old_w|, |height / old_h|) units per pixel (or per twip: any unit used
// for both sizes), on both axes with y upwards: left = cx - new_w f / 2, width = new_w f,
// top = cy + new_h f / 2, height = -new_h f. Sizes that are not positive leave the window as it was.
ScaleWindow map_window_for_size(const ScaleWindow& old, double old_w, double old_h, double new_w,
                                double new_h);

// The two windows taken just before the controls change size, and given back just after.
struct ViewWindowsBeforeResize {
    ScaleWindow map;
    int map_pixel_width = 0, map_pixel_height = 0;
    ScaleWindow graph;
};
ViewWindowsBeforeResize remember_view_windows(const DrawingSurface& track_view,
                                              const DrawingSurface& graph_view);
// The map gets map_window_for_size over its new pixel size; the graph its old window unchanged.
void restore_view_windows(const ViewWindowsBeforeResize& before, DrawingSurface& track_view,
                          DrawingSurface& graph_view);

} // namespace tarvex
