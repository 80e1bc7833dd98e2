#pragma once
// The game's AI line: in a circuit's ".aiw" file every waypoint is a line beginning with "wp_pos"
// that holds the world x, the height and the world z in parentheses: wp_pos=(-1204.5,12.0,833.25).
// The leading run of waypoints up to the first jump is kept and drawn on the map.

#include "platform/game_paths.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tarvex {

inline constexpr int max_ai_waypoints = 1000;
// Consecutive waypoints further apart than this in x or in z end the line.
inline constexpr double ai_line_jump = 30;
// An AI line file beyond this size is not read.
inline constexpr std::uintmax_t max_ai_file_bytes = 64u << 20;

struct AiLine {
    std::array<double, max_ai_waypoints + 1> ai_x{}; // index 1..ai_count; 0 holds nothing
    std::array<double, max_ai_waypoints + 1> ai_z{};
    int ai_count = 0;
};

// Fills the AI line from the text of an ".aiw" file: ai_count = 0, then every line is trimmed of
// spaces and one beginning with "wp_pos" (exact case) is a waypoint, x the number after the first
// "(" and z the number after the second ",". Reading stops before the first waypoint more than 30
// units from the one before it in x or in z, and after max_ai_waypoints waypoints.
void parse_ai_line(std::string_view text, AiLine& ai);

// Reads the file at path (a path of the file system). A missing, unreadable or oversized file leaves
// no waypoints.
void read_ai_line(AiLine& ai, const std::filesystem::path& path);

// What every load runs: the game folder followed by the ai_file of the replay or hotlap, an
// untrusted path. A path that would leave the game folder, or names no file, reads nothing.
void read_ai_line(AiLine& ai, const GamePathResolver& resolver, std::string_view f1_2000_dir,
                  std::string_view ai_file);

} // namespace tarvex
