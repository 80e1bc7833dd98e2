#pragma once
// What start-up, shutdown and the menu commands need from the main window itself. MainView
// implements it with Qt; tests implement it in memory.

#include <string>

namespace tarvex {

struct ViewState;
struct KeycodeMenu;

// Outer window geometry in twips.
struct WindowGeometry {
    double left = 0, width = 0, top = 0, height = 0;
    bool operator==(const WindowGeometry&) const = default;
};

class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;
    virtual void show_window() = 0;
    virtual void set_caption(const std::string& caption) = 0;
    // Applies left, width, top and height, in this order; the resize handler runs.
    virtual void set_geometry(const WindowGeometry& twips) = 0;
    virtual WindowGeometry window_geometry() const = 0;
    virtual bool is_minimised() const = 0;
    // Sets the View and Hotlap menus' check marks (and the Hotlap items' states) from the state.
    virtual void show_view_options(const ViewState& view, const KeycodeMenu& keycode_menu) = 0;
    // Lets pending window events run.
    virtual void process_events() = 0;
    // ProgressLabel: shown with its text, then hidden.
    virtual void show_progress(const std::string& text) = 0;
    virtual void hide_progress() = 0;
    // Opens the secure hotlap client window modally; returns when it has closed.
    virtual void open_hotlap_client(bool hotlap_mode) = 0;
};

} // namespace tarvex
