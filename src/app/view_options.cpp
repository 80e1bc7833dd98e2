/*
 * Keeps the View menu's display flags in ViewState and config.ini in step. restore_view_options
 * reads every key once at start-up. Each menu handler flips one flag, stores "True" or "False"
 * under that same key and calls a redraw callback from ViewMenuTargets, which may be empty. The
 * mph switch also rescales the graph, because the graph's speed axis holds displayed values.
 */
#include "app/view_options.h"

#include "app/ini_settings.h"
#include "platform/drawing_surface.h"
#include "views/table/keycodes.h"
#include "views/view_state.h"

namespace tarvex {

namespace {

constexpr double kph_factor = 3.6;
constexpr double mph_factor = 2.236;

// A missing key reads as "False", so these flags start off; any other stored text, even "yes",
// turns them on.
bool on_unless_false(IniSettings& settings, const char* key) {
    return settings.get_setting(key, "False") != "False";
}
bool on_if_true(IniSettings& settings, const char* key) {
    return settings.get_setting(key, "False") == "True";
}

// A displayed speed is a stored value times speed_factor, so switching units scales every speed by
// 2.236 / 3.6, about 0.62.
void set_speed_unit(ViewState& view, bool mph) {
    view.speed_factor = mph ? mph_factor : kph_factor;
    view.speed_unit = mph ? "mph" : "kph";
}

const char* flag_text(bool on) {
    return on ? "True" : "False";
}

// Lets ViewMenuTargets leave a redraw callback empty without every handler testing it.
void run(const std::function<void()>& f) {
    if (f) f();
}

// Flip the item, write its key, set the flag, redraw the view.
void flip(bool& flag, ViewMenuTargets& t, const char* key, const std::function<void()>& redraw) {
    flag = !flag;
    t.settings.set_setting(key, flag_text(flag));
    run(redraw);
}

} // namespace

void restore_view_options(IniSettings& settings, ViewState& view) {
    view.graph_wide_lines = on_unless_false(settings, "graphview_widelines");
    view.map_wide_lines = on_unless_false(settings, "trackview_widelines");
    view.map_wide_outline = on_unless_false(settings, "trackview_widetrackoutlines");
    view.view_ai_line = on_unless_false(settings, "view_AI_line");
    view.keycodes_visible = restore_keycodes_visible(settings);
    // kph is set first, so a missing view_mph, or any text other than "True", leaves the unit at
    // kph.
    set_speed_unit(view, false);
    if (on_if_true(settings, "view_mph")) set_speed_unit(view, true);
    view.graph_vs_distance = false;
    view.graph_vs_distance = on_if_true(settings, "view_distance");
}

void MnuViewAILine_Click(ViewMenuTargets& t) {
    t.view.view_ai_line = !t.view.view_ai_line;
    run(t.redraw_track);
    t.settings.set_setting("view_AI_line", flag_text(t.view.view_ai_line));
}

void MnuTrack_Widelines_Click(ViewMenuTargets& t) {
    flip(t.view.map_wide_lines, t, "trackview_widelines", t.redraw_track);
}

void MnuGraph_widelines_Click(ViewMenuTargets& t) {
    flip(t.view.graph_wide_lines, t, "graphview_widelines", t.redraw_graph);
}

void MnuWideTrackOutline_Click(ViewMenuTargets& t) {
    flip(t.view.map_wide_outline, t, "trackview_widetrackoutlines", t.redraw_track);
}

void MnuViewMph_Click(ViewMenuTargets& t) {
    // The range is converted with the old factor before set_speed_unit replaces it. Example: a
    // graph topping out at 360 kph has top 360 / 3.6 = 100, which becomes 100 * 2.236 = 223.6 mph,
    // so the same speeds stay in view.
    const bool mph = t.view.speed_unit != "mph";
    const double top = t.graph.scale_top() / t.view.speed_factor;
    const double height = t.graph.scale_height() / t.view.speed_factor;
    t.settings.set_setting("view_mph", flag_text(mph));
    set_speed_unit(t.view, mph);
    t.graph.set_scale(t.graph.scale_left(), top * t.view.speed_factor, t.graph.scale_width(),
                      height * t.view.speed_factor);
    run(t.redraw_graph);
}

void MnuViewDistance_Click(ViewMenuTargets& t) {
    flip(t.view.graph_vs_distance, t, "view_distance", t.redraw_graph);
}

} // namespace tarvex
