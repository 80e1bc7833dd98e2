#pragma once
// Three cars on a circle of radius 500 around (0, -500) with the start/finish line across its top,
// at known angles theta(t) (counter-clockwise from the line), sampled every 0.1 s:
//
// - car 1 "Alpha - #7 Red": theta = 0.10 + 0.100 t, 300 s.
// - car 2 "Bravo - #3 Blue": theta = 0.05 + 0.105 t, 300 s; starts behind car 1 and passes it
//   mid-lap at t = 10.
// - car 3 "Charlie - #11 Green": theta = 0.1 t until t = 30, then in the pits (positions
//   -1000000) until t = 40, then theta = 0.1 (t - 10); its last sample is at t = 150 (retired).
//
// A car's progress is theta / 2 pi laps, so the times of the gaps follow from theta alone.

#include "replay/lap_analysis.h"
#include "replay/race_data.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace tarvex::test {

inline constexpr double circle_radius = 500;

inline double theta_alpha(double t) { return 0.10 + 0.100 * t; }
inline double theta_bravo(double t) { return 0.05 + 0.105 * t; }
inline double theta_charlie(double t) { return t <= 30 ? 0.1 * t : 0.1 * (t - 10); }
inline bool charlie_in_pits(double t) { return t > 30 && t < 40; }

inline void add_circle_sample(RaceData& race, int c, double t, double theta, bool pit = false) {
    const int i = ++race.num_samples[static_cast<std::size_t>(c)];
    race.car_data(sample_time, i, c) = static_cast<float>(t);
    race.car_data(sample_x, i, c) = static_cast<float>(pit ? -1000000 : circle_radius * std::sin(theta));
    race.car_data(sample_y, i, c) = 0;
    race.car_data(sample_z, i, c) =
        static_cast<float>(pit ? -1000000 : -circle_radius + circle_radius * std::cos(theta));
}

inline std::unique_ptr<RaceData> circle_race() {
    auto race = std::make_unique<RaceData>();
    race->start_line_x1 = 0, race->start_line_z1 = -40, race->start_line_x2 = 0, race->start_line_z2 = 40;
    race->current_track = "Circle";
    race->num_cars = 3;
    race->car_name[1] = "Alpha - #7 Red";
    race->car_name[2] = "Bravo - #3 Blue";
    race->car_name[3] = "Charlie - #11 Green";
    for (int k = 0; k <= 3000; ++k) {
        const double t = k * 0.1;
        add_circle_sample(*race, 1, t, theta_alpha(t));
        add_circle_sample(*race, 2, t, theta_bravo(t));
        if (t <= 150 + 1e-9) add_circle_sample(*race, 3, t, theta_charlie(t), charlie_in_pits(t));
    }
    for (int c = 1; c <= 3; ++c) analyse_laps(*race, c);
    return race;
}

// When a car with theta(t) = theta0 + omega t reached an angle.
inline double reached(double theta, double theta0, double omega) { return (theta - theta0) / omega; }

} // namespace tarvex::test
