#include "replay_writer.h"

#include <cstring>
#include <fstream>

namespace tarvex::tools {

void ReplayWriter::counted_string(std::string_view text) {
    counted_string_with_length(static_cast<std::int32_t>(text.size()), text);
}

void ReplayWriter::counted_string_with_length(std::int32_t length, std::string_view bytes) {
    u32(static_cast<std::uint32_t>(length));
    raw(bytes);
}

void ReplayWriter::i16(std::int16_t value) {
    const auto v = static_cast<std::uint16_t>(value);
    bytes_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ReplayWriter::u32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
}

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
    u32(0x18000D7Fu + static_cast<std::uint32_t>(car_number));
    f32(time);
    f32(x);
    f32(y);
    f32(z);
}

bool ReplayWriter::save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
    return static_cast<bool>(out);
}

bool contains_marker(const std::vector<std::uint8_t>& bytes, std::size_t from) {
    for (std::size_t p = from; p + 4 <= bytes.size(); ++p)
        if (bytes[p + 3] == 0x18 && bytes[p + 2] == 0 && bytes[p + 1] == 0x0D && bytes[p] >= 0x80 && bytes[p] <= 0x95)
            return true;
    return false;
}

} // namespace tarvex::tools
