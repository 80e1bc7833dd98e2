/*
 * Sets the map and graph coordinate windows at start-up, after a circuit change and around a
 * resize. remember_view_windows must be called before the controls change size and
 * restore_view_windows after, because the map's new window is derived from its old window together
 * with its old and new pixel sizes. ScaleWindow carries the raw set_scale arguments between the
 * two calls.
 */
#include "views/graph/view_windows.h"

#include "views/graph/view_window.h"

#include <cmath>

namespace tarvex {

ScaleWindow scale_window(const DrawingSurface& s) {
    return {s.scale_left(), s.scale_top(), s.scale_width(), s.scale_height()};
}

void set_scale_window(DrawingSurface& s, const ScaleWindow& w) {
    s.set_scale(w.left, w.top, w.width, w.height);
}

void set_first_view_windows(DrawingSurface& track_view, DrawingSurface& graph_view, ViewState& view) {
    set_view_window(track_view, -2000, 2000, -2000, 2000);
    // The graph's y range is scaled by speed_factor, so this needs restore_view_options to have
    // run first; with kph this shows 90..396.
    set_view_window(graph_view, -5, 25, 25 * view.speed_factor, 110 * view.speed_factor);
    view.cursor_pos = -999;
}

void reset_track_map(DrawingSurface& track_view) {
    set_view_window(track_view, -1500, 1500, -1500, 1500);
    track_view.clear();
}

ScaleWindow map_window_for_size(const ScaleWindow& old, double old_w, double old_h, double new_w,
                                double new_h) {
    // The test is written negated so that a NaN size also returns the old window.
    if (!(old_w > 0 && old_h > 0 && new_w > 0 && new_h > 0)) return old;
    const double cx = old.left + old.width / 2, cy = old.top + old.height / 2;
    // Using the larger of the two units-per-pixel values makes both axes share one scale, which
    // keeps the map square. At an unchanged pixel size the old extent still fits: 4000 x 4000
    // units on 400 x 200 px gives f = max(10, 20) = 20, so the new window is 8000 wide and 4000
    // high.
    const double f = larger(std::fabs(old.width / old_w), std::fabs(old.height / old_h));
    // The top lies above the centre and the height is negative because y grows upwards.
    return {cx - new_w * f / 2, cy + new_h * f / 2, new_w * f, -f * new_h};
}

ViewWindowsBeforeResize remember_view_windows(const DrawingSurface& track_view,
                                              const DrawingSurface& graph_view) {
    // The pixel size is saved with the window because restore needs the old units-per-pixel.
    return {scale_window(track_view), track_view.pixel_width(), track_view.pixel_height(),
            scale_window(graph_view)};
}

void restore_view_windows(const ViewWindowsBeforeResize& before, DrawingSurface& track_view,
                          DrawingSurface& graph_view) {
    set_scale_window(track_view,
                     map_window_for_size(before.map, before.map_pixel_width, before.map_pixel_height,
                                         track_view.pixel_width(), track_view.pixel_height()));
    // The graph gets its old scale back unchanged, so its range stretches with the control instead
    // of growing.
    set_scale_window(graph_view, before.graph);
}

} // namespace tarvex
