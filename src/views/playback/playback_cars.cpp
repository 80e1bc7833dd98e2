/*
 * Draws the playback cars over the track map. Each car gets a dot in its lap colour with its race
 * number beside it, at the position RaceProgress interpolates for the race time. centre_map_on
 * moves the map window to follow a point.
 */
#include "views/playback/playback_cars.h"

#include "replay/car_name.h"
#include "views/graph/view_window.h"

#include <cmath>

namespace tarvex {

namespace {

constexpr Rgb dot_border = rgb(0, 0, 0);
constexpr Rgb number_colour = rgb(230, 230, 230);

} // namespace

Rgb playback_car_colour(const RaceData& race, int car) {
    // Slots outside 1..max_cars are answered before lap_colour is indexed.
    if (car < 1 || car > max_cars) return playback_grey;
    // The car's lap colours are scanned in order, and the first positive one is used; 0 or below
    // means the lap is not selected.
    for (const Rgb colour : race.lap_colour[static_cast<std::size_t>(car)])
        if (colour > 0) return colour;
    return playback_grey;
}

std::string playback_race_number(const RaceData& race, int car) {
    if (car >= 1 && car <= max_cars) {
        const CarNameParts name = split_car_name(race.car_name[static_cast<std::size_t>(car)]);
        // A name that does not split, or that has an empty number, falls back to the slot number.
        if (name.split && !name.number.empty()) return name.number;
    }
    return std::to_string(car);
}

void draw_playback_cars(DrawingSurface& t, const RaceData& race, const RaceProgress& progress, double time) {
    const Rgb pen = t.pen_colour();
    const int pen_width = t.pen_width();
    const Font font = t.font();
    const ViewWindow w = view_window(t);
    // The dot radius is turned from pixels into map units. A window 4000 units wide on 800 px
    // gives 5 units per pixel, so the radius is 20. A zero pixel width takes 1 unit per pixel.
    const double units_per_pixel = t.pixel_width() > 0 ? std::abs(w.width()) / t.pixel_width() : 1;
    const double radius = playback_dot_pixels * units_per_pixel;

    t.set_font(playback_number_font);
    t.set_pen_width(1);
    // The loop stops at max_cars even if num_cars says more.
    for (int car = 1; car <= race.num_cars && car <= max_cars; ++car) {
        const CarAtTime at = progress.car_at(car, time);
        if (at.state != CarState::running) continue;
        t.set_pen_colour(dot_border);
        t.set_fill(playback_car_colour(race, car), FillStyle::solid);
        t.filled_ellipse(at.x, at.z, radius, 1);
        const std::string number = playback_race_number(race, car);
        t.set_pen_colour(number_colour);
        // The number sits 1.5 radii right of the centre, and is raised by half its height because
        // y grows upwards.
        t.text(at.x + radius * 1.5, at.z + t.text_height(number) / 2, number);
    }
    // Pen, fill, font and width are restored so that later drawing on the map is not affected by
    // these calls.
    t.set_fill(0, FillStyle::transparent);
    t.set_font(font);
    t.set_pen_width(pen_width);
    t.set_pen_colour(pen);
}

void centre_map_on(DrawingSurface& t, double x, double z) {
    const ViewWindow w = view_window(t);
    // A non-finite point leaves the window where it was.
    if (!std::isfinite(x) || !std::isfinite(z)) return;
    set_view_window(t, x - w.width() / 2, x + w.width() / 2, z - w.height() / 2, z + w.height() / 2);
}

} // namespace tarvex
