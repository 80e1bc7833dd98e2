/*
 * Forwards redraws to the graph and map drawing with the context's surfaces and state;
 * redraw_views draws the map before the graph.
 */
#include "views/graph/view_context.h"

#include "views/graph/telemetry_graph.h"
#include "views/track/track_map.h"

namespace tarvex {

void redraw_graph(ViewContext& ctx) {
    redraw_graph(ctx.graph_view, ctx.race, ctx.view);
}

void redraw_track(ViewContext& ctx) {
    redraw_track(ctx.track_view, ctx.race, ctx.view, ctx.track);
}

void redraw_views(ViewContext& ctx, ViewRedraw which) {
    if (which.track) redraw_track(ctx);
    if (which.graph) redraw_graph(ctx);
}

} // namespace tarvex
