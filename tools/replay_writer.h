#pragma once
// Writes files in the replay layout the game produces: two counted header strings, the car count,
// ten bytes the reader skips, the car records and then the sample area, where 20-byte sample
// records stand between other data. Used by the tests and by the stand-in game's generator.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::tools {

struct ReplayCarStrings {
    std::string driver;       // string 1, "*" suffix allowed
    std::string team;         // string 2: "#<number> <team>"
    std::string third;        // string 3, not used by the reader
    std::string vehicle_file; // string 4
};

class ReplayWriter {
public:
    void counted_string(std::string_view text);
    // A counted string with an explicit length field (for damaged-file cases).
    void counted_string_with_length(std::int32_t length, std::string_view bytes);
    void i16(std::int16_t value);
    void u32(std::uint32_t value);
    void f32(float value);
    void raw(std::string_view bytes);
    void raw(const std::vector<std::uint8_t>& bytes);
    void zeros(std::size_t count);

    // Track header, AI line path, the car count and the 10 skipped bytes.
    void header(std::string_view track_header, std::string_view ai_file, std::int16_t car_count);
    // One car record: four counted strings and the 4-byte trailer.
    void car(const ReplayCarStrings& car, std::uint32_t trailer = 0);
    // One sample record for car number 1..22 of this file.
    void sample(int car_number, float time, float x, float y, float z);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    // Writes the file; false on failure.
    bool save(const std::string& path) const;

private:
    std::vector<std::uint8_t> bytes_;
};

// Whether bytes hold the start of a sample record marker at any offset from `from` on.
bool contains_marker(const std::vector<std::uint8_t>& bytes, std::size_t from = 0);

// Walks a sample area from `from` as the replay reader does. Wherever other data happens to form
// a marker (on its own or together with the bytes of a neighbouring record), one of its bytes that
// belongs to other data is changed, so the reader meets exactly the sample records that start at
// `records` (sorted offsets). Returns false when a record is not met where it was written.
bool clear_stray_markers(std::vector<std::uint8_t>& bytes, std::size_t from, const std::vector<std::size_t>& records);

} // namespace tarvex::tools
