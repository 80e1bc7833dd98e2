/*
 * Converts between a drawing surface's scale (left, top, width, height) and a window given by its
 * four edges with y growing upwards, and builds the zoom and number helpers that work on that
 * window.
 */
#include "views/graph/view_window.h"

#include "platform/number_text.h"

#include <cmath>

namespace tarvex {

ViewWindow view_window(const DrawingSurface& surface) {
    ViewWindow w;
    w.x_left = surface.scale_left();
    w.x_right = surface.scale_left() + surface.scale_width();
    w.y_top = surface.scale_top();
    w.y_bottom = surface.scale_top() + surface.scale_height();
    return w;
}

void set_view_window(DrawingSurface& surface, double x_left, double x_right, double y_bottom, double y_top) {
    // The height passed on is y_bottom - y_top, which is negative when the bottom lies below the
    // top, and that is what makes y grow upwards.
    surface.set_scale(x_left, y_top, x_right - x_left, y_bottom - y_top);
}

void zoom_out(DrawingSurface& surface) {
    const ViewWindow w = view_window(surface);
    const double mx = (w.x_left + w.x_right) / 2, my = (w.y_bottom + w.y_top) / 2;
    const double half_w = w.width() / 1.5, half_h = w.height() / 1.5;
    set_view_window(surface, mx - half_w, mx + half_w, my - half_h, my + half_h);
}

double round_half_even(double value) {
    // The rest is always in [0, 1), because floor rounds towards minus infinity for negative
    // values as well.
    const double down = std::floor(value);
    const double rest = value - down;
    if (rest < 0.5) return down;
    if (rest > 0.5) return down + 1;
    // An exact half goes to whichever neighbour is even: 2.5 has floor 2, and fmod gives 0, so 2;
    // -1.5 has floor -2, even, so -2.
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

std::string format_one_decimal(double value) {
    std::string s = fixed_text(value, 1);
    if (s == "-0.0") s = "0.0"; // a value that rounds to zero carries no sign
    return s;
}

} // namespace tarvex
