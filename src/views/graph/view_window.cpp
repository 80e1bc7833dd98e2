#include "views/graph/view_window.h"

#include <cmath>
#include <cstdio>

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
    surface.set_scale(x_left, y_top, x_right - x_left, y_bottom - y_top);
}

double round_half_even(double value) {
    const double down = std::floor(value);
    const double rest = value - down;
    if (rest < 0.5) return down;
    if (rest > 0.5) return down + 1;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

std::string format_one_decimal(double value) {
    char text[400]; // "%.1f" of the largest double is 312 characters
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string s = text;
    if (s == "-0.0") s = "0.0"; // a value that rounds to zero carries no sign
    return s;
}

} // namespace tarvex
