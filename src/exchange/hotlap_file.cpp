/*
 * Writes and reads the binary hotlap format laid out in the header. HotlapWriter appends
 * little-endian fields to a byte string. HotlapCursor reads the fields back, checking the bounds
 * before each one. Export runs export_lap_refusal, then hotlap_file_bytes, then an atomic write.
 * Import runs parse_hotlap_file, which decodes the trailing validation block with the same last
 * sample time the writer multiplied by.
 */
#include "exchange/hotlap_file.h"

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "replay/car_name.h"
#include "replay/lap_analysis.h"
#include "replay/race_data.h"
#include "replay/replay_reader.h"

#include <cmath>
#include <cstring>

namespace tarvex {

namespace {

class HotlapWriter {
public:
    // The lowest byte comes first, so 0x01020304 is written as 04 03 02 01. Shifting a uint32
    // avoids sign extension for negative values.
    void i32(std::int32_t value) {
        const auto v = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    void f32(float value) {
        std::int32_t bits;
        // memcpy keeps the float's exact bit pattern, so the reader gets the identical value back.
        std::memcpy(&bits, &value, sizeof bits);
        i32(bits);
    }
    void string(std::string_view text) {
        i32(static_cast<std::int32_t>(text.size()));
        bytes_.append(text);
    }
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Bounds-checked sequential reads over the file's bytes.
class HotlapCursor {
public:
    explicit HotlapCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t left() const { return bytes_.size() - pos_; }
    std::size_t position() const { return pos_; }
    // Each read either consumes its whole field or returns false and leaves the position where it
    // was.
    bool i32(std::int32_t& value) {
        if (left() < 4) return false;
        value = static_cast<std::int32_t>(read_u32(bytes_.data() + pos_));
        pos_ += 4;
        return true;
    }
    bool f32(float& value) {
        if (left() < 4) return false;
        value = read_f32(bytes_.data() + pos_);
        pos_ += 4;
        return true;
    }
    bool bytes(std::size_t count, std::string& text) {
        if (left() < count) return false;
        text.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), count);
        pos_ += count;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// The byte is compared unsigned, so Windows-1252 letters at 0x80 and above are kept; only control
// bytes and the listed characters are replaced.
bool forbidden_in_file_name(char ch) {
    return static_cast<unsigned char>(ch) < 0x20 ||
           std::string_view("\\/:*?\"<>|").find(ch) != std::string_view::npos;
}

std::string file_name_safe(std::string text) {
    for (char& ch : text)
        if (forbidden_in_file_name(ch)) ch = '_';
    return text;
}

} // namespace

std::optional<std::string> export_lap_refusal(const RaceData& race, int car, int lap) {
    if (car < 1 || car > race.num_cars)
        return "There is no car " + std::to_string(car) + " to export a lap of.";
    // Lap 0 is told apart from other out-of-range laps because hotlap_file_bytes starts a lap at
    // the end time of lap - 1.
    if (lap == 0)
        return std::string(
            "There is no lap to export: lap 0 has no start (the car has no valid fastest lap).");
    if (lap < 1 || lap > race.num_laps[car] || lap > max_laps)
        return "Lap " + std::to_string(lap) + " of car " + std::to_string(car) +
               " is not a completed lap and cannot be exported.";
    const std::string& name = race.car_name[car];
    // proposed_hotlap_name needs driver and team, and the four strings are checked against the
    // reader's 200-byte limit, so the reader does not refuse the file for a long string.
    if (!split_car_name(name).split)
        return "The lap cannot be exported: the car name \"" + name +
               "\" does not have the form driver - #number team, so the hotlap file cannot name its "
               "driver and team.";
    // Every string must be one the reader accepts.
    for (const std::string* text : {&name, &race.car_track[car], &race.track_header, &race.ai_file})
        if (text->size() > static_cast<std::size_t>(hotlap_max_string))
            return "The lap cannot be exported: \"" + text->substr(0, 40) + "...\" is longer than " +
                   std::to_string(hotlap_max_string) + " characters, which a hotlap file cannot hold.";
    return std::nullopt;
}

std::string proposed_hotlap_name(const RaceData& race, int car, int lap) {
    const CarNameParts parts = split_car_name(race.car_name[car]);
    return file_name_safe(race.car_track[car] + " " + tform(race.lap_time[car][lap]) + " - " + parts.driver +
                          " (" + parts.team + ").lap");
}

std::string hotlap_file_bytes(const RaceData& race, int car, int lap) {
    HotlapWriter out;
    // The field order must match parse_hotlap_file's reads. The reader skips the banner, the lap
    // time text, the float time and the reserved int.
    out.string(hotlap_banner);
    out.string(race.car_name[car]);
    out.string(race.car_track[car]);
    out.string(race.track_header);
    out.string(race.ai_file);
    out.string("Lap time=" + tform(race.lap_time[car][lap]));
    out.f32(static_cast<float>(race.lap_time[car][lap]));
    out.i32(0);

    // The lap starts where the previous lap ended, which needs lap >= 1; export_lap_refusal
    // ensures that.
    const double start = race.lap_end_time[car][lap - 1];
    const double end = race.lap_end_time[car][lap];
    float last = 0; // the relative time of the last sample written
    for (int i = 1; i <= race.num_samples[car]; ++i) {
        const double t = race.car_data(sample_time, i, car);
        // The negated test also skips a NaN time. Example: a lap from 100.0 to 190.0 writes the
        // samples timed 99.5 to 190.5, with relative times -0.5 to 90.5.
        if (!(t >= start - hotlap_margin && t <= end + hotlap_margin)) continue;
        last = static_cast<float>(t - start);
        out.f32(last);
        out.f32(race.car_data(sample_x, i, car));
        out.f32(race.car_data(sample_z, i, car));
    }
    out.f32(hotlap_end_marker);

    const std::string& validation = race.car_validation[car];
    out.i32(static_cast<std::int32_t>(validation.size()));
    for (char ch : validation)
        out.f32(static_cast<float>(static_cast<double>(last) * static_cast<unsigned char>(ch)));
    return out.take();
}

std::optional<std::string> write_hotlap_file(const RaceData& race, int car, int lap,
                                             const std::filesystem::path& path) {
    if (auto refusal = export_lap_refusal(race, car, lap)) return refusal;
    return write_file_atomically(path, hotlap_file_bytes(race, car, lap));
}

std::string decode_validation(std::span<const float> values, float last) {
    if (values.empty()) return {};
    // With last 0 every character would need a division by zero, so the block cannot be decoded.
    if (last == 0) return std::string(not_validated);
    std::string text;
    text.reserve(values.size());
    for (float v : values) {
        // Adding 0.5 before floor rounds to the nearest code and absorbs float error: 5882.49 /
        // 90.5 = 64.9999, which gives 65.
        const double code = std::floor(static_cast<double>(v) / static_cast<double>(last) + 0.5);
        // The negated test also rejects NaN. One bad value discards the whole text, not just that
        // character.
        if (!(code >= 1 && code <= 255)) return std::string(not_validated);
        text += static_cast<char>(static_cast<unsigned char>(code));
    }
    return text;
}

std::variant<HotlapFile, HotlapRefusal> parse_hotlap_file(std::span<const std::uint8_t> bytes,
                                                          std::string_view file_name) {
    HotlapCursor in(bytes);
    // Every read that runs out inside the eight header fields gives this one message, stating the
    // file's total size.
    const auto cut_short = [&] {
        return HotlapRefusal{{"Cannot read the hotlap file " + std::string(file_name) +
                                  std::string(line_break) + "The file ends after " +
                                  std::to_string(bytes.size()) +
                                  " bytes, inside its header: it is not a complete hotlap file.",
                              MessageIcon::critical}};
    };

    // Banner, car name, circuit, track header, AI line file, lap time text.
    std::array<std::string, 6> strings;
    for (auto& text : strings) {
        std::int32_t length = 0;
        if (!in.i32(length)) return cut_short();
        // A negative length would wrap when cast to size_t, so it is refused before the read.
        if (length < 0 || length > hotlap_max_string)
            return HotlapRefusal{{"Ooops - error reading file, unexpectedly long string", MessageIcon::none}};
        if (!in.bytes(static_cast<std::size_t>(length), text)) return cut_short();
    }
    // The lap time and the reserved field are skipped, but belong to the header.
    if (in.left() < 8) return cut_short();
    float skipped_time = 0;
    std::int32_t skipped_reserved = 0;
    in.f32(skipped_time);
    in.i32(skipped_reserved);

    HotlapFile file;
    file.car_name = std::move(strings[1]);
    file.circuit = std::move(strings[2]);
    file.track_header = std::move(strings[3]);
    file.ai_file = std::move(strings[4]);

    // The validation block is decoded with the relative time of the last sample written, as the
    // writer multiplied by it, whether or not that sample was usable.
    float last = 0;
    bool marker = false;
    while (in.left() >= 4) {
        float t = 0;
        in.f32(t);
        // Any time at or below the marker ends the samples, not only exactly -9999.
        if (t <= hotlap_end_marker) {
            marker = true;
            break;
        }
        if (in.left() < 8) break; // a sample cut short by the end of the file
        float x = 0, z = 0;
        in.f32(x);
        in.f32(z);
        // last follows every complete sample, including ones skipped below, to match the writer's
        // time of the last sample written.
        last = t;
        // A zero time, x or z makes a sample unusable. Samples past max_samples are still read so
        // that the position stays on the field layout.
        if (t != 0 && x != 0 && z != 0 && file.samples.size() < static_cast<std::size_t>(max_samples))
            file.samples.push_back({t, x, z});
    }

    file.validation = std::string(not_validated);
    std::int32_t count = 0;
    // count <= left / 4 guarantees room for every value, so the unchecked reads below succeed. A
    // missing marker, a negative count or a short block leaves "Not Validated".
    if (marker && in.i32(count) && count >= 0 && static_cast<std::size_t>(count) <= in.left() / 4) {
        std::vector<float> values(static_cast<std::size_t>(count));
        for (float& v : values) in.f32(v);
        file.validation = decode_validation(values, last);
    }
    return file;
}

bool is_hotlap_path(std::string_view path) {
    // Only the last four characters are lowercased and compared, so "HOT.LAP" matches, while a
    // path shorter than four characters never does.
    return path.size() >= 4 && to_lower_ansi(path.substr(path.size() - 4)) == ".lap";
}

} // namespace tarvex
