#pragma once
// The outline as the map draws it: the shipped records as they are read, or the placed or made
// outline chosen for the loaded cars, and the note under the title that says which.

#include "platform/drawing_surface.h"
#include "replay/race_data.h"
#include "views/track/track_map.h"

namespace tarvex {

// The records of the outline the map draws for the loaded circuit: the placed or made ones chosen
// for the loaded cars, otherwise the outline file's as read (map.outline must be loaded).
const std::vector<OutlineRecord>& drawn_outline_records(const TrackMap& map, const RaceData& race);

// Draws the outline chosen for the loaded circuit in the pen width the caller has set.
void draw_map_outline(DrawingSurface& track_view, TrackMap& map, const RaceData& race);

// "outline: ..." in the title's colour with its top at y, once a choice was made for this circuit.
void draw_outline_note(DrawingSurface& track_view, const TrackMap& map, const RaceData& race, double y);

} // namespace tarvex
