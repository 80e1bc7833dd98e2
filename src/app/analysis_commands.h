#pragma once
// The lap analysis commands of the main window, without the window: "Use as Reference Lap",
// "Save Picture...", "Export Telemetry..." and the text of the Lap Details window.

#include "platform/ini_settings.h"
#include "platform/dialogs.h"
#include "replay/lap_details.h"
#include "views/view_state.h"

#include <functional>
#include <optional>
#include <string>

namespace tarvex {

// "Use as Reference Lap": lap `lap` of car `car` becomes the delta reference. False (and nothing
// changes) for a pit lap or a lap that is not there.
bool use_as_reference_command(ViewState& view, const RaceData& race, int car, int lap);

// "Save Picture...": asks for a ".png" name and writes the bytes png() gives (the window as
// --screenshot renders it) through a temporary name. False when cancelled or not written (then
// a message says why).
bool save_picture_command(IniSettings& settings, Dialogs& dialogs, const std::function<std::string()>& png);

// "Export Telemetry...": the selected laps as CSV (telemetry_csv.h) with the graph's speed unit
// and the delta to the current reference lap. Without a selected lap it says so and asks nothing.
bool export_telemetry_command(const RaceData& race, const ViewState& view, IniSettings& settings,
                              Dialogs& dialogs);

// The Lap Details window's text, one line per item, speeds in the view's unit.
std::string lap_details_text(const LapDetails& details, const SectorTimes& sectors, const ViewState& view);

} // namespace tarvex
