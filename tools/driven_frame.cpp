#include "driven_frame.h"

#include <cmath>

namespace tarvex::tools {

namespace {

// The frame p' = m (p - c) + c' for a 2x2 matrix m (row major).
DrivenFrame about(const double m[4], Vec2 c, Vec2 c_new) {
    DrivenFrame f;
    f.xx = m[0], f.xz = m[1], f.zx = m[2], f.zz = m[3];
    f.x0 = c_new.x - (m[0] * c.x + m[1] * c.z);
    f.z0 = c_new.z - (m[2] * c.x + m[3] * c.z);
    return f;
}

} // namespace

DrivenFrame line_placement(const CircuitGeometry& circuit, LinePlacement placement) {
    const Vec2 c = circuit.point(0);
    // The reflection that reverses the component along unit v: I - 2 v v^T.
    const auto reflect = [&](Vec2 v) {
        const double m[4] = {1 - 2 * v.x * v.x, -2 * v.x * v.z, -2 * v.z * v.x, 1 - 2 * v.z * v.z};
        return about(m, c, c);
    };
    switch (placement) {
    case LinePlacement::mirrored_across_road:
        return reflect(circuit.left_normal(0));
    case LinePlacement::mirrored_across_line:
        return reflect(circuit.tangent(0));
    case LinePlacement::half_turn:
        break;
    }
    const double m[4] = {-1, 0, 0, -1};
    return about(m, c, c);
}

DrivenFrame carry_onto(const CircuitGeometry& circuit, const StartLine& line) {
    const Vec2 t = circuit.tangent(0);
    // Travel across the target line: at right angles to it.
    const double len = std::hypot(line.x2 - line.x1, line.z2 - line.z1);
    const Vec2 along{(line.x2 - line.x1) / len, (line.z2 - line.z1) / len};
    const Vec2 travel{along.z, -along.x};
    // The rotation taking t onto travel.
    const double cos_a = t.x * travel.x + t.z * travel.z, sin_a = t.x * travel.z - t.z * travel.x;
    const double m[4] = {cos_a, -sin_a, sin_a, cos_a};
    return about(m, circuit.point(0), line.mid());
}

} // namespace tarvex::tools
