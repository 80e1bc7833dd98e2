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
    const double number = text_to_number(car_name.substr(hash + 1, blank - hash - 1));
    parts.number = std::to_string(static_cast<long long>(std::trunc(number)));
    parts.team = std::string(car_name.substr(blank + 1));
    parts.split = true;
    return parts;
}

} // namespace tarvex
