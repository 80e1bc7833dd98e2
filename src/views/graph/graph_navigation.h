#pragma once
// Moving the graph: a rubber-band box zooms into the dragged box, a click puts the cursor there,
// "-" zooms out, "[" and "]" step the cursor by 0.25, and graphviewhscroll scrolls sideways. Every
// change of the cursor centres both views on it (centre_on_cursor): the graph scrolls so that the
// cursor lies in its middle, and the map centres on where car slot 1 was at that moment of its
// fastest lap. Mouse positions are in the graph's logical units.

#include "views/graph/sample_range.h"
#include "views/graph/view_context.h"

#include <optional>

namespace tarvex {

inline constexpr double cursor_step = 0.25;
inline constexpr double graph_min_zoom_box = 0.2;
inline constexpr Rgb rubber_band_colour = rgb(255, 0, 155);

// Where car (slot) was, in world x/z, at graph position `position` counted from the start of lap
// `lap` (seconds, or units of 100 m when graph_vs_distance): interpolated on the last sample
// interval that reaches the position, also beyond the lap's end. Nothing when no sample does, when
// there is no race data, or for a car or lap number outside the race data's bounds.
std::optional<WorldPoint> car_position_at(const RaceData& race, bool graph_vs_distance, int car, int lap,
                                          double position);

// Scrolls the graph so that position lies about in its middle (the scroll value held within
// -20..110), centres the map on car slot 1's position at it during its fastest lap ((0, 0) when
// there is none) keeping the map's size, then redraws the map and the graph.
void centre_on_cursor(ViewContext& ctx, double position);

// The one rubber-band drag, in either view: start_drag remembers where the left button went down;
// end_drag takes the release point as the box's last corner, ends the drag (drag_start_x = 0) and
// gives the box's centre and size.
struct DragBox {
    double cx = 0, cy = 0, w = 0, h = 0;
};
void start_drag(ViewState& view, double x, double y);
DragBox end_drag(ViewState& view, double x, double y);

// The rubber band of either view: in not-XOR mode with pen RGB(255, 0, 155) (RGB(0, 255, 100) on
// black) it draws the last box again, which erases it, then the box to (x, y), and remembers (x, y).
void draw_rubber_band(DrawingSurface& surface, ViewState& view, double x, double y);

// Event handlers of graphView and graphviewhscroll. The window gives graphView the keyboard focus on
// every mouse move before calling graphView_MouseMove.
void graphView_MouseDown(ViewContext& ctx, bool left_button, double x, double y);
void graphView_MouseMove(ViewContext& ctx, double x, double y);
void graphView_MouseUp(ViewContext& ctx, double x, double y);
void graphView_KeyPress(ViewContext& ctx, char key);
// The scroll-change rule: the window's left edge becomes the scroll bar's value; width, top and
// height stay; the graph is redrawn. The window calls it from the bar's change event (which also
// fires while the thumb is dragged).
void graphviewhscroll_Change(ViewContext& ctx);
void graphviewhscroll_Scroll(ViewContext& ctx);
// Keys typed while the scroll bar has the focus work as on the graph.
void graphviewhscroll_KeyPress(ViewContext& ctx, char key);

// The mouse wheel and the zoom-in key, ways in besides the design's own controls. notches > 0 is
// the wheel turned away from the user (one notch per 15 degrees). The wheel does nothing while a
// rubber band is being dragged (its box would be left behind on the redrawn picture).
// Plain wheel: moves graphviewhscroll by graph_wheel_scroll_step per notch, backwards for notches > 0,
// so the window follows the bar's own snapping, limits and change rule.
inline constexpr int graph_wheel_scroll_step = 3 * graph_scroll_small_change;
void graph_wheel_scroll(ViewContext& ctx, int notches);
// Ctrl+wheel: zooms x about pointer_x, by 3/4 per notch in (notches > 0) and 4/3 per notch out, the
// visible width held within graph_min_zoom_box (the smallest box a drag zooms to) and
// graph_max_wheel_width; y stays. The scroll bar follows the new left edge (held within its range as
// after "-") without snapping it to a whole number, so the zoom stays about the pointer; one redraw.
inline constexpr double graph_max_wheel_width = 2.0 * (graph_scroll_max - graph_scroll_min);
void graph_wheel_zoom(ViewContext& ctx, int notches, double pointer_x);
// "+" / "=": halves both spans, x about the cursor (the middle when there is none) and y about its
// middle, never below graph_min_zoom_box; the scroll bar follows as on Ctrl+wheel.
void graph_zoom_in(ViewContext& ctx);

// The scroll value for a left edge: held within -20..110 and rounded, a half to the even neighbour.
int graph_scroll_value(double left_edge);

} // namespace tarvex
