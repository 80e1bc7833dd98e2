/*
 * Maps indices 1 to 6 to fixed colours, and ColourCycle steps a counter through those indices,
 * wrapping from 6 back to 1.
 */
#include "replay/colour_cycle.h"

namespace tarvex {

Rgb colour_by_index(int index) {
    switch (index) {
    case 1:
        return rgb(255, 0, 0);
    case 2:
        return rgb(0, 255, 0);
    case 3:
        return rgb(70, 70, 255);
    case 4:
        return rgb(255, 255, 0);
    case 5:
        return rgb(255, 0, 255);
    case 6:
        return rgb(0, 255, 255);
    default:
        return 0;
    }
}

Rgb ColourCycle::next_colour() {
    // The counter starts at 0, so the first call returns index 1 (red), and the seventh call wraps
    // back to red.
    if (++counter_ > 6) counter_ = 1;
    return colour_by_index(counter_);
}

} // namespace tarvex
