// The text export "out.txt": numbers as the classic Print writes them, in 14-character zones.

#include "exchange/text_export.h"

#include "exchange/exchange_fixtures.h"
#include "replay/race_data.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

TEST(TextExport, WorkedLineStandsInPrintZones) {
    const std::string line = print_line(12.5f, -345.25f, 1023.5f);
    // Each number gets a sign position, blank when positive, and a trailing blank. Every field but
    // the last is padded to the next 14-character zone, and the line ends in CR LF.
    EXPECT_EQ(line, " 12.5         -345.25        1023.5 \r\n");
    EXPECT_EQ(line.find("12.5"), 1u);     // column 2, behind the sign position of column 1
    EXPECT_EQ(line.find("-345.25"), 14u); // column 15
    EXPECT_EQ(line.find(" 1023.5"), 28u); // column 29
}

TEST(TextExport, WidestValueStillLeavesTheNextZone) {
    // Sign, seven digits in exponent form and the blank fill a zone exactly.
    EXPECT_EQ(print_line(-12345678.0f, 1, 2), "-1.234568E+07  1             2 \r\n");
}

TEST(TextExport, Numbers) {
    struct Case {
        float value;
        const char* text;
    };
    // The leading zero is dropped, -0 prints as 0, and seven significant digits are kept. Past
    // seven integer digits or below .0001 the exponent form is used, so 99999999 rounds to 1E+08.
    const Case cases[] = {
        {0.5f, " .5 "},
        {-0.25f, "-.25 "},
        {0.0f, " 0 "},
        {-0.0f, " 0 "},
        {1.0f, " 1 "},
        {100.0f, " 100 "},
        {-345.25f, "-345.25 "},
        {1.0f / 3, " .3333333 "},
        {3.14159265f, " 3.141593 "},
        {1234567.0f, " 1234567 "},
        {9999999.0f, " 9999999 "},
        {99999999.0f, " 1E+08 "},
        {12345678.0f, " 1.234568E+07 "},
        {0.0001f, " .0001 "},
        {0.00001234f, " 1.234E-05 "},
        {-1000000.0f, "-1000000 "},
        {0.05f, " .05 "},
    };
    for (const auto& c : cases) EXPECT_EQ(print_number(c.value), c.text) << c.value;
}

TEST(TextExport, WritesCarOneOnlyAndReplacesTheFile) {
    testing::TempDir dir;
    auto race = std::make_unique<RaceData>();
    // Even with no cars the export succeeds and leaves an empty out.txt.
    ASSERT_FALSE(export_ascii(*race, dir.path()));
    EXPECT_EQ(testing::read_file(testing::path_in(dir, "out.txt")), ""); // no car: an empty file

    race->num_cars = 2;
    race->num_samples[1] = 2;
    const float first[4] = {12.5f, -345.25f, 99, 1023.5f};
    const float second[4] = {0.5f, 1, 2, 3};
    // Each line prints a sample's first, second and fourth values, so the third value 99 never
    // appears.
    std::memcpy(race->sample(1, 1), first, sizeof first);
    std::memcpy(race->sample(2, 1), second, sizeof second);
    race->num_samples[2] = 1;
    // Car 2's sample must not appear: only car 1 is written.
    race->car_data(sample_time, 1, 2) = 7;
    ASSERT_FALSE(export_ascii(*race, dir.path()));
    EXPECT_EQ(testing::read_file(testing::path_in(dir, "out.txt")),
              " 12.5         -345.25        1023.5 \r\n .5            1             3 \r\n");
    // The second export overwrote out.txt instead of adding another file.
    EXPECT_EQ(testing::entries_of(dir).size(), 1u);
}

} // namespace
} // namespace tarvex
