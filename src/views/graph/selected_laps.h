#pragma once
// The laps the graph and the map draw: every lap whose colour is greater than 0, car by car in slot
// order and lap by lap, with the surface's pen set to the lap's colour before each.

#include "platform/drawing_surface.h"
#include "replay/race_data.h"

#include <algorithm>

namespace tarvex {

template <class Draw> void for_each_selected_lap(DrawingSurface& surface, const RaceData& race, Draw draw) {
    const int cars = std::min(race.num_cars, max_cars);
    for (int car = 1; car <= cars; ++car) {
        for (int lap = 1; lap <= max_laps; ++lap) {
            const Rgb colour = race.lap_colour[static_cast<std::size_t>(car)][static_cast<std::size_t>(lap)];
            if (colour <= 0) continue;
            surface.set_pen_colour(colour);
            draw(car, lap);
        }
    }
}

} // namespace tarvex
