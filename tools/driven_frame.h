#pragma once
// Where the generated cars drive: a rigid transform of their x/z positions, for replays whose frame
// differs from the shipped outlines' (a circuit on the other side of its start/finish straight,
// driven the other way, or another circuit's shape under this circuit's name).

#include "circuit_geometry.h"

namespace tarvex::tools {

// x' = xx * x + xz * z + x0, z' = zx * x + zz * z + z0; the identity by default.
struct DrivenFrame {
    double xx = 1, xz = 0, x0 = 0;
    double zx = 0, zz = 1, z0 = 0;
    Vec2 apply(double x, double z) const { return {xx * x + xz * z + x0, zx * x + zz * z + z0}; }
};

enum class LinePlacement {
    mirrored_across_road, // across the straight's axis through the line's centre
    mirrored_across_line, // across the start/finish line itself
    half_turn,            // half a turn about the line's centre
};

// The circuit in another placement that keeps its start/finish line where it is, taken from the
// circuit's own geometry at the line (its first station and direction of travel).
DrivenFrame line_placement(const CircuitGeometry& circuit, LinePlacement placement);

// Moves the circuit (turning it, not mirroring) so that its start/finish line lies on the given
// line: its line's centre onto the line's centre, its direction of travel across the line.
DrivenFrame carry_onto(const CircuitGeometry& circuit, const StartLine& line);

} // namespace tarvex::tools
