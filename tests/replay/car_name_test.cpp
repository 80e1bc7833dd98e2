/*
 * Checks split_car_name on names shaped as driver, " - #", number, then team, each case giving the
 * expected driver, number text and team. A fraction keeps its whole part ("12.9" gives "12"), a
 * non-number reads as "0", and numbers too large for a whole number keep the text the file wrote.
 * Without " - " before "#", or without a team after the number, the name is not split.
 */
#include "replay/car_name.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

TEST(CarName, SplitsDriverNumberAndTeamAndKeepsHugeNumbersAsWritten) {
    struct Case {
        const char* name;
        const char* driver;
        const char* number;
        const char* team;
        // When false, the whole name is the driver and the number and team are empty.
        bool split;
    };
    const Case cases[] = {
        {"J. Smith - #7 Blue Team", "J. Smith", "7", "Blue Team", true},
        {"A - #12.9 T", "A", "12", "T", true},
        {"A - #-3 T", "A", "-3", "T", true},
        {"A - #x T", "A", "0", "T", true},
        // Numbers no whole number can hold were undefined behaviour once and showed as
        // -9223372036854775808: they are shown as the file wrote them.
        {"A - #1e400 T", "A", "1e400", "T", true},
        {"A - #-1e400 T", "A", "-1e400", "T", true},
        {"A - #99999999999999999999 T", "A", "99999999999999999999", "T", true},
        {"A - #9200000000000000000 T", "A", "9200000000000000000", "T", true},
        {"A - #9100000000000000000 T", "A", "9100000000000000000", "T", true},
        {"No number here", "No number here", "", "", false},
        {"Ab#7 T", "Ab#7 T", "", "", false},
        {"A - #7", "A - #7", "", "", false},
    };
    for (const auto& c : cases) {
        // Names the failing case in every expectation below.
        SCOPED_TRACE(c.name);
        const CarNameParts parts = split_car_name(c.name);
        EXPECT_EQ(parts.driver, c.driver);
        EXPECT_EQ(parts.number, c.number);
        EXPECT_EQ(parts.team, c.team);
        EXPECT_EQ(parts.split, c.split);
    }
}

} // namespace
} // namespace tarvex
