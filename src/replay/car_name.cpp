#include "replay/car_name.h"

#include "platform/ansi_text.h"

#include <cmath>

namespace tarvex {

CarNameParts split_car_name(std::string_view car_name) {
    CarNameParts parts;
    const auto hash = car_name.find('#');
    const auto blank = hash == std::string_view::npos ? std::string_view::npos : car_name.find(' ', hash);
    // The rule needs a "#" with at least four characters before it (driver plus " - ") and a
    // blank after the race number; any other name is shown whole as the driver.
    if (hash == std::string_view::npos || hash < 3 || blank == std::string_view::npos) {
        parts.driver = std::string(car_name);
        return parts;
    }
    parts.driver = std::string(car_name.substr(0, hash - 3));
    const std::string_view written = car_name.substr(hash + 1, blank - hash - 1);
    const double number = std::trunc(text_to_number(written));
    // Real race numbers are small; a value no long long can hold ("#1e400", twenty nines) is shown
    // as the file wrote it instead of being converted.
    constexpr double long_long_limit = 9.2e18;
    parts.number = std::fabs(number) < long_long_limit ? std::to_string(static_cast<long long>(number))
                                                       : std::string(written);
    parts.team = std::string(car_name.substr(blank + 1));
    parts.split = true;
    return parts;
}

} // namespace tarvex
