#pragma once
// The timing table: one row per car slot with its number, badge, driver, optional keycode line,
// team, fastest lap and every completed lap; selected laps framed in their colour. Drawn whole
// from the race data on every call; it also rebuilds the clickable regions and sets the two
// scroll bars' maxima.

#include "platform/drawing_surface.h"
#include "platform/table_scroll_bar.h"
#include "views/table/hot_regions.h"

#include <functional>
#include <string>

namespace tarvex {

class RaceData;

// What the table draws on and keeps between redraws.
struct TableParts {
    DrawingSurface& table;
    TableScrollBar& tableVertScroll;
    TableScrollBar& tableHscroll;
    HotRegions& regions;
};

// Key texts of the regions: "Car= 3,id=J. Smith / Blue Team", "Car= 3,Lap= 5 (Fastest Lap)",
// "Lap= 5,Car= 3".
std::string car_key(int car, const std::string& driver, const std::string& team);
std::string fastest_lap_key(int car, int lap);
std::string lap_key(int car, int lap);

// The keycode line is red for "Not Checked", "Not Validated" and any text containing "FAIL",
// "not found" or "not readable" (a file the verdict needed could not be checked).
bool keycode_is_failure(const std::string& validation);

// Draws the table. process_events lets the window repaint once at the end. When setting a maximum
// moves a scroll bar's value, the table is drawn again at the new value.
void redraw_table(const RaceData& race, bool keycodes_visible, TableParts parts,
                  const std::function<void()>& process_events = {});

} // namespace tarvex
