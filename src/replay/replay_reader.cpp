/*
 * Parses a replay's header: the track string, the AI file name, a car count, and one record per
 * car made of counted strings. HeaderCursor walks the bytes and turns every overrun into a message
 * naming where the file ended. Any refusal therefore comes back as a Message, never as a partial
 * header. On success the header records where the sample area begins, so the caller's sample scan
 * can start there.
 */
#include "replay/replay_reader.h"

#include "platform/ansi_text.h"
#include "replay/circuits.h"
#include "replay/race_data.h"

namespace tarvex {

namespace {

Message string_too_long() {
    return {"Ooops...Error in File " + std::string(line_break) + "[header string too long]" +
                std::string(line_break) + "The replay was not loaded.",
            MessageIcon::critical};
}

Message cut_short(const char* where) {
    return {"Ooops...Error in File " + std::string(line_break) + "[the file ends inside " + where + "]" +
                std::string(line_break) + "The replay was not loaded.",
            MessageIcon::critical};
}

class HeaderCursor {
public:
    explicit HeaderCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The position is checked first so the subtraction cannot wrap. The remaining byte count is
    // compared with n instead of computing pos_ + n, which could overflow for a large n.
    bool has(std::size_t n) const { return pos_ <= bytes_.size() && bytes_.size() - pos_ >= n; }
    std::size_t pos() const { return pos_; }
    void skip(std::size_t n) { pos_ += n; }

    // A counted string: 32-bit signed length, then that many bytes. A length of 0 or below gives
    // the empty string and advances 4.
    std::optional<Message> string(std::string& out, const char* where) {
        if (!has(4)) return cut_short(where);
        // Bytes FF FF FF FF read as -1 and so give the empty string.
        const auto length = static_cast<std::int32_t>(read_u32(bytes_.data() + pos_));
        pos_ += 4;
        if (length > max_string_length) return string_too_long();
        if (length <= 0) {
            out.clear();
            return std::nullopt;
        }
        if (!has(static_cast<std::size_t>(length))) return cut_short(where);
        out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), static_cast<std::size_t>(length));
        pos_ += static_cast<std::size_t>(length);
        return std::nullopt;
    }

    std::int16_t i16() {
        const std::uint8_t* p = bytes_.data() + pos_;
        // Reads a little-endian value without moving the cursor: bytes 03 00 give 3, and FF FF
        // give -1.
        return static_cast<std::int16_t>(std::uint16_t(p[0] | p[1] << 8));
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

} // namespace

std::string cut_at_star(std::string_view text) {
    // "Name*abc" gives "Name". Without a star, find returns npos and the whole text is kept.
    return std::string(text.substr(0, text.find('*')));
}

std::variant<ReplayHeader, Message> parse_replay_header(std::span<const std::uint8_t> bytes,
                                                        const std::function<int(const Circuit&)>& cars_kept) {
    ReplayHeader header;
    HeaderCursor cursor(bytes);
    if (auto error = cursor.string(header.track_header, "its header")) return *error;
    if (auto error = cursor.string(header.ai_file, "its header")) return *error;
    header.circuit = find_circuit(to_upper_ansi(header.track_header));
    if (!header.circuit) return Message{unknown_track_message(header.track_header), MessageIcon::none};
    if (!cursor.has(12)) return cut_short("its header");
    // The count is the first two of the 12 bytes that the next line skips.
    header.car_count = cursor.i16();
    cursor.skip(12);
    // Kept cars plus new ones may not exceed 22: with 20 cars kept, a file of 3 is refused.
    if (header.car_count > 0 && cars_kept(*header.circuit) + header.car_count > max_cars)
        return Message{"Ooops... replay contains too many cars", MessageIcon::critical};
    if (header.car_count < 0)
        return Message{"Ooops...Error in File " + std::string(line_break) + "[negative number of cars: the file is damaged]" +
                           std::string(line_break) + "The replay was not loaded.",
                       MessageIcon::critical};
    header.cars.reserve(static_cast<std::size_t>(header.car_count));
    for (int i = 0; i < header.car_count; ++i) {
        ReplayCarRecord car;
        std::string s1, s2;
        if (auto error = cursor.string(s1, "its car records")) return *error;
        if (auto error = cursor.string(s2, "its car records")) return *error;
        if (auto error = cursor.string(car.string3, "its car records")) return *error;
        if (auto error = cursor.string(car.vehicle_file, "its car records")) return *error;
        if (!cursor.has(4)) return cut_short("its car records");
        // Each car record ends with four more bytes, which are skipped.
        cursor.skip(4);
        car.string1 = cut_at_star(s1);
        car.string2 = cut_at_star(s2);
        header.cars.push_back(std::move(car));
    }
    // The first byte after the last car record, where the sample scan starts.
    header.sample_area = cursor.pos();
    return header;
}

} // namespace tarvex
