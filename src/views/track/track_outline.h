#pragma once
// The circuit outline: the program's own text file "<tracks folder>/<track_stem>.dat" lists the
// circuit's objects, each an object name followed by straight segments x1, z1, x2, z2 in world units
// and the end-of-object record -9, -9, -9, -9. A field ends at a comma or at a line end, so commas
// and line ends are interchangeable. The file of a circuit is read once and kept in memory.

#include "platform/colour.h"
#include "platform/drawing_surface.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

inline constexpr int max_outline_records = 11000;
inline constexpr Rgb outline_road_colour = rgb(90, 90, 90);
inline constexpr Rgb outline_other_colour = rgb(100, 30, 40);
// An outline file beyond this size is not read (a whole circuit takes well under a megabyte).
inline constexpr std::uintmax_t max_outline_file_bytes = 16u << 20;

// One record: a colour record (sets_colour) gives the colour of the segments that follow;
// any other record is a segment from (x1, z1) to (x2, z2).
struct OutlineRecord {
    bool sets_colour = false;
    Rgb colour = 0;
    float x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    bool operator==(const OutlineRecord&) const = default;
};

struct TrackOutline {
    std::vector<OutlineRecord> outline_segments; // at most max_outline_records
    std::string outline_track;                   // the track_stem these records were read for
};

// Road surface (grey) when the name, lower-cased, cut to four characters and trimmed of spaces,
// occurs within "road xrd1 xmed rd1a rd1b trak"; any other object dark red.
Rgb outline_object_colour(std::string_view object_name);

// The records of an outline file's text. Reading stops at the end of the text, also in the middle of
// an object or a record (what was complete is kept), and once max_outline_records are held.
std::vector<OutlineRecord> parse_track_outline(std::string_view text);

// "<tracks_dir>/<track_stem>.dat"; empty when the stem is not a plain file stem.
std::filesystem::path outline_file(const std::filesystem::path& tracks_dir, std::string_view track_stem);

// Reads the outline of track_stem unless outline already holds it. outline_track is set before the
// file is read, so a missing or broken file is not tried again for the same circuit: the outline
// stays empty (missing, unreadable or oversized file) or partial (cut short).
void load_track_outline(TrackOutline& outline, const std::filesystem::path& tracks_dir,
                        const std::string& track_stem);

// Loads the outline when the circuit changed, then draws it on the map in the pen width the caller
// has set: each colour record sets the pen colour, and a segment with both ends beyond the same edge
// of the visible window is skipped.
void draw_track_outline(DrawingSurface& track_view, TrackOutline& outline,
                        const std::filesystem::path& tracks_dir, const std::string& track_stem);

// Draws records as draw_track_outline does, whatever file they came from.
void draw_outline_records(DrawingSurface& track_view, const std::vector<OutlineRecord>& records);

} // namespace tarvex
