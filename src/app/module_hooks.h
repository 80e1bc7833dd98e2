#pragma once
// The points where the modules built beside the window plug into it:
//
// - make_graph_and_track_views (graph_and_track.h): the telemetry graph and the track map.
// - import_hotlap_file, MnuImportHotLap_command, MnuExportLap_command, MnuAscii_command: the lap
//   exchange (hotlap import and export, text export) of src/exchange.
// - MainView::open_hotlap_client: the secure hotlap client, a window of its own.

#include <string>

namespace tarvex {

struct AppState;
class Dialogs;
class MainViews;
class LoadingHooks;

// What a module may use: all shared state, the views' redraws and surfaces (through
// MainViews::surfaces()), the dialogs.
struct ModuleContext {
    AppState& app;
    MainViews& views;
    Dialogs& dialogs;
};

// What the lap exchange may use: the view context plus the window's loading hooks (redraws,
// messages) for a hotlap import, which takes the same route as a replay.
struct ExchangeContext {
    ModuleContext view;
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
