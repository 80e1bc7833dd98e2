#pragma once
// Where the main window goes at start-up: the stored outer frame, kept reachable. A stored
// geometry can come from another screen layout (a monitor unplugged, a smaller screen) or from a
// damaged config.ini; a window whose title bar is off every screen could not be moved back by the
// user. No window code: rectangles in pixels of the desktop.

#include <vector>

namespace tarvex {

struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const PixelRect&) const = default;
};

// The outer frame to apply for wanted (the stored one), given each screen's available area and the
// title bar's height. A title bar with its whole height and at least a grip's width on a screen
// stays where it is; otherwise the frame moves onto the nearest screen. On the screen it ends on,
// a frame larger than the screen shrinks to fit (a window stored while maximised) and is moved
// fully onto it. Without screens, wanted is returned.
PixelRect place_on_screens(const PixelRect& wanted, const std::vector<PixelRect>& screens,
                           int title_bar_height);

} // namespace tarvex
