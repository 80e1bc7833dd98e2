/*
 * Turns mouse events over the timing table into lap selections and popup commands. The handlers
 * look up the key text under the pointer in the shared HotRegions and parse the car and lap from
 * it. They then either toggle a lap's colour or remember popup_car_ and popup_lap_ and ask the
 * window to open a popup, whose commands act on those numbers. Each change to the race data ends
 * with the table, track and graph being redrawn.
 */
#include "views/table/table_interaction.h"

#include "platform/ansi_text.h"
#include "replay/colour_cycle.h"
#include "replay/program_state.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

int number_after(const std::string& key, std::size_t at) {
    const double v = text_to_number(std::string_view(key).substr(at));
    // NaN and values outside ±1e6 are rejected before the cast and give 0, which the later car and
    // lap range checks refuse.
    if (!(v > -1e6 && v < 1e6)) return 0;
    return static_cast<int>(v);
}

int random_channel(double uniform) {
    // Maps [0, 1) to 0..255 by rounding; e.g. 0.5 gives 127.5, which rounds to 128.
    return static_cast<int>(std::nearbyint(uniform * 255));
}

} // namespace

double RandomSequence::next() {
    // One linear congruential step: the multiply wraps in 32 bits and the mask keeps the low 24
    // bits, so dividing by 2^24 gives a value in [0, 1).
    state_ = (state_ * 1140671485u + 12820163u) & 0xFFFFFFu;
    return state_ / 16777216.0;
}

void remove_outing(RaceData& race, int slot) {
    if (slot < 1 || slot > race.num_cars || race.num_cars > max_cars) return;
    // Each later slot is copied one down; e.g. removing slot 2 of 4 copies 3 to 2 and 4 to 3. The
    // old last slot is then left as a copy, so its lap count is zeroed before num_cars drops.
    for (int c = slot; c <= race.num_cars - 1; ++c)
        race.copy_slot(c + 1, c);
    race.num_laps[race.num_cars] = 0;
    --race.num_cars;
}

RegionTarget parse_region_key(const std::string& key) {
    RegionTarget target;
    // Both labels are searched anywhere in the key, so lap and car may come in either order; each
    // number is read from just past its four-character label.
    const auto lap = key.find("Lap=");
    const auto car = key.find("Car=");
    if (car != std::string::npos) {
        target.has_car = true;
        target.car = number_after(key, car + 4);
    }
    if (lap != std::string::npos) {
        target.has_lap = true;
        target.lap = number_after(key, lap + 4);
    }
    return target;
}

void TableInteraction::table_MouseMove(int, int, double x, double y, DrawingSurface& table) {
    const std::string key = regions_.hit_test(x, y);
    table.set_mouse_pointer(key.empty() ? MousePointer::normal : MousePointer::hand);
    table.set_tool_tip(key);
}

void TableInteraction::table_MouseDown(int button, int, double x, double y) {
    const std::string key = regions_.hit_test(x, y);
    // Only a right press acts here; a left click is handled on release.
    if (key.empty() || button != right_button) return;
    const RegionTarget target = parse_region_key(key);
    if (!target.has_car) return;
    popup_car_ = target.car;
    if (target.has_lap) {
        popup_lap_ = target.lap;
        window_.open_lap_popup();
    } else {
        popup_lap_ = 0;
        window_.open_car_popup();
    }
}

void TableInteraction::table_MouseUp(int button, int, double x, double y) {
    if (button == right_button) return;
    const RegionTarget target = parse_region_key(regions_.hit_test(x, y));
    if (!target.has_car || !target.has_lap) return;
    toggle_lap(target.car, target.lap);
}

void TableInteraction::toggle_lap(int car, int lap) {
    RaceData& race = state_.race;
    if (car < 1 || car > race.num_cars || lap < 1 || lap > max_laps) return;
    Rgb& colour = race.lap_colour[car][lap];
    // A negative colour marks a deselected lap that keeps its colour, so negating switches between
    // selected and deselected; zero means never coloured and takes the next cycle colour.
    colour = -colour;
    if (colour == 0) colour = state_.colours.next_colour();
    redraw_all();
}

void TableInteraction::MnuDeleteCar_Click() {
    // A replay scan lets window events run; slots must not move while it writes into them.
    if (state_.flags.loading) return;
    if (popup_car_ < 1 || popup_car_ > state_.race.num_cars) return;
    remove_outing(state_.race, popup_car_);
    redraw_all();
}

void TableInteraction::MnuLapVisible_Click() {
    if (!popup_lap_is_valid()) return;
    Rgb& colour = state_.race.lap_colour[popup_car_][popup_lap_];
    if (colour == 0) {
        const int red = random_channel(random_.next());
        const int green = random_channel(random_.next());
        const int blue = random_channel(random_.next());
        colour = rgb(red, green, blue);
    } else {
        colour = 0;
    }
    redraw_all();
}

void TableInteraction::MnuColour_Click(int index) {
    if (!popup_lap_is_valid()) return;
    state_.race.lap_colour[popup_car_][popup_lap_] = colour_by_index(index);
    redraw_all();
}

bool TableInteraction::popup_lap_is_valid() const {
    return popup_car_ >= 1 && popup_car_ <= state_.race.num_cars && popup_lap_ >= 1 && popup_lap_ <= max_laps;
}

void TableInteraction::redraw_all() {
    window_.redraw_table();
    window_.redraw_track();
    window_.redraw_graph();
}

void table_wheel(TableScrollBar& vertical, TableScrollBar& horizontal, int notches, int shift) {
    if (notches == 0) return;
    const bool columns = (shift & 1) != 0;
    TableScrollBar& bar = columns ? horizontal : vertical;
    const long step =
        static_cast<long>(table_wheel_steps) * (columns ? table_horiz_small_change : table_vert_small_change);
    // E.g. two notches on the vertical bar move it up by 2 × 3 × 22 = 132, stopping at the
    // minimum.
    const long target = std::clamp(bar.value() - notches * step, static_cast<long>(bar.minimum()),
                                   static_cast<long>(bar.maximum()));
    bar.set_value(static_cast<int>(target));
}

} // namespace tarvex
