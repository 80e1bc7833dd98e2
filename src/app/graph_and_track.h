#pragma once
// The telemetry graph and the track map as the main window's view modules: thin adapters over the
// drawing and the handlers of src/views/graph and src/views/track. Both share one ViewContext over
// the window's surfaces and the map's own state (outline and AI line).

#include "app/module_hooks.h"
#include "app/view_module.h"

#include <memory>

namespace tarvex {

struct GraphAndTrackViews {
    std::unique_ptr<ViewModule> graph;
    std::unique_ptr<ViewModule> track;
};

GraphAndTrackViews make_graph_and_track_views(ModuleContext& context);

} // namespace tarvex
