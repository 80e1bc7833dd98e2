/*
 * Writes car slot 1's time, x and z as fixed-width text lines. print_number renders a float from a
 * seven-digit scientific form, choosing plain or exponent notation by the exponent. print_line
 * places three such numbers on 14-column print zones. export_ascii writes the whole text through
 * write_file_atomically.
 */
#include "exchange/text_export.h"

#include "platform/file_io.h"
#include "platform/number_text.h"
#include "replay/race_data.h"

#include <cmath>
#include <cstdlib>

namespace tarvex {

// Example: 0.05f renders as "5.000000e-02", which gives digits "5" and exponent -2. That takes the
// exponent < 0 branch, producing "." plus one "0" plus "5", and the result " .05 ". Likewise
// 123.45f gives digits "12345" and exponent 2, so whole = 3 and the text is "123.45".
std::string print_number(float value) {
    const double v = value;
    if (std::isnan(v)) return " NaN ";
    const std::string sign = std::signbit(v) && v != 0 ? "-" : " ";
    if (std::isinf(v)) return sign + "Inf ";
    if (v == 0) return " 0 ";

    // Seven significant digits, rounded once: "d.dddddde+XX".
    const std::string scientific = scientific_text(std::fabs(v), 6);
    // The leading digit plus the six digits after the point form the seven significant digits.
    std::string digits{scientific[0]};
    digits.append(scientific, 2, 6);
    const int exponent = static_cast<int>(text_to_number(scientific.substr(scientific.find('e') + 1)));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string text;
    if (exponent >= 7 || exponent < -4) {
        text = digits.substr(0, 1);
        if (digits.size() > 1) text += "." + digits.substr(1);
        const std::string power = std::to_string(std::abs(exponent));
        text += std::string("E") + (exponent < 0 ? '-' : '+') + (power.size() < 2 ? "0" : "") + power;
    } else if (exponent < 0) {
        text = "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        const auto whole = static_cast<std::size_t>(exponent + 1);
        if (digits.size() <= whole) {
            text = digits + std::string(whole - digits.size(), '0');
        } else {
            text = digits.substr(0, whole) + "." + digits.substr(whole);
        }
    }
    return sign + text + " ";
}

std::string print_line(float time, float x, float z) {
    std::string line = print_number(time);
    for (float value : {x, z}) {
        // Rounds the length up to a whole number of zones. A 5-character line is padded to 14 and
        // a 15-character line to 28. A line of exactly 14 gets no padding, but every number
        // already ends in a blank.
        const std::size_t zones = (line.size() + print_zone_width - 1) / print_zone_width;
        line.resize(zones * print_zone_width, ' ');
        line += print_number(value);
    }
    return line + "\r\n";
}

std::string ascii_export_text(const RaceData& race) {
    std::string text;
    // Only slot 1 is written. A count of zero samples gives an empty text.
    for (int i = 1; i <= race.num_samples[1]; ++i)
        text += print_line(race.car_data(sample_time, i, 1), race.car_data(sample_x, i, 1),
                           race.car_data(sample_z, i, 1));
    return text;
}

std::optional<std::string> export_ascii(const RaceData& race, const std::filesystem::path& folder) {
    return write_file_atomically(folder / ascii_export_name, ascii_export_text(race));
}

} // namespace tarvex
