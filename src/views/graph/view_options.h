#pragma once
// The View menu: speed unit, x quantity of the graph, line widths and the AI line. Each item is a
// check mark whose state is kept in the view state and in the settings ("True" / "False"), and each
// command says which view it leaves to be redrawn. The window sets its menu's check marks from
// view_menu_checks after start-up and after every command.

#include "platform/dialogs.h"
#include "platform/drawing_surface.h"
#include "platform/game_paths.h"
#include "platform/ini_settings.h"
#include "views/graph/view_context.h"
#include "views/view_state.h"

namespace tarvex {

struct AiLine;

inline constexpr double mph_factor = 2.236;
inline constexpr double kph_factor = 3.6;

// Restores the view options from the settings at start-up (each key is read with its default, which
// the store then holds). "graphview_widelines", "trackview_widelines",
// "trackview_widetrackoutlines", "view_AI_line" (default "False") and "view_keycodes" (default
// "True") are on for any stored text other than "False"; "view_mph", "view_distance" and
// "view_delta" (default "False") only for exactly "True". Without "view_mph" = "True" the unit is kph.
void restore_view_options(ViewState& view, IniSettings& settings);

// The check marks of the View menu (and of "Keycodes Visible") as the view state has them.
struct ViewMenuChecks {
    bool MnuViewAILine = false;
    bool MnuTrack_Widelines = false;
    bool MnuGraph_widelines = false;
    bool MnuWideTrackOutline = false;
    bool MnuViewMph = false;
    bool MnuViewDistance = false;
    bool MnuKeycodes = false;
    bool MnuViewDelta = false;
    bool operator==(const ViewMenuChecks&) const = default;
};
ViewMenuChecks view_menu_checks(const ViewState& view);

// "View AI Line": the map shows the waypoints already in memory; the file is not read again.
ViewRedraw MnuViewAILine_Click(ViewState& view, IniSettings& settings);
// "Wide Lap traces (1.8m)", "Wide Telemetry traces", "Wide Track outline".
ViewRedraw MnuTrack_Widelines_Click(ViewState& view, IniSettings& settings);
ViewRedraw MnuGraph_widelines_Click(ViewState& view, IniSettings& settings);
ViewRedraw MnuWideTrackOutline_Click(ViewState& view, IniSettings& settings);
// "Mph": switches between mph (2.236) and kph (3.6) and rescales the graph's y window so that it
// shows the same stored speeds (90..396 kph becomes 55.9..245.96 mph); the x window stays.
ViewRedraw MnuViewMph_Click(ViewState& view, IniSettings& settings, DrawingSurface& graph_view);
// "vs. Distance": only the meaning of the graph's x axis changes; the window and cursor_pos keep
// their numbers.
ViewRedraw MnuViewDistance_Click(ViewState& view, IniSettings& settings);

// "Delta Time" (settings key "view_delta", on only for "True"): the graph's delta panel.
ViewRedraw MnuViewDelta_Click(ViewState& view, IniSettings& settings);

// "(Load AI Line...)" (hidden and disabled in the menu's design): asks for an AI line file, reads
// it, ticks "View AI Line" without writing its setting, and leaves the map to be redrawn. A
// cancelled dialog changes nothing. The chosen path is the user's and is read as it is named.
ViewRedraw MnuAIload_Click(AiLine& ai, ViewState& view, Dialogs& dialogs, const GamePathResolver& resolver);

} // namespace tarvex
