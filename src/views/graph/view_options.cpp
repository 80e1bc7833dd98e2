/*
 * Keeps the View menu's check marks, the view state and the settings store in step. At start-up
 * restore_view_options reads every flag from the settings. Each click handler then flips one flag,
 * writes its new "True" or "False" text back and returns which view must be redrawn, and
 * view_menu_checks copies the state back onto the menu. The speed unit is a text plus a factor
 * that only set_unit changes together, so the mph check mark comes from the unit text.
 */
#include "views/graph/view_options.h"

#include "views/track/ai_line.h"
#include "views/track/map_fit.h"

namespace tarvex {

namespace {

// The store holds flags as these two exact spellings, and restore_view_options compares against
// the same texts when it reads them back.
const char* setting_text(bool on) {
    return on ? "True" : "False";
}

// Flips a flag, stores its new state under key and returns it.
bool flip(bool& flag, IniSettings& settings, std::string_view key) {
    // The flag is flipped before it is written, so the store always gets the new state and the
    // caller gets the same value.
    flag = !flag;
    settings.set_setting(key, setting_text(flag));
    return flag;
}

void set_unit(ViewState& view, bool mph) {
    // The graph's y values are stored speeds times this factor, so a kph window of 90..396 stands
    // for stored 25..110.
    view.speed_factor = mph ? mph_factor : kph_factor;
    view.speed_unit = mph ? "mph" : "kph";
}

} // namespace

void restore_view_options(ViewState& view, IniSettings& settings) {
    // Any text but "False" counts as on here, so an unexpected value turns the flag on;
    // exactly_true is the strict reading, where anything but "True" is off.
    const auto not_false = [&](std::string_view key, std::string_view default_value) {
        return settings.get_setting(key, default_value) != "False";
    };
    const auto exactly_true = [&](std::string_view key) {
        return settings.get_setting(key, "False") == "True";
    };
    view.graph_wide_lines = not_false("graphview_widelines", "False");
    view.map_wide_lines = not_false("trackview_widelines", "False");
    view.map_wide_outline = not_false("trackview_widetrackoutlines", "False");
    view.view_ai_line = not_false("view_AI_line", "False");
    view.keycodes_visible = not_false("view_keycodes", "True");
    // The unit starts as kph and changes only on exactly "True", so a missing or unexpected
    // "view_mph" leaves kph.
    set_unit(view, false);
    if (exactly_true("view_mph")) set_unit(view, true);
    view.graph_vs_distance = false;
    view.graph_vs_distance = exactly_true("view_distance");
    restore_fit_on_load(view, settings);
    view.delta_time = exactly_true("view_delta");
}

ViewMenuChecks view_menu_checks(const ViewState& view) {
    ViewMenuChecks checks;
    checks.MnuViewAILine = view.view_ai_line;
    checks.MnuTrack_Widelines = view.map_wide_lines;
    checks.MnuGraph_widelines = view.graph_wide_lines;
    checks.MnuWideTrackOutline = view.map_wide_outline;
    // No separate mph flag exists, so the check mark is derived from the unit text.
    checks.MnuViewMph = view.speed_unit == "mph";
    checks.MnuViewDistance = view.graph_vs_distance;
    checks.MnuKeycodes = view.keycodes_visible;
    checks.MnuViewDelta = view.delta_time;
    return checks;
}

ViewRedraw MnuViewAILine_Click(ViewState& view, IniSettings& settings) {
    flip(view.view_ai_line, settings, "view_AI_line");
    return {.graph = false, .track = true};
}

ViewRedraw MnuTrack_Widelines_Click(ViewState& view, IniSettings& settings) {
    flip(view.map_wide_lines, settings, "trackview_widelines");
    return {.graph = false, .track = true};
}

ViewRedraw MnuGraph_widelines_Click(ViewState& view, IniSettings& settings) {
    flip(view.graph_wide_lines, settings, "graphview_widelines");
    return {.graph = true, .track = false};
}

ViewRedraw MnuWideTrackOutline_Click(ViewState& view, IniSettings& settings) {
    flip(view.map_wide_outline, settings, "trackview_widetrackoutlines");
    return {.graph = false, .track = true};
}

ViewRedraw MnuViewMph_Click(ViewState& view, IniSettings& settings, DrawingSurface& graph_view) {
    // Any unit text other than "mph" switches to mph, and "mph" switches back to kph.
    const bool mph = view.speed_unit != "mph";
    // The window is divided by the old factor before set_unit replaces it, which gives stored
    // speeds. Multiplying by the new factor afterwards keeps the same speeds on screen: a top of
    // 396 kph / 3.6 = 110, and 110 * 2.236 = 245.96 mph.
    const double top = graph_view.scale_top() / view.speed_factor;
    const double height = graph_view.scale_height() / view.speed_factor;
    settings.set_setting("view_mph", setting_text(mph));
    set_unit(view, mph);
    // Left and width are passed through unchanged, so the x window does not move.
    graph_view.set_scale(graph_view.scale_left(), top * view.speed_factor, graph_view.scale_width(),
                         height * view.speed_factor);
    return {.graph = true, .track = false};
}

ViewRedraw MnuViewDistance_Click(ViewState& view, IniSettings& settings) {
    flip(view.graph_vs_distance, settings, "view_distance");
    return {.graph = true, .track = false};
}

ViewRedraw MnuAIload_Click(AiLine& ai, ViewState& view, Dialogs& dialogs, const GamePathResolver& resolver) {
    FileDialogRequest request;
    request.filter = "All Files (*.*)|*.*|AI Files(*.aiw)|*.aiw";
    request.filter_index = 2;
    request.hide_read_only = true;
    const auto chosen = dialogs.open_file(request);
    // A cancelled dialog returns a default ViewRedraw and touches neither the AI line nor the view
    // state.
    if (!chosen) return {};
    // When the chosen name does not resolve, the waypoints in memory are dropped by setting
    // ai_count to 0 instead of being kept.
    if (const auto path = resolver.resolve(*chosen))
        read_ai_line(ai, *path);
    else
        ai.ai_count = 0;
    // The mark is ticked even when resolving failed and the line is empty.
    view.view_ai_line = true;
    return {.graph = false, .track = true};
}

ViewRedraw MnuViewDelta_Click(ViewState& view, IniSettings& settings) {
    flip(view.delta_time, settings, "view_delta");
    return {.graph = true, .track = false};
}

} // namespace tarvex
