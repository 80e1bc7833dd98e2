#pragma once
// The View menu's switches and the Hotlap menu's keycode check mark: restored from the settings at
// start-up, flipped by their menu commands, written back as "True" or "False".

#include <functional>

namespace tarvex {

class DrawingSurface;
class IniSettings;
struct ViewState;

// Start-up: every flag and check mark from its key. "graphview_widelines",
// "trackview_widelines", "trackview_widetrackoutlines", "view_AI_line" and "view_keycodes" are on
// for any stored text other than "False"; "view_mph" and "view_distance" only for exactly "True".
void restore_view_options(IniSettings& settings, ViewState& view);

// What the View menu commands redraw and rescale.
struct ViewMenuTargets {
    ViewState& view;
    IniSettings& settings;
    DrawingSurface& graph; // "Mph" keeps the graph's visible speed range
    std::function<void()> redraw_track;
    std::function<void()> redraw_graph;
};

void MnuViewAILine_Click(ViewMenuTargets& t);
void MnuTrack_Widelines_Click(ViewMenuTargets& t);
void MnuGraph_widelines_Click(ViewMenuTargets& t);
void MnuWideTrackOutline_Click(ViewMenuTargets& t);
void MnuViewMph_Click(ViewMenuTargets& t);
void MnuViewDistance_Click(ViewMenuTargets& t);

} // namespace tarvex
