#pragma once
// A view of the main window as the window sees it: it redraws itself completely and takes the
// mouse, key and scroll events of its surface. Positions are in the surface's logical units;
// buttons and shift state as the table's (left 1, right 2, middle 4; shift 1, ctrl 2, alt 4).

#include "platform/drawing_surface.h"

#include <string>

namespace tarvex {

class ViewModule {
public:
    virtual ~ViewModule() = default;
    virtual void redraw() = 0;
    virtual void mouse_down(int /*button*/, int /*shift*/, double /*x*/, double /*y*/) {}
    virtual void mouse_move(int /*button*/, int /*shift*/, double /*x*/, double /*y*/) {}
    virtual void mouse_up(int /*button*/, int /*shift*/, double /*x*/, double /*y*/) {}
    // A typed character.
    virtual void key_press(char /*key*/) {}
    // The mouse wheel turned by notches (> 0 away from the user) over (x, y).
    virtual void wheel(int /*notches*/, int /*shift*/, double /*x*/, double /*y*/) {}
    // Fits the view to everything it can show ("Fit Circuit" on the map); true when it did, having
    // redrawn the view.
    virtual bool fit() { return false; }
    // The view's scroll bar changed or is being dragged (graphviewhscroll).
    virtual void scroll_changed() {}
    // Puts the graph cursor at a position and centres both views on it, as a click on the graph does.
    virtual void set_cursor(double /*position*/) {}
    // A replay or hotlap was read: the track map reads the circuit's AI line, the game folder
    // followed by the untrusted ai_file of the file (resolve it inside the game folder).
    virtual void read_ai_line(const std::string& /*f1_2000_dir*/, const std::string& /*ai_file*/) {}
    // The loaded cars are analysed: the track map chooses the outline that lies under them.
    virtual void fit_track_outline() {}
};

} // namespace tarvex
