#pragma once
// Whole-file reads and safe whole-file writes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

struct FileBytes {
    std::vector<std::uint8_t> bytes;
    std::string error; // empty when the read succeeded
    bool ok() const { return error.empty(); }
};

// Reads a whole file with one read. A missing, unreadable or non-regular file gives an error text.
FileBytes read_whole_file(const std::filesystem::path& path);

// Writes the bytes to a temporary file in the target's folder and renames it over the target,
// so a failure leaves any earlier file untouched and no half-written file behind.
// Returns the reason of a failure, or nothing.
std::optional<std::string> write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// Splits text into lines ended by CR LF, LF or CR; the line ends are not kept.
std::vector<std::string_view> split_lines(std::string_view text);

} // namespace tarvex
