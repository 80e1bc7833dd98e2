#pragma once
// Replays for the fuzz corpus and the hostile-file benchmark: cars circling Monza's start/finish
// line, with sample times a test may replace, and a full grid whose samples lie just under five
// minutes apart.

#include "exchange/exchange_fixtures.h"
#include "replay/circuits.h"

#include <cmath>
#include <string>

namespace tarvex::fuzz {

// Cars circling through Monza's start/finish line every 0.1 s for `seconds`; `time_of` may
// replace a sample's time (sample index k from 10, time k / 10).
template <class TimeOf>
inline tools::ReplayWriter circling(int cars, double seconds, TimeOf time_of, std::string team_prefix = "#") {
    const Circuit& circuit = testing::circuit_by_code("MONZ");
    tools::ReplayWriter w;
    w.header("GAME\\SEASON00\\MONZ_RACE", "season00\\tracks\\monz.aiw", static_cast<std::int16_t>(cars));
    for (int i = 1; i <= cars; ++i)
        w.car({"Driver " + std::to_string(i), team_prefix + std::to_string(i) + " Team", "", "car.veh"});
    for (int k = 10; k <= static_cast<int>(seconds * 10); ++k)
        for (int i = 1; i <= cars; ++i) {
            float x, z;
            testing::CircleCar{0.3 + 0.01 * i}.position(circuit, k / 10.0, x, z);
            w.sample(i, time_of(k, static_cast<float>(k / 10.0)), x, 1.5f, z);
        }
    return w;
}

inline tools::ReplayWriter circling(int cars, double seconds) {
    return circling(cars, seconds, [](int, float t) { return t; });
}

// A full grid whose cars cross the line with 299.9 s between samples: every crossing's refinement
// walks segments just under five minutes long.
inline tools::ReplayWriter slow_segments() {
    const Circuit& circuit = testing::circuit_by_code("MONZ");
    const double mx = (circuit.x1 + circuit.x2) / 2, mz = (circuit.z1 + circuit.z2) / 2;
    const double ux = circuit.z2 - circuit.z1, uz = -(circuit.x2 - circuit.x1); // across the line
    const double len = std::hypot(ux, uz);
    tools::ReplayWriter w;
    w.header("GAME\\SEASON00\\MONZ_RACE", "season00\\tracks\\monz.aiw", max_cars);
    for (int i = 1; i <= max_cars; ++i) w.car({"Driver", "#" + std::to_string(i) + " Team", "", "car.veh"});
    const double along[] = {-2000, -1000, -10, 30, 1000, 2000, 2500};
    for (int i = 1; i <= max_cars; ++i)
        for (int k = 0; k < 7; ++k)
            w.sample(i, static_cast<float>(k * 299.9), static_cast<float>(mx + along[k] * ux / len), 0,
                     static_cast<float>(mz + along[k] * uz / len));
    return w;
}

} // namespace tarvex::fuzz
