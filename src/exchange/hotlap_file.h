#pragma once
// The hotlap file (".lap"): one lap of one car, binary, little-endian, written strictly in sequence.
//
//   string   banner ("Tarvex Lap Export (version 1.3)" and a credit; readers skip it)
//   string   car name ("driver - #7 team")
//   string   circuit name of the car
//   string   track header (holds the four-letter circuit code)
//   string   AI line file, relative to the game folder
//   string   "Lap time=" and the lap time as tform writes it (readers skip it)
//   float32  lap time in seconds (readers skip it)
//   int32    reserved, 0
//   float32 x 3 per sample: time relative to the lap start, x, z (the lap and half a second
//            either side of it)
//   float32  end marker -9999.0
//   int32    m = length of the validation text
//   float32 x m  each character's code multiplied by the relative time of the last sample written
//
// A string is an int32 length (0 to 200 for readers) followed by that many Windows-1252 bytes.

#include "platform/message.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvex {

class RaceData;

inline constexpr std::string_view hotlap_banner =
    "Tarvex Lap Export (version 1.3) - one F1-2000 lap, written by Tarvex";
inline constexpr float hotlap_end_marker = -9999.0f;
inline constexpr int hotlap_max_string = 200;
// Samples this far (seconds) before the lap's start and after its end are written too.
inline constexpr double hotlap_margin = 0.5;
inline constexpr std::string_view hotlap_filter = "All Files (*.*)|*.*|Hotlap Files(*.lap)|*.lap";
inline constexpr std::string_view not_validated = "Not Validated";

// ---- Writing ------------------------------------------------------------------------------------

// Why lap `lap` of car slot `car` cannot be exported, or nothing when it can. A lap needs a start
// (laps 1 to num_laps of a loaded car), the car name must split into driver and team (the file
// name is built from them), and every string must fit a hotlap string (200 characters). The
// window enables "Export as Hotlap..." with can_export_lap; the export command refuses with this
// text.
std::optional<std::string> export_lap_refusal(const RaceData& race, int car, int lap);
inline bool can_export_lap(const RaceData& race, int car, int lap) {
    return !export_lap_refusal(race, car, lap).has_value();
}

// The proposed file name, e.g. "Imola 1.23.456 - J. Smith (Blue Team).lap", in Windows-1252 like
// the names it is built from. Characters a Windows file name cannot hold (\ / : * ? " < > | and
// control characters) become "_". The lap must be exportable.
std::string proposed_hotlap_name(const RaceData& race, int car, int lap);

// The whole file for an exportable lap, byte for byte.
std::string hotlap_file_bytes(const RaceData& race, int car, int lap);

// Writes the file through a temporary file renamed over `path`. Returns the reason of a failure
// (an unexportable lap included), or nothing.
std::optional<std::string> write_hotlap_file(const RaceData& race, int car, int lap,
                                             const std::filesystem::path& path);

// ---- Reading ------------------------------------------------------------------------------------

struct HotlapSample {
    float time, x, z;
};

struct HotlapFile {
    std::string car_name;
    std::string circuit;      // circuit name of the car
    std::string track_header; // as in the file
    std::string ai_file;
    std::vector<HotlapSample> samples; // the usable ones, at most max_samples
    std::string validation;            // decoded, or "Not Validated"
};

// A file that cannot be taken: the message to show.
struct HotlapRefusal {
    Message message;
};

// Reads a whole hotlap file from its bytes. `file_name` names the file in messages (Windows-1252).
// A string longer than 200 bytes (or negative) and a file that ends inside fields 1 to 8 are
// refused. Samples: read until the end marker or the end of the file; a sample with any value
// exactly 0 is skipped, a sample cut short by the end of the file is ignored, and only the first
// max_samples usable samples are kept. The validation text is "Not Validated" when the end marker
// or the block behind it is missing or incomplete, or when it does not decode to characters.
std::variant<HotlapFile, HotlapRefusal> parse_hotlap_file(std::span<const std::uint8_t> bytes,
                                                          std::string_view file_name);

// Decodes a validation block: character j = floor(values[j] / last + 0.5). No values give the empty
// text; "Not Validated" when last is 0 or a value does not decode to a character code 1 to 255.
std::string decode_validation(std::span<const float> values, float last);

// Whether a path names a hotlap file (ends in ".lap", any case).
bool is_hotlap_path(std::string_view path);

} // namespace tarvex
