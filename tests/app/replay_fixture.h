#pragma once
// A small Monza replay written in code: cars driving circles through the start/finish line, so
// lap analysis finds a few laps for each.

#include "replay_writer.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace tarvex::testing {

// Writes a replay with `cars` cars (named "Driver <n>" with race number n and team "Team <n>") to
// path; each car covers `laps` laps of about 60 s plus a bit. Returns false when it cannot be written.
inline bool write_monza_replay(const std::filesystem::path& path, int cars, int laps = 3) {
    tools::ReplayWriter w;
    w.header("F1 2000 REPLAY MONZ", "season00\\tracks\\monz.aiw", static_cast<std::int16_t>(cars));
    for (int c = 1; c <= cars; ++c)
        w.car({"Driver " + std::to_string(c) + "*x", "#" + std::to_string(c) + " Team " + std::to_string(c),
               "unused", "season00\\vehicles\\car" + std::to_string(c) + ".car"});
    // A circle of radius 200 m that crosses the start/finish line at its middle, at right angles.
    const double mx = (29.15 + 46.52) / 2, mz = (-46.12 + 27.26) / 2;
    const double dx = 46.52 - 29.15, dz = 27.26 + 46.12;
    const double len = std::sqrt(dx * dx + dz * dz);
    const double radius = 200;
    const double cx = mx - radius * dx / len, cz = mz - radius * dz / len;
    const double on_line = std::atan2(dz / len, dx / len);
    const double pi = std::acos(-1.0);
    const double step = 0.25;
    const double duration = 60.0 * (laps + 0.5);
    for (double t = 0; t <= duration; t += step) {
        for (int c = 1; c <= cars; ++c) {
            const double lap_time = 58.0 + c; // car c is a second slower than car c - 1
            const double angle = on_line + 0.3 + 2 * pi * t / lap_time;
            w.sample(c, static_cast<float>(t), static_cast<float>(cx + radius * std::cos(angle)), 1.0f,
                     static_cast<float>(cz + radius * std::sin(angle)));
            w.zeros(3);
        }
    }
    return w.save(path.string());
}

} // namespace tarvex::testing
