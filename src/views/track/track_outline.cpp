/*
 * Reads and draws circuit outline files. Each file is comma-separated text in which an object is a
 * name, then groups of four numbers (x1, z1, x2, z2), closed by a group of four -9s. Parsing turns
 * each object into a colour record (road-like names get the road colour) followed by its segment
 * records. Drawing walks the records in order, so each segment takes the colour of the last colour
 * record before it. Loading is cached in the TrackOutline by the circuit's stem.
 */
#include "views/track/track_outline.h"

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "views/graph/view_window.h"

#include <system_error>

namespace tarvex {

namespace {

constexpr std::string_view road_names = "road xrd1 xmed rd1a rd1b trak";
constexpr double end_mark = -9;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_line_end(char c) {
    return c == '\r' || c == '\n';
}

// Reads the file field by field: a field starts at the next character that is not a blank or a line
// end and ends at a comma or a line end; a field in double quotes ends at its closing quote.
class FieldReader {
public:
    explicit FieldReader(std::string_view text) : text_(text) {}

    bool at_end() {
        skip_to_field();
        return pos_ >= text_.size();
    }

    // The next field; false when the text has none left.
    bool next(std::string_view& field) {
        if (at_end()) return false;
        if (text_[pos_] == '"') {
            // A quoted field ends at its closing quote, or at the end of the text; anything after
            // it up to the comma or line end is passed over.
            const std::size_t start = ++pos_;
            while (pos_ < text_.size() && text_[pos_] != '"')
                ++pos_;
            field = text_.substr(start, pos_ - start);
            while (pos_ < text_.size() && text_[pos_] != ',' && !is_line_end(text_[pos_]))
                ++pos_;
        } else {
            const std::size_t start = pos_;
            while (pos_ < text_.size() && text_[pos_] != ',' && !is_line_end(text_[pos_]))
                ++pos_;
            field = text_.substr(start, pos_ - start);
            // Leading blanks were skipped before the field starts; trailing ones are trimmed here.
            // Two commas in a row give an empty field.
            while (!field.empty() && is_blank(field.back()))
                field.remove_suffix(1);
        }
        if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
        return true;
    }

    bool next_number(double& value) {
        std::string_view field;
        if (!next(field)) return false;
        value = text_to_number(field);
        return true;
    }

private:
    void skip_to_field() {
        while (pos_ < text_.size() && (is_blank(text_[pos_]) || is_line_end(text_[pos_])))
            ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

bool is_plain_stem(std::string_view stem) {
    if (stem.empty()) return false;
    for (char c : stem)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            return false;
    return true;
}

} // namespace

Rgb outline_object_colour(std::string_view object_name) {
    // The first four characters, lowercased and trimmed, are looked up anywhere in the
    // space-separated list of road names.
    const std::string lower = to_lower_ansi(object_name.substr(0, 4));
    const std::string_view key = trim_blanks(lower);
    return road_names.find(key) != std::string_view::npos ? outline_road_colour : outline_other_colour;
}

std::vector<OutlineRecord> parse_track_outline(std::string_view text) {
    std::vector<OutlineRecord> records;
    FieldReader in(text);
    const auto full = [&] { return records.size() >= static_cast<std::size_t>(max_outline_records); };
    while (!in.at_end()) {
        std::string_view name;
        in.next(name);
        // The record limit counts colour and segment records alike; reaching it ends the parse
        // with what has been read.
        if (full()) return records;
        OutlineRecord colour;
        colour.sets_colour = true;
        colour.colour = outline_object_colour(name);
        records.push_back(colour);
        for (;;) {
            double x1, z1, x2, z2;
            if (!in.next_number(x1) || !in.next_number(z1) || !in.next_number(x2) || !in.next_number(z2))
                return records; // cut short: what was complete stays
            // Four end marks close the object. A group with only x1 or x2 marked is dropped, and
            // reading goes on.
            if (x1 == end_mark && z1 == end_mark && x2 == end_mark && z2 == end_mark) break;
            if (x1 == end_mark || x2 == end_mark) continue;
            if (full()) return records;
            OutlineRecord segment;
            segment.x1 = static_cast<float>(x1), segment.z1 = static_cast<float>(z1);
            segment.x2 = static_cast<float>(x2), segment.z2 = static_cast<float>(z2);
            records.push_back(segment);
        }
    }
    return records;
}

std::filesystem::path outline_file(const std::filesystem::path& tracks_dir, std::string_view track_stem) {
    // Only letters, digits, "_" and "-" are allowed, so a stem cannot name a path outside
    // tracks_dir. Any other stem gives an empty path and no outline.
    if (!is_plain_stem(track_stem)) return {};
    return tracks_dir / (std::string(track_stem) + ".dat");
}

void load_track_outline(TrackOutline& outline, const std::filesystem::path& tracks_dir,
                        const std::string& track_stem) {
    // The stem is recorded before the file is read, so a missing or unreadable file is not tried
    // again until the stem changes.
    if (track_stem == outline.outline_track) return;
    outline.outline_segments.clear();
    outline.outline_track = track_stem;
    const std::filesystem::path path = outline_file(tracks_dir, track_stem);
    if (path.empty()) return;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A missing file fails file_size and leaves the outline empty; an oversized file is refused
    // before it is read.
    if (error || size > max_outline_file_bytes) return;
    const FileBytes file = read_whole_file(path);
    if (!file.ok()) return;
    outline.outline_segments = parse_track_outline(
        std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
}

void draw_track_outline(DrawingSurface& t, TrackOutline& outline, const std::filesystem::path& tracks_dir,
                        const std::string& track_stem) {
    load_track_outline(outline, tracks_dir, track_stem);
    draw_outline_records(t, outline.outline_segments);
}

void draw_outline_records(DrawingSurface& t, const std::vector<OutlineRecord>& records) {
    const ViewWindow w = view_window(t);
    for (const OutlineRecord& r : records) {
        if (r.sets_colour) {
            t.set_pen_colour(r.colour);
            continue;
        }
        // A segment is skipped only when both its ends lie beyond the same edge of the window, so
        // one passing outside a corner may still be drawn.
        if ((r.x1 < w.x_left && r.x2 < w.x_left) || (r.x1 > w.x_right && r.x2 > w.x_right) ||
            (r.z1 < w.y_bottom && r.z2 < w.y_bottom) || (r.z1 > w.y_top && r.z2 > w.y_top))
            continue;
        t.line(r.x1, r.z1, r.x2, r.z2);
    }
}

} // namespace tarvex
