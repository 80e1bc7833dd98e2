#pragma once
// The parts of a car name "driver - #7 team": h = the first "#", s = the first blank at or after
// it; driver = the text before the " - " that precedes the "#", number = the value between "#"
// and s, team = the text after s.

#include <string>
#include <string_view>

namespace tarvex {

struct CarNameParts {
    std::string driver;
    std::string number; // the race number as plain digits (as written when it is too large for
                        // a whole number), empty when the name cannot be split
    std::string team;
    bool split = false; // false: the whole name is the driver, number and team are empty
};

CarNameParts split_car_name(std::string_view car_name);

} // namespace tarvex
