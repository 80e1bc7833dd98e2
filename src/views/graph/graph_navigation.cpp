/*
 * Handles mouse, key, wheel and scroll-bar input on the telemetry graph, moving its x window, zoom
 * and cursor and keeping the horizontal scroll bar and the track view in step. A drag is tracked
 * in ViewState from mouse down to mouse up, and a drag_start_x of 0 means no drag is in progress.
 * A large enough box zooms to itself; anything smaller sets the cursor and centres both views on
 * it. Zooms go through show_graph_x, which moves the scroll bar while bar_follows_zoom makes
 * graphviewhscroll_Change ignore that move.
 */
#include "views/graph/graph_navigation.h"

#include "views/graph/delta_panel.h"
#include "views/graph/sample_range.h"
#include "views/graph/telemetry_graph.h"
#include "views/graph/view_window.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

int graph_scroll_value(double left_edge) {
    // Clamped to the bar's range before rounding, so any left edge maps to a value the bar can
    // hold.
    const double held = smaller(larger(left_edge, graph_scroll_min), graph_scroll_max);
    return static_cast<int>(round_half_even(held));
}

std::optional<WorldPoint> car_position_at(const RaceData& race, bool graph_vs_distance, int car, int lap,
                                          double position) {
    if (race.num_cars <= 0) return std::nullopt;
    if (car < 0 || car > max_cars || lap < 1 || lap > max_laps) return std::nullopt;
    const auto c = static_cast<std::size_t>(car);
    const auto l = static_cast<std::size_t>(lap);
    // Positions are measured from the end of the previous lap, in distance or in time to match the
    // graph's x axis.
    if (graph_vs_distance)
        return position_on_samples(race, car, SampleValues::distances(race, car), race.lap_end_dist[c][l - 1],
                                   position);
    return position_on_samples(race, car, SampleValues::times(race, car), race.lap_end_time[c][l - 1],
                               position);
}

void centre_on_cursor(ViewContext& ctx, double position) {
    WorldPoint p;
    // The cursor is followed on the fastest lap of the car in slot 1. When that car has no such
    // lap or no position is found, p keeps its default value.
    const int reference_lap = ctx.race.best_lap[1];
    if (reference_lap > 0) {
        if (auto found = car_position_at(ctx.race, ctx.view.graph_vs_distance, 1, reference_lap, position))
            p = *found;
    }

    const ViewWindow graph = view_window(ctx.graph_view);
    // The bar's left edge is set half a window before the cursor, so the cursor sits in the middle
    // of the graph.
    ctx.graph_scroll.set_value(graph_scroll_value(position - graph.width() / 2));

    const double width = ctx.track_view.scale_width(), height = ctx.track_view.scale_height();
    // The track view keeps its size and is recentred on the car's position.
    ctx.track_view.set_scale(p.px - width / 2, p.pz - height / 2, width, height);

    redraw_views(ctx, {.graph = true, .track = true});
}

void draw_rubber_band(DrawingSurface& s, ViewState& view, double x, double y) {
    s.set_pen_colour(rubber_band_colour);
    s.set_fill(rubber_band_colour, FillStyle::transparent);
    // In not-xor mode, drawing a box twice restores what was under it. The first box erases the
    // previous outline and the second draws the new one, so this order is required.
    s.set_draw_mode(DrawMode::not_xor);
    s.box(view.drag_start_x, view.drag_start_y, view.drag_last_x, view.drag_last_y, false);
    s.box(view.drag_start_x, view.drag_start_y, x, y, false);
    s.set_draw_mode(DrawMode::copy);
    // Remembered so that the next move can erase this outline.
    view.drag_last_x = x;
    view.drag_last_y = y;
}

void start_drag(ViewState& view, double x, double y) {
    view.drag_start_x = view.drag_last_x = x;
    view.drag_start_y = view.drag_last_y = y;
}

DragBox end_drag(ViewState& v, double x, double y) {
    v.drag_last_x = x;
    v.drag_last_y = y;
    // Centre and absolute size, so a box dragged in any direction gives the same result.
    DragBox box{(v.drag_start_x + v.drag_last_x) / 2, (v.drag_start_y + v.drag_last_y) / 2,
                std::fabs(v.drag_last_x - v.drag_start_x), std::fabs(v.drag_last_y - v.drag_start_y)};
    // Clearing drag_start_x ends the drag for MouseMove, MouseUp and the wheel handlers.
    v.drag_start_x = 0;
    return box;
}

void graphView_MouseDown(ViewContext& ctx, bool left_button, double x, double y) {
    if (left_button) start_drag(ctx.view, x, y);
}

void graphView_MouseMove(ViewContext& ctx, double x, double y) {
    if (ctx.view.drag_start_x != 0) draw_rubber_band(ctx.graph_view, ctx.view, x, y);
}

void graphView_MouseUp(ViewContext& ctx, double x, double y) {
    ViewState& v = ctx.view;
    if (v.drag_start_x == 0) return;
    const DragBox b = end_drag(v, x, y);
    // Both sides must exceed graph_min_zoom_box; a smaller box counts as a click.
    if (b.w > graph_min_zoom_box && b.h > graph_min_zoom_box) {
        const double left = b.cx - b.w / 2;
        // The box is drawn on the picture; with the delta band shown the speeds lie squeezed above it.
        const SpeedArea area = speed_area(ctx.graph_view, v.delta_time);
        set_view_window(ctx.graph_view, left, b.cx + b.w / 2, area.from_picture(b.cy - b.h / 2),
                        area.from_picture(b.cy + b.h / 2));
        // The bar moves only when the new left edge lies strictly inside its range; otherwise it
        // keeps its value.
        if (left > graph_scroll_min && left < graph_scroll_max)
            ctx.graph_scroll.set_value(static_cast<int>(round_half_even(left)));
        redraw_graph(ctx);
        return;
    }
    // A click puts the cursor at the pointer's x and centres both views on it.
    v.cursor_pos = x;
    centre_on_cursor(ctx, v.cursor_pos);
}

void graphView_KeyPress(ViewContext& ctx, char key) {
    switch (key) {
    case '-': {
        zoom_out(ctx.graph_view);
        redraw_graph(ctx);
        // A left edge beyond either end of the bar's range gives the nearest end.
        ctx.graph_scroll.set_value(graph_scroll_value(ctx.graph_view.scale_left()));
        break;
    }
    case '+':
    case '=':
        graph_zoom_in(ctx);
        break;
    case '[':
        // The cursor moves by cursor_step, and both views recentre on it.
        ctx.view.cursor_pos -= cursor_step;
        centre_on_cursor(ctx, ctx.view.cursor_pos);
        break;
    case ']':
        ctx.view.cursor_pos += cursor_step;
        centre_on_cursor(ctx, ctx.view.cursor_pos);
        break;
    default:
        break;
    }
}

namespace {

// Set while a zoom moves graphviewhscroll to follow the window it has just set: the bar's change
// rule would snap the left edge to a whole number and lose the point the zoom is about.
bool bar_follows_zoom = false;

// Shows x from left over width (y unchanged), moves the scroll bar to the new left edge (held within
// its range, as after "-") without snapping the edge, and redraws once.
void show_graph_x(ViewContext& ctx, double left, double width) {
    DrawingSurface& g = ctx.graph_view;
    // Only x changes; the window's top and height are kept.
    g.set_scale(left, g.scale_top(), width, g.scale_height());
    bar_follows_zoom = true;
    ctx.graph_scroll.set_value(graph_scroll_value(left));
    bar_follows_zoom = false;
    redraw_graph(ctx);
}

} // namespace

void graph_wheel_scroll(ViewContext& ctx, int notches) {
    // Ignored while dragging, so the rubber band is not disturbed. Positive notches lower the
    // bar's value, which moves the view left.
    if (notches == 0 || ctx.view.drag_start_x != 0) return;
    ctx.graph_scroll.set_value(ctx.graph_scroll.value() - notches * graph_wheel_scroll_step);
}

void graph_wheel_zoom(ViewContext& ctx, int notches, double pointer_x) {
    const ViewWindow w = view_window(ctx.graph_view);
    if (notches == 0 || ctx.view.drag_start_x != 0 || !(w.width() > 0) || !std::isfinite(pointer_x)) return;
    // Each notch in shrinks the width by a quarter and each notch out grows it by a third: a width
    // of 40 with 2 notches in becomes 22.5.
    const double factor = std::pow(notches > 0 ? 0.75 : 4.0 / 3.0, std::abs(notches));
    const double width = std::clamp(w.width() * factor, graph_min_zoom_box, graph_max_wheel_width);
    // At a clamp limit the width does not change, and nothing is redrawn.
    if (width == w.width()) return;
    // The point under the pointer stays where it is.
    const double at = std::clamp(pointer_x, w.x_left, w.x_right);
    // Keeps the pointer's share of the width: left 10, pointer 30, and width 40 going to 22.5 give
    // left 18.75, with the pointer still halfway across.
    show_graph_x(ctx, at - (at - w.x_left) * width / w.width(), width);
}

void graph_zoom_in(ViewContext& ctx) {
    DrawingSurface& g = ctx.graph_view;
    const ViewWindow w = view_window(g);
    const double width = larger(w.width() / 2, graph_min_zoom_box);
    const double height = larger(std::fabs(w.height()) / 2, graph_min_zoom_box);
    // Returns when both sides are already at the minimum.
    if (!(width < w.width() || height < std::fabs(w.height()))) return;
    const double cursor = ctx.view.cursor_pos;
    // Centres on the cursor when it lies strictly inside the window; otherwise centres on the
    // middle of the window.
    const double mx = cursor > w.x_left && cursor < w.x_right ? cursor : (w.x_left + w.x_right) / 2;
    const double my = (w.y_bottom + w.y_top) / 2;
    set_view_window(g, mx - width / 2, mx + width / 2, my - height / 2, my + height / 2);
    // Passes on the window just set, so the bar follows it and the graph is redrawn once.
    show_graph_x(ctx, g.scale_left(), g.scale_width());
}

void graphviewhscroll_Change(ViewContext& ctx) {
    if (bar_follows_zoom) return;
    DrawingSurface& g = ctx.graph_view;
    // The bar's whole-number value becomes the left edge; the width and y range are kept.
    g.set_scale(ctx.graph_scroll.value(), g.scale_top(), g.scale_width(), g.scale_height());
    redraw_graph(ctx);
}

void graphviewhscroll_Scroll(ViewContext& ctx) {
    // Dragging the thumb is handled the same way as a change.
    graphviewhscroll_Change(ctx);
}

void graphviewhscroll_KeyPress(ViewContext& ctx, char key) {
    // Keys typed while the bar has focus act as they do on the graph.
    graphView_KeyPress(ctx, key);
}

} // namespace tarvex
