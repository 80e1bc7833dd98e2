/*
 * Turns an AI line file into the numbered waypoint arrays of AiLine. Each reader empties the line
 * first, then passes the file's bytes to parse_ai_line; the resolver overload confines the name to
 * the game folder before calling the path overload.
 */
#include "views/track/ai_line.h"

#include "platform/ansi_text.h"
#include "platform/file_io.h"

#include <cmath>
#include <system_error>

namespace tarvex {

// Example: "wp_pos=(-1204.5,12.0,833.25)" takes x from between "(" and the first ",", -1204.5, and
// z from after the second ",", 833.25; the height is skipped.
void parse_ai_line(std::string_view text, AiLine& ai) {
    ai.ai_count = 0;
    for (const std::string_view raw : split_lines(text)) {
        const std::string_view line = trim_blanks(raw);
        if (line.substr(0, 6) != "wp_pos") continue;
        const std::size_t paren = line.find('(');
        const std::size_t comma1 = line.find(',');
        const std::size_t comma2 = comma1 == std::string_view::npos ? comma1 : line.find(',', comma1 + 1);

        double x = 0, z = 0;
        if (paren != std::string_view::npos) {
            const std::size_t end = comma1 != std::string_view::npos && comma1 > paren ? comma1 : line.size();
            x = text_to_number(line.substr(paren + 1, end - paren - 1));
        }
        if (comma2 != std::string_view::npos) z = text_to_number(line.substr(comma2 + 1));

        // Index ai_count holds the last kept waypoint; the first point is compared with itself, so
        // it is never a jump.
        const double prev_x = ai.ai_count > 0 ? ai.ai_x[static_cast<std::size_t>(ai.ai_count)] : x;
        const double prev_z = ai.ai_count > 0 ? ai.ai_z[static_cast<std::size_t>(ai.ai_count)] : z;
        // A jump, or a number too large to be a position, ends the line.
        if (!std::isfinite(x) || !std::isfinite(z)) return;
        // With a previous x of 100, an x of 131 differs by 31 > 30 and ends parsing, keeping every
        // waypoint before it.
        if (std::fabs(x - prev_x) > ai_line_jump || std::fabs(z - prev_z) > ai_line_jump) return;
        if (ai.ai_count >= max_ai_waypoints) return;
        ++ai.ai_count;
        ai.ai_x[static_cast<std::size_t>(ai.ai_count)] = x;
        ai.ai_z[static_cast<std::size_t>(ai.ai_count)] = z;
    }
}

void read_ai_line(AiLine& ai, const std::filesystem::path& path) {
    ai.ai_count = 0;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (error || size > max_ai_file_bytes) return;
    const FileBytes file = read_whole_file(path);
    if (!file.ok()) return;
    parse_ai_line(std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()), ai);
}

void read_ai_line(AiLine& ai, const GamePathResolver& resolver, std::string_view f1_2000_dir,
                  std::string_view ai_file) {
    ai.ai_count = 0;
    const auto path = resolver.resolve_inside(f1_2000_dir, ai_file);
    if (!path) return;
    read_ai_line(ai, *path);
}

} // namespace tarvex
