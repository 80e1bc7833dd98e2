#pragma once
// The replay file reader. A replay is read whole into memory, its header and car records are
// checked completely, and only then is the race data touched; the sample area is scanned for the
// 20-byte sample records that follow a marker 0x18000D80..0x18000D95.

#include "platform/message.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace tarvex {

inline constexpr int max_string_length = 200;
inline constexpr std::uint32_t first_marker = 0x18000D80;
inline constexpr std::uint32_t last_marker = 0x18000D95;
inline constexpr std::size_t sample_record_size = 20;

struct ReplayCarRecord {
    std::string string1, string2, string3, vehicle_file; // strings 1 and 2 already cut at "*"
};

struct Circuit;

struct ReplayHeader {
    std::string track_header; // as in the file
    const Circuit* circuit = nullptr;
    std::string ai_file;
    int car_count = 0;
    std::vector<ReplayCarRecord> cars;
    std::size_t sample_area = 0; // offset of the first byte after the car records
};

// Checks and reads the header and car records, in file order: the two header strings, the
// circuit code, the car count (cars_kept tells how many cars already loaded would stay beside
// the file's cars for its circuit, so a file that does not fit is refused there), the car records.
// A refused file gives the message to show.
std::variant<ReplayHeader, Message> parse_replay_header(std::span<const std::uint8_t> bytes,
                                                        const std::function<int(const Circuit&)>& cars_kept);

// Text before the first "*" (the whole text when it has none).
std::string cut_at_star(std::string_view text);

// Little-endian reads; the caller guarantees the bytes exist.
inline std::uint32_t read_u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
inline float read_f32(const std::uint8_t* p) {
    const std::uint32_t bits = read_u32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Scans bytes from offset `from` to the end for sample records. For each one calls
// sink(car_number 1..22, time, x, y, z, offset_after_record). A record is recognised anywhere
// (not aligned), the scan goes on 20 bytes after it, and a record that would run past the end of
// the file is not used.
template <class Sink>
void scan_sample_area(std::span<const std::uint8_t> bytes, std::size_t from, Sink&& sink) {
    const std::uint8_t* data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t pos = from;
    // A marker's bytes are 80..95, 0D, 00, 18: look for the rare top byte, then check the rest.
    while (pos + sample_record_size <= size) {
        const void* hit = std::memchr(data + pos + 3, 0x18, size - pos - (sample_record_size - 1));
        if (!hit) break;
        const std::size_t p = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data) - 3;
        if (data[p + 2] == 0x00 && data[p + 1] == 0x0D && data[p] >= 0x80 && data[p] <= 0x95) {
            const std::uint8_t* r = data + p;
            sink(static_cast<int>(data[p] - 0x7F), read_f32(r + 4), read_f32(r + 8), read_f32(r + 12),
                 read_f32(r + 16), p + sample_record_size);
            pos = p + sample_record_size;
        } else {
            pos = p + 1;
        }
    }
}

} // namespace tarvex
