/*
 * Chooses which outline records the map draws: those in map.fit, when the fit made a placed or
 * replay outline for the loaded stem, otherwise the outline file's. The note names the fit's
 * choice.
 */
#include "views/track/map_outline.h"

#include "views/graph/view_window.h"

namespace tarvex {

namespace {

const Font note_font{"Arial", 8, false, false};
constexpr Rgb note_colour = rgb(95, 95, 155);

bool chosen_for(const TrackMap& map, const RaceData& race) {
    // An empty stem never matches, so a fit holding no stem is never used.
    return !race.track_stem.empty() && map.fit.track_stem == race.track_stem;
}

bool draws_own_records(const TrackMap& map, const RaceData& race) {
    return chosen_for(map, race) &&
           (map.fit.source == OutlineSource::placed || map.fit.source == OutlineSource::replay);
}

} // namespace

void fit_track_outline(TrackMap& map, const RaceData& race) {
    load_track_outline(map.outline, map.tracks_dir, race.track_stem);
    // fit_outline stamps its result with race.track_stem, which chosen_for compares later.
    map.fit = fit_outline(map.outline.outline_segments, race);
}

const std::vector<OutlineRecord>& drawn_outline_records(const TrackMap& map, const RaceData& race) {
    return draws_own_records(map, race) ? map.fit.records : map.outline.outline_segments;
}

void draw_map_outline(DrawingSurface& t, TrackMap& map, const RaceData& race) {
    if (draws_own_records(map, race))
        draw_outline_records(t, map.fit.records);
    else
        draw_track_outline(t, map.outline, map.tracks_dir, race.track_stem);
}

void draw_outline_note(DrawingSurface& t, const TrackMap& map, const RaceData& race, double y) {
    if (!chosen_for(map, race)) return;
    // The title's font is saved and restored after the note; the pen colour stays note_colour.
    const Font title_font = t.font();
    const ViewWindow w = view_window(t);
    t.set_font(note_font);
    t.set_pen_colour(note_colour);
    t.text(w.x_left + w.width() / 40, y, outline_note(map.fit));
    t.set_font(title_font);
}

} // namespace tarvex
