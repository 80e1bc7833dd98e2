#pragma once
// "Fit Circuit": the map window that shows the whole circuit, square on the map's pixels and with a
// margin, and the View option "Fit Circuit on Load" that fits the map whenever a load changes the
// circuit (settings key "view_fit_on_load", default "False": the map's fixed reset stays the default).

#include "platform/ini_settings.h"
#include "platform/drawing_surface.h"
#include "replay/race_data.h"
#include "views/graph/view_context.h"
#include "views/track/track_outline.h"
#include "views/view_state.h"

#include <optional>

namespace tarvex {

// Share of the fitted extent added on every side.
inline constexpr double map_fit_margin = 0.05;

struct WorldBounds {
    double x_min = 0, x_max = 0, z_min = 0, z_max = 0;
    void add(double x, double z);
};

// Every end of every segment (colour records carry no position); nothing without a finite segment.
std::optional<WorldBounds> outline_bounds(const std::vector<OutlineRecord>& records);
// Every sample of every car from the start of its first lap to the end of its last one; cars without
// a lap give all their samples. Nothing without a finite sample.
std::optional<WorldBounds> lap_bounds(const RaceData& race);

// Sets the map's window to contain bounds with map_fit_margin on each side, centred, its units per
// pixel equal on both axes and y growing upwards; never narrower than the smallest zoom window.
void fit_map_window(DrawingSurface& track_view, const WorldBounds& bounds);

// Fits the map to the circuit's outline as the map draws it (the outline file's, read when the
// circuit changed, or the one placed or made to lie under the loaded cars), or to the loaded laps when
// the circuit has none, and redraws it. Without a circuit or anything to fit, nothing changes and
// false is returned.
bool fit_circuit(ViewContext& ctx);

// "Fit Circuit on Load": restored at start-up (on only for exactly "True") and switched by its menu
// item, which stores "True" / "False". Switching it redraws nothing.
void restore_fit_on_load(ViewState& view, IniSettings& settings);
void MnuFitOnLoad_Click(ViewState& view, IniSettings& settings);

} // namespace tarvex
