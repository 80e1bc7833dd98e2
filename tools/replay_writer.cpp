/*
 * Builds replay bytes in one in-memory buffer, with every multi-byte value stored little-endian,
 * and save writes that buffer out. The layout's order is header, car records, then samples, but
 * the writer itself does not check it. A sample record is a 4-byte marker followed by four floats,
 * 20 bytes in all. clear_stray_markers and contains_marker search for that same marker pattern.
 */
#include "replay_writer.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace tarvex::tools {

void ReplayWriter::counted_string(std::string_view text) {
    counted_string_with_length(static_cast<std::int32_t>(text.size()), text);
}

// The length is written as given and not checked against bytes, so the field can claim more or
// fewer bytes than follow.
void ReplayWriter::counted_string_with_length(std::int32_t length, std::string_view bytes) {
    u32(static_cast<std::uint32_t>(length));
    raw(bytes);
}

void ReplayWriter::i16(std::int16_t value) {
    const auto v = static_cast<std::uint16_t>(value);
    bytes_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Least significant byte first: 0x12345678 is stored as 78 56 34 12.
void ReplayWriter::u32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Copies the float's bit pattern unchanged.
void ReplayWriter::f32(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    u32(bits);
}

void ReplayWriter::raw(std::string_view bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

void ReplayWriter::raw(const std::vector<std::uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ReplayWriter::zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }

void ReplayWriter::header(std::string_view track_header, std::string_view ai_file, std::int16_t car_count) {
    counted_string(track_header);
    counted_string(ai_file);
    i16(car_count);
    zeros(10);
}

void ReplayWriter::car(const ReplayCarStrings& car, std::uint32_t trailer) {
    counted_string(car.driver);
    counted_string(car.team);
    counted_string(car.third);
    counted_string(car.vehicle_file);
    u32(trailer);
}

void ReplayWriter::sample(int car_number, float time, float x, float y, float z) {
    // Car 1 gives 0x18000D80, stored as 80 0D 00 18, and car 22 gives 95 0D 00 18, which is the
    // range marker_at accepts.
    u32(0x18000D7Fu + static_cast<std::uint32_t>(car_number));
    f32(time);
    f32(x);
    f32(y);
    f32(z);
}

bool ReplayWriter::save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
    // The stream state after the write reports a failed open or a failed write.
    return static_cast<bool>(out);
}

namespace {

bool marker_at(const std::vector<std::uint8_t>& b, std::size_t p) {
    return p + 4 <= b.size() && b[p + 3] == 0x18 && b[p + 2] == 0 && b[p + 1] == 0x0D && b[p] >= 0x80 && b[p] <= 0x95;
}

} // namespace

bool clear_stray_markers(std::vector<std::uint8_t>& bytes, std::size_t from, const std::vector<std::size_t>& records) {
    std::size_t next = 0;
    // True when p lies within the 20 bytes of some record; records must be sorted for upper_bound.
    auto in_record = [&](std::size_t p) {
        auto it = std::upper_bound(records.begin(), records.end(), p);
        if (it == records.begin()) return false;
        return p < *(it - 1) + 20;
    };
    std::size_t pos = from;
    while (pos + 1 < bytes.size()) {
        if (!marker_at(bytes, pos)) {
            ++pos;
            continue;
        }
        // A marker at the next expected record is taken whole, skipping its 20 bytes as the reader
        // does.
        if (next < records.size() && pos == records[next]) {
            ++next;
            pos += 20;
            continue;
        }
        // A stray marker: break it in a byte of other data. The new values (0C, 19, 01, 7F) belong
        // to no marker, so no marker appears at a place already passed.
        bool fixed = false;
        // pos is not advanced after a change, so the next pass re-checks the same spot.
        for (std::size_t q : {pos + 1, pos + 3, pos + 2, pos}) {
            if (in_record(q)) continue;
            bytes[q] = q == pos ? 0x7F : static_cast<std::uint8_t>(bytes[q] ^ 0x01);
            fixed = true;
            break;
        }
        // Every marker byte lies inside a record, so this overlap cannot be broken.
        if (!fixed) return false;
    }
    // False also when the walk ended without meeting every listed record.
    return next == records.size();
}

bool contains_marker(const std::vector<std::uint8_t>& bytes, std::size_t from) {
    for (std::size_t p = from; p + 4 <= bytes.size(); ++p)
        if (bytes[p + 3] == 0x18 && bytes[p + 2] == 0 && bytes[p + 1] == 0x0D && bytes[p] >= 0x80 && bytes[p] <= 0x95)
            return true;
    return false;
}

} // namespace tarvex::tools
