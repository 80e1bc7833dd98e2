#pragma once
// What the graph and map handlers work on: the race data, the view state shared by both views, the
// two drawing surfaces, the graph's scroll bar and the map's own state (outline and AI line). The
// main window builds one of these over its controls and hands it to every handler.

#include "platform/drawing_surface.h"
#include "platform/scroll_bar.h"
#include "replay/race_data.h"
#include "views/view_state.h"

namespace tarvex {

struct TrackMap;

struct ViewContext {
    const RaceData& race;
    ViewState& view;
    DrawingSurface& graph_view; // graphView
    DrawingSurface& track_view; // trackView
    ScrollBar& graph_scroll;    // graphviewhscroll
    TrackMap& track;
};

// Which views a command leaves to be redrawn.
struct ViewRedraw {
    bool graph = false;
    bool track = false;
    bool operator==(const ViewRedraw&) const = default;
};

void redraw_graph(ViewContext& ctx);
void redraw_track(ViewContext& ctx);
// The map first, then the graph, as after any change of the cursor.
void redraw_views(ViewContext& ctx, ViewRedraw which);

} // namespace tarvex
