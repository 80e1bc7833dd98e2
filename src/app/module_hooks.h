#pragma once
// The points where modules built beside the window plug into it. Each function below is the one
// place to change when its module lands:
//
// - make_graph_view / make_track_view: the telemetry graph and the track map (redraw, mouse, keys,
//   the graph's scroll bar, the map's AI line). Until then both surfaces show cleared black.
// - import_hotlap_file, MnuImportHotLap_command, MnuExportLap_command, MnuAscii_command: the lap
//   exchange (hotlap import and export, text export), plugged into src/exchange.
//
// The secure hotlap client is a window of its own; MainView::open_hotlap_client opens it.

#include "app/view_module.h"

#include <memory>
#include <string>

namespace tarvex {

struct AppState;
class Dialogs;
class MainViews;
class LoadingHooks;

// What a view module may use: all shared state, the other views' redraws and surfaces (through
// MainViews::surfaces()), the dialogs.
struct ViewContext {
    AppState& app;
    MainViews& views;
    Dialogs& dialogs;
};

std::unique_ptr<ViewModule> make_graph_view(ViewContext& context);
std::unique_ptr<ViewModule> make_track_view(ViewContext& context);

// What the lap exchange may use: the view context plus the window's loading hooks (redraws,
// messages) for a hotlap import, which takes the same route as a replay.
struct ExchangeContext {
    ViewContext view;
    LoadingHooks& loading;
};

// A ".lap" file from the command line or dropped on the window. Returns false when it was refused.
bool import_hotlap_file(ExchangeContext& context, const std::string& path);
// "Import Hotlap..." (MnuImportHotLap); the caller has checked the loading flag.
void MnuImportHotLap_command(ExchangeContext& context);
// "Export as Hotlap..." (MnuExportLap) for lap `lap` of car slot `car` (the lap popup's target).
void MnuExportLap_command(ExchangeContext& context, int car, int lap);
// "Export ASCII" (MnuAscii); the item is hidden and nothing shows it.
void MnuAscii_command(ExchangeContext& context);

} // namespace tarvex
