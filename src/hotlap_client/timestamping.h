#pragma once
// Timestamping: the installation fingerprint. When the client finds a new replay it records the
// last-modified time (to the second) and the content sum of 25 game data files; when the replay's
// cars are validated both are taken again and every file that differs is named in the report.
// The table lives in memory only.

#include "platform/game_paths.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// The watched files, relative to the game folder, in record order and in compare order.
const std::vector<std::string>& watched_files_record_order();
const std::vector<std::string>& watched_files_compare_order();

// File name of a path: the part after the last "\" or "/".
std::string_view file_name_of(std::string_view path);

// Last-modified time of a file in whole seconds since the epoch; nothing when it has none.
std::optional<std::int64_t> modified_seconds(const std::filesystem::path& path);

class Timestamping {
public:
    static constexpr int max_stamps = 50;

    explicit Timestamping(GamePathResolver resolver = GamePathResolver()) : resolver_(std::move(resolver)) {}

    // The slot of a path (compared in lower case); a new path takes the next free slot. The table
    // holds two full sets of watched files; a path that finds it full starts it afresh, so a game
    // folder relocated again and again never runs out of slots.
    int slot_of(std::string_view path);

    // Records the file's time and content sum; a missing or unreadable file records empty values.
    void record(std::string_view path);

    // True when the time or the sum differs from the recording, when the path was never
    // recorded, or when the file is missing or unreadable now.
    bool has_changed(std::string_view path);

    // Records every watched file below the game folder (f1_2000_dir ends in a separator).
    void record_all(std::string_view f1_2000_dir);

    // "" when no watched file changed, else "FAILED: files changed - " and the changed files'
    // names separated by one space, in compare order.
    std::string report_changes(std::string_view f1_2000_dir);

    // Slots 1 to stamp_count are in use; slot 0 is never used.
    int stamp_count = 0;
    std::array<std::string, max_stamps + 1> stamp_path;
    std::array<std::optional<std::int64_t>, max_stamps + 1> stamp_time;
    std::array<std::optional<std::uint64_t>, max_stamps + 1> stamp_sum;

private:
    struct Current {
        std::optional<std::int64_t> time;
        std::optional<std::uint64_t> sum;
    };
    Current take(std::string_view path) const;

    GamePathResolver resolver_;
};

// The fingerprint the client records and its validation reports: one for the whole run.
Timestamping& program_fingerprint();

} // namespace tarvex
