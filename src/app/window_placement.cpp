/*
 * Computes a reachable window frame from plain rectangles. The first screen on which the title bar
 * is reachable keeps the frame where it is. Only when no screen qualifies is the screen nearest
 * the title bar's middle chosen. fit_onto then shrinks the frame and shifts it fully onto the
 * chosen screen.
 */
#include "app/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace tarvex {

namespace {

// How much of the title bar must show for the user to drag the window.
constexpr int grip_width = 64;

// The whole title bar height must lie inside the screen vertically, and it must overlap
// horizontally by the grip width, or by the frame's width if that is narrower. Example: a frame at
// left 1900 and width 800 on a screen spanning 0 to 1920 overlaps by 20 < 64, so it is not
// reachable.
bool title_bar_reachable(const PixelRect& frame, const PixelRect& screen, int title_bar_height) {
    if (frame.top < screen.top || frame.top + title_bar_height > screen.bottom()) return false;
    const int overlap = std::min(frame.right(), screen.right()) - std::max(frame.left, screen.left);
    return overlap >= std::min(frame.width, grip_width);
}

// Squared distance from the title bar's middle to the screen (0 inside it).
std::int64_t distance_to(const PixelRect& frame, const PixelRect& screen, int title_bar_height) {
    // The values are 64-bit so that squaring large off-screen distances cannot overflow int.
    const std::int64_t x = frame.left + frame.width / 2, y = frame.top + title_bar_height / 2;
    const std::int64_t dx = x < screen.left ? screen.left - x : x > screen.right() ? x - screen.right() : 0;
    const std::int64_t dy = y < screen.top ? screen.top - y : y > screen.bottom() ? y - screen.bottom() : 0;
    return dx * dx + dy * dy;
}

// Shrinking first keeps each clamp's upper bound at or above its lower bound, which std::clamp
// requires.
PixelRect fit_onto(PixelRect frame, const PixelRect& screen) {
    frame.width = std::min(frame.width, screen.width);
    frame.height = std::min(frame.height, screen.height);
    frame.left = std::clamp(frame.left, screen.left, screen.right() - frame.width);
    frame.top = std::clamp(frame.top, screen.top, screen.bottom() - frame.height);
    return frame;
}

} // namespace

PixelRect place_on_screens(const PixelRect& wanted, const std::vector<PixelRect>& screens,
                           int title_bar_height) {
    if (screens.empty()) return wanted;
    // Holding the height between 1 and the frame's height (at least 1) means the reachability test
    // always checks a real strip of the frame.
    title_bar_height = std::clamp(title_bar_height, 1, std::max(1, wanted.height));
    for (const PixelRect& screen : screens)
        if (title_bar_reachable(wanted, screen, title_bar_height)) {
            const bool too_large = wanted.width > screen.width || wanted.height > screen.height;
            return too_large ? fit_onto(wanted, screen) : wanted;
        }
    const PixelRect* nearest = &screens.front();
    // The strict < keeps the earlier screen in the list when two screens are equally near.
    for (const PixelRect& screen : screens)
        if (distance_to(wanted, screen, title_bar_height) < distance_to(wanted, *nearest, title_bar_height))
            nearest = &screen;
    return fit_onto(wanted, *nearest);
}

} // namespace tarvex
