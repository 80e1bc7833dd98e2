#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tarvex {

namespace {

// Large enough for any double in any of the formats below ("%.Nf" of 1e308 is 309 digits + N).
constexpr int max_decimals = 100;
constexpr std::size_t buffer_size = 512;

std::string chars_of(double value, std::chars_format format, int precision) {
    char buffer[buffer_size];
    if (precision < 0) precision = 0;
    if (precision > max_decimals) precision = max_decimals;
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

// The power of ten of the first non-zero digit of mantissa ("123.4": 2, "0.05": -2) plus the
// exponent part ("e-7"), saturated far beyond any double's range.
long long decimal_power(std::string_view mantissa, std::string_view exponent) {
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    long long power = 0;
    if (first != std::string_view::npos)
        power = first < point ? static_cast<long long>(point - first) - 1
                              : -static_cast<long long>(first - point);
    long long e = 0;
    for (char c : exponent)
        if (c >= '0' && c <= '9') e = std::min(e * 10 + (c - '0'), 1'000'000'000LL);
    return exponent.find('-') != std::string_view::npos ? power - e : power + e;
}

} // namespace

double text_to_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const std::size_t number_at = i;
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, digits = true;
    }
    if (!digits) return 0.0;
    const std::size_t mantissa_end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
        const std::size_t exponent_digits_at = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j;
        if (j > exponent_digits_at) i = j;
    }
    // from_chars takes no leading "+", so the sign is read above and applied below.
    double value = 0.0;
    const auto [end, ec] =
        std::from_chars(text.data() + number_at, text.data() + i, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // As strtod: too large gives infinity, too small gives 0, by the power of ten of the
        // first significant digit.
        value = decimal_power(text.substr(number_at, mantissa_end - number_at),
                              text.substr(mantissa_end, i - mantissa_end)) > 0
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
    } else if (ec != std::errc() || end != text.data() + i) {
        return 0.0;
    }
    return negative ? -value : value;
}

std::string number_to_text(long long value) {
    return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

std::string fixed_text(double value, int decimals) {
    return chars_of(value, std::chars_format::fixed, decimals);
}

std::string general_text(double value, int digits) {
    return chars_of(value, std::chars_format::general, digits < 1 ? 1 : digits);
}

std::string json_number_text(double value) {
    if (!std::isfinite(value)) return "null";
    char buffer[buffer_size];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "null";
}

std::string scientific_text(double value, int decimals) {
    return chars_of(value, std::chars_format::scientific, decimals);
}

} // namespace tarvex
