#pragma once
// The timing table as the lap chooser: hit test, pointer and tool tip, left click toggling a lap,
// right click opening the lap or outing popup, the popups' commands and removal of an outing.

#include "platform/drawing_surface.h"
#include "views/table/hot_regions.h"
#include "platform/table_scroll_bar.h"

#include <cstdint>
#include <string>

namespace tarvex {

struct ProgramState;
class RaceData;

// Mouse buttons and shift state as the window reports them.
inline constexpr int left_button = 1;
inline constexpr int right_button = 2;
inline constexpr int middle_button = 4;

// What the table's commands need from the window around it.
class TableWindow {
public:
    virtual ~TableWindow() = default;
    virtual void redraw_table() = 0;
    virtual void redraw_track() = 0;
    virtual void redraw_graph() = 0;
    // Opens MnuCarPopup / MnuLapPopUp at the mouse pointer.
    virtual void open_car_popup() = 0;
    virtual void open_lap_popup() = 0;
};

// The arrows' steps of tableVertScroll and tableHscroll.
inline constexpr int table_vert_small_change = 22;
inline constexpr int table_horiz_small_change = 40;
// Small changes one notch of the mouse wheel moves (the desktop's usual three lines).
inline constexpr int table_wheel_steps = 3;

// The mouse wheel over the table moves its scroll bars (whose change events redraw it): rows, or
// columns with Shift held (shift & 1); notches > 0 is the wheel turned away from the user, which
// scrolls back towards the top (left).
void table_wheel(TableScrollBar& vertical, TableScrollBar& horizontal, int notches, int shift);

// Uniform numbers in [0, 1) from a generator that starts from the same seed in every run, so the
// random lap colours come in the same order each time the program runs.
class RandomSequence {
public:
    double next();

private:
    std::uint32_t state_ = 0x50000;
};

// Moves slots slot + 1 .. num_cars down by one over the removed slot and lowers num_cars.
// A slot outside 1..num_cars changes nothing.
void remove_outing(RaceData& race, int slot);

// The lap and car named by a region key: "Lap= 5,Car= 3" or "Car= 3,Lap= 5 (Fastest Lap)" give
// lap 5 of car 3; a row key "Car= 3,id=..." gives car 3 and has_lap false.
struct RegionTarget {
    bool has_car = false;
    bool has_lap = false;
    int car = 0;
    int lap = 0;
};
RegionTarget parse_region_key(const std::string& key);

class TableInteraction {
public:
    TableInteraction(ProgramState& state, const HotRegions& regions, TableWindow& window)
        : state_(state), regions_(regions), window_(window) {}

    // Hand pointer and the key text as tool tip over a region; default pointer and no tip elsewhere.
    void table_MouseMove(int button, int shift, double x, double y, DrawingSurface& table);
    // Right button over a region: remembers popup_car and popup_lap and opens the popup.
    void table_MouseDown(int button, int shift, double x, double y);
    // Release over a lap cell: deselects a selected lap (keeping its colour), reselects a deselected
    // one, gives a never-selected one the next colour of the cycle. The right button's release
    // does nothing: a right click only opens the popup. Lap 0 (no valid fastest lap) is ignored.
    void table_MouseUp(int button, int shift, double x, double y);

    // Lap `lap` of car `car` as a left click on its cell takes it (the lap chart's points use this).
    void toggle_lap(int car, int lap);

    // "Remove": removes the outing popup_car; ignored while a replay loads.
    void MnuDeleteCar_Click();
    // "Toggle Lap On/Off": a lap without colour gets a random one, any other loses its colour.
    void MnuLapVisible_Click();
    // "Colour" item 1..6: the popup lap takes that colour and is selected.
    void MnuColour_Click(int index);

    int popup_car() const { return popup_car_; }
    int popup_lap() const { return popup_lap_; }

private:
    bool popup_lap_is_valid() const;
    void redraw_all();

    ProgramState& state_;
    const HotRegions& regions_;
    TableWindow& window_;
    int popup_car_ = 0;
    int popup_lap_ = 0;
    RandomSequence random_;
};

} // namespace tarvex
