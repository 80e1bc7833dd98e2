/*
 * Checks that the number conversions in number_text use a decimal point and give the same results
 * whatever the C library's locale is. One list of readings and one list of writings is run twice:
 * in the "C" locale and in de_DE.UTF-8, where printf writes a decimal comma. ScopedLocale switches
 * the locale and restores it when it leaves scope, and the German test is skipped when that locale
 * is missing.
 */
#include "platform/number_text.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace tarvex {
namespace {

// Switches the C library's locale for one scope, as Qt does at start-up from LANG/LC_ALL.
class ScopedLocale {
public:
    // The previous name is copied into a string at once, because the pointer setlocale returns can
    // be overwritten by the next setlocale call.
    explicit ScopedLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
        // setlocale returns null for a locale that is not installed; ok then reports false.
        ok_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    bool ok() const { return ok_; }

private:
    std::string previous_;
    bool ok_ = false;
};

struct Reading {
    const char* text;
    double value;
};
// Reading takes the longest number at the start and ignores the rest ("7 Blue" gives 7, "3,5"
// gives 3, "1e" gives 1). Text with no number gives 0, too large a value gives plus or minus
// HUGE_VAL, and too small a value gives 0.
constexpr Reading readings[] = {{"  3900", 3900},
                                {"-12.5e2x", -1250},
                                {"7 Blue", 7},
                                {"abc", 0},
                                {"", 0},
                                {"1e", 1},
                                {".5", 0.5},
                                {"+4", 4},
                                {"- 3", 0},
                                {"350.25", 350.25},
                                {"-0.125,7", -0.125},
                                {"1e999", HUGE_VAL},
                                {"-1e999", -HUGE_VAL},
                                {"1e-999", 0},
                                {"12.", 12},
                                {"3,5", 3},
                                {"0.5e-400", 0},
                                {"5e+400", HUGE_VAL},
                                {"0.5e400", HUGE_VAL},
                                {"123.0e-330", 0}};

struct Writing {
    double value;
    int decimals;
    const char* fixed;
    const char* scientific;
};
// -0.04 to one decimal keeps its sign as "-0.0", and 2.5 with no decimals gives "2", since a tie
// rounds to even as in printf.
constexpr Writing writings[] = {{350.0, 1, "350.0", "3.5e+02"},
                                {-0.04, 1, "-0.0", "-4.0e-02"},
                                {1234.5678, 3, "1234.568", "1.235e+03"},
                                {0.0, 0, "0", "0e+00"},
                                {2.5, 0, "2", "2e+00"}};

void expect_locale_free_numbers() {
    for (const auto& r : readings)
        EXPECT_EQ(text_to_number(r.text), r.value) << r.text;
    for (const auto& w : writings) {
        EXPECT_EQ(fixed_text(w.value, w.decimals), w.fixed) << w.value;
        EXPECT_EQ(scientific_text(w.value, w.decimals), w.scientific) << w.value;
    }
    // Seventeen significant digits show the binary value exactly, with digits beyond the decimal
    // text given.
    EXPECT_EQ(general_text(0.1, 17), "0.10000000000000001");
    EXPECT_EQ(general_text(83.456, 17), "83.456000000000003");
    // number_to_text puts a blank in front of a non-negative number, where a minus sign would
    // otherwise stand.
    EXPECT_EQ(number_to_text(3), " 3");
    EXPECT_EQ(number_to_text(-240), "-240");
    // 1e300 has 301 digits before the point, and ".0" brings the length to 303, so the output must
    // not be limited to a small fixed buffer.
    EXPECT_EQ(fixed_text(1e300, 1).size(), 303u); // no overflow for the largest values
}

TEST(NumberText, ReadsAndWritesWithADecimalPointInTheCLocale) {
    ScopedLocale c("C");
    expect_locale_free_numbers();
}

TEST(NumberText, ReadsAndWritesWithADecimalPointInAGermanLocale) {
    ScopedLocale german("de_DE.UTF-8");
    if (!german.ok()) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/setup generates it)";
    // Checks that the locale really changes printf, so the test below cannot pass only because the
    // switch had no effect.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the locale is active: printf writes a decimal comma";
    expect_locale_free_numbers();
}

} // namespace
} // namespace tarvex
