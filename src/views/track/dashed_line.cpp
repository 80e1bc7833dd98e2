/*
 * Draws a polyline as dashes by measuring each segment in pixels and carrying the dash phase from
 * one segment into the next. Each dash piece is turned back into logical units before it is drawn.
 */
#include "views/track/dashed_line.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

void draw_dashed_polyline(DrawingSurface& s, const double* xs, const double* zs, std::size_t first,
                          std::size_t last, DashPattern pattern) {
    const double period = pattern.dash_pixels + pattern.gap_pixels;
    // A NaN or non-positive dash, or a negative gap, draws nothing; past this check period is
    // positive.
    if (last <= first || !(pattern.dash_pixels > 0) || !(pattern.gap_pixels >= 0)) return;
    // Logical units per pixel on each axis.
    const double ux = std::fabs(s.scale_width()) / s.pixel_width();
    const double uz = std::fabs(s.scale_height()) / s.pixel_height();
    if (!(ux > 0) || !(uz > 0) || !std::isfinite(ux) || !std::isfinite(uz)) return;
    double phase = 0; // pixels into the current period
    for (std::size_t i = first + 1; i <= last; ++i) {
        const double x0 = xs[i - 1], z0 = zs[i - 1], dx = xs[i] - x0, dz = zs[i] - z0;
        const double length = std::hypot(dx / ux, dz / uz);
        if (!std::isfinite(length)) continue;
        // Never more pieces per segment than a window-sized segment needs.
        if (length / period > 100000) continue;
        double at = 0; // pixels along this segment
        // With dash 6 and gap 4, a 3-pixel segment draws all 3 (phase 3). A following 5-pixel one
        // draws 3 more, then spends 2 in the gap (phase 8). A zero-length segment never enters
        // this loop.
        while (at < length) {
            const bool on = phase < pattern.dash_pixels;
            const double piece = std::min((on ? pattern.dash_pixels : period) - phase, length - at);
            if (on) {
                const double a = at / length, b = (at + piece) / length;
                s.line(x0 + dx * a, z0 + dz * a, x0 + dx * b, z0 + dz * b);
            }
            at += piece;
            phase += piece;
            if (phase >= period) phase -= period;
        }
    }
}

} // namespace tarvex
