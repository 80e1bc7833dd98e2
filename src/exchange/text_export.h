#pragma once
// The text export "out.txt": the position trace of car slot 1, one line per sample with its time,
// x and z in 14-character print zones, lines ended by CR LF.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex {

class RaceData;

inline constexpr std::string_view ascii_export_name = "out.txt";
inline constexpr std::size_t print_zone_width = 14;

// A single-precision number as the classic Print writes it: a sign position (blank for 0 and
// positive values, "-" for negative ones), up to seven significant digits without trailing zeros
// and without a digit before the point below 1 (".5"), then one blank. Magnitudes from 1E+07 up
// and below 1E-04 take the form 1.234568E+07 / 1E-05.
std::string print_number(float value);

// One line: each value starts at the next print zone (columns 1, 15, 29, ...) after the previous
// value; the line ends in CR LF.
std::string print_line(float time, float x, float z);

// The whole file: time, x and z of every sample of car slot 1 (empty without samples).
std::string ascii_export_text(const RaceData& race);

// Writes ascii_export_text to "out.txt" in `folder`, replacing an earlier file through a temporary
// file. Returns the reason of a failure, or nothing.
std::optional<std::string> export_ascii(const RaceData& race, const std::filesystem::path& folder);

} // namespace tarvex
