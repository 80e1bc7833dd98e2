/*
 * Formats playback values as text: race times, gaps, state words and the running order as a JSON
 * string built by hand. Gaps in the JSON are rounded to the millisecond, while the time is written
 * as it is.
 */
#include "views/playback/playback_text.h"

#include "platform/number_text.h"

#include <charconv>
#include <cmath>

namespace tarvex {

namespace {

// The shortest text that reads back as the same double; "null" for a value that is not a number.
std::string json_seconds(const std::optional<double>& value) {
    if (!value) return "null";
    // Rounding to the millisecond can give -0.0, and adding 0.0 turns that into +0.0, so no "-0"
    // appears.
    return json_number_text(std::round(*value * 1000) / 1000 + 0.0);
}

const char* state_word(CarState state) {
    switch (state) {
    case CarState::running: return "running";
    case CarState::pit: return "pit";
    case CarState::out: return "out";
    }
    // A value outside the three enumerators is written as "out".
    return "out";
}

} // namespace

std::string race_time_text(double seconds) {
    if (!std::isfinite(seconds)) return "-";
    const bool negative = seconds < 0;
    // The time is worked in whole tenths. 754.25 * 10 = 7542.5 rounds to 7543, which gives 0
    // hours, 7543 / 600 % 60 = 12 minutes and a rest of 343 tenths, so "12:34.3".
    const double tenths = std::round(std::abs(seconds) * 10);
    // Values too large for long long are shown as "-" before the cast.
    if (tenths > 1e12) return "-";
    const auto total = static_cast<long long>(tenths);
    const long long hours = total / 36000, minutes = total / 600 % 60, rest = total % 600;
    std::string text = negative ? "-" : "";
    const auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    // Minutes are padded to two digits only when hours precede them.
    if (hours > 0) text += std::to_string(hours) + ":" + two(minutes);
    else text += std::to_string(minutes);
    return text + ":" + two(rest / 10) + "." + std::to_string(rest % 10);
}

std::string gap_text(const std::optional<double>& seconds) {
    if (!seconds) return "";
    if (!std::isfinite(*seconds)) return "-";
    // Three decimals, always with a "+"; a non-finite gap is shown as "-".
    return "+" + fixed_text(*seconds, 3);
}

std::string state_text(CarState state) {
    switch (state) {
    case CarState::running: return "";
    case CarState::pit: return "PIT";
    case CarState::out: return "OUT";
    }
    return "";
}

std::string running_order_json(double time, const std::vector<OrderEntry>& order) {
    std::string out = "{\"time\": " + json_number_text(time) + ", \"order\": [";
    for (std::size_t k = 0; k < order.size(); ++k) {
        const OrderEntry& e = order[k];
        if (k > 0) out += ", ";
        // The state is written in lower case with state_word, unlike the display words of
        // state_text.
        out += "{\"position\": " + std::to_string(e.position) + ", \"slot\": " + std::to_string(e.car.car) +
               ", \"laps\": " + std::to_string(e.car.laps) + ", \"gap\": " + json_seconds(e.gap) +
               ", \"interval\": " + json_seconds(e.interval) + ", \"state\": \"" + state_word(e.car.state) +
               "\"}";
    }
    return out + "]}";
}

} // namespace tarvex
