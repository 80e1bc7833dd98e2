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

// No replay, hotlap, game or settings file comes anywhere near this size; a larger file is refused
// before a single byte is read, so a stranger's file cannot exhaust memory.
inline constexpr std::uintmax_t max_file_bytes = 512u * 1024u * 1024u;

// Reads a whole file with one read. A missing, unreadable or non-regular file (a folder, a named
// pipe, a socket, a device), a file larger than max_bytes and a failed allocation give an error
// text. It never waits for a writer: the file is opened without blocking and checked before reading.
FileBytes read_whole_file(const std::filesystem::path& path, std::uintmax_t max_bytes = max_file_bytes);

// Reads all of an open file from its start (its position is left as it was), with the same size
// limit, memory and error handling as read_whole_file; the descriptor stays open.
FileBytes read_open_file(int fd, std::uintmax_t max_bytes = max_file_bytes);

// Writes the bytes to a temporary file in the target's folder and renames it over the target,
// so a failure leaves any earlier file untouched and no half-written file behind.
// Returns the reason of a failure, or nothing.
std::optional<std::string> write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// Splits text into lines ended by CR LF, LF or CR; the line ends are not kept.
std::vector<std::string_view> split_lines(std::string_view text);

} // namespace tarvex
