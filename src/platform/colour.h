#pragma once
// Colours are 24-bit values red + 256 * green + 65536 * blue, as the race data stores them.

#include <cstdint>

namespace tarvex {

using Rgb = std::int32_t;

constexpr Rgb rgb(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }
constexpr int red_of(Rgb c) { return c & 0xFF; }
constexpr int green_of(Rgb c) { return (c >> 8) & 0xFF; }
constexpr int blue_of(Rgb c) { return (c >> 16) & 0xFF; }

} // namespace tarvex
