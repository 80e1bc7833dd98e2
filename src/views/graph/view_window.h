#pragma once
// The visible window of a view whose y grows upwards (the graph and the map), read from and written
// to its drawing surface, and the small numeric rules both views share.

#include "platform/drawing_surface.h"

#include <string>

namespace tarvex {

struct ViewWindow {
    double x_left = 0, x_right = 0, y_bottom = 0, y_top = 0;
    double width() const { return x_right - x_left; }
    double height() const { return y_top - y_bottom; }
};

// x_left is the scale's left edge and x_right its left edge plus width; y_top is the scale's top
// edge and y_bottom its top edge plus its (negative) height.
ViewWindow view_window(const DrawingSurface& surface);

// Shows x from x_left to x_right and y from y_bottom (bottom edge) to y_top (top edge).
void set_view_window(DrawingSurface& surface, double x_left, double x_right, double y_bottom, double y_top);

// Zooms out about the middle of the window: both spans grow by 4/3 (half-spans of W / 1.5 and
// H / 1.5 around the middle).
void zoom_out(DrawingSurface& surface);

// The larger and the smaller of two numbers as the program has always taken them:
// larger(a, b) is a when a > b, else b; smaller(a, b) is a when a < b, else b.
constexpr double larger(double a, double b) {
    return a > b ? a : b;
}
constexpr double smaller(double a, double b) {
    return a < b ? a : b;
}

// Rounds to the nearest whole number, a half to the even neighbour (2.5 gives 2, 3.5 gives 4).
double round_half_even(double value);

// A number with one decimal, a minus sign for negative values: -10.0, 0.0, 245.9.
std::string format_one_decimal(double value);

} // namespace tarvex
