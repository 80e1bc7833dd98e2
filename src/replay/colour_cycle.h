#pragma once
// The lap colour cycle: red, green, RGB(70,70,255), yellow, magenta, cyan, then red again.
// It runs for the life of the program and is never reset.

#include "platform/colour.h"

namespace tarvex {

// Colour for index 1..6, 0 for any other index.
Rgb colour_by_index(int index);

class ColourCycle {
public:
    // Advances the cycle and returns the colour at the new position.
    Rgb next_colour();
    int colour_counter() const { return counter_; }

private:
    int counter_ = 0;
};

} // namespace tarvex
