#pragma once
// Numbers in text, the same in every locale: "." is the decimal point whatever LC_NUMERIC says.
// Qt sets the C library's locale from the environment, so strtod, printf("%f") and friends would
// read and write "," in a German session. Every number the program reads from or writes to text
// goes through these functions (std::from_chars / std::to_chars underneath).

#include <string>
#include <string_view>

namespace tarvex {

// The classic numeric reading of text: skips leading blanks, reads the longest leading part that
// forms a decimal number (sign, digits, one ".", optional exponent) and gives 0 when there is none.
double text_to_number(std::string_view text);

// A number as text with one leading blank when it is 0 or more ("Car= 3", form.left " 3900").
std::string number_to_text(long long value);

// value with exactly `decimals` digits after ".", as printf("%.Nf") in the C locale.
std::string fixed_text(double value, int decimals);
// value in the shortest form with at most `digits` significant digits, as printf("%.Ng").
std::string general_text(double value, int digits);
// value as d.ddd...e+XX with `decimals` digits after ".", as printf("%.Ne").
std::string scientific_text(double value, int decimals);
// value in the shortest form that reads back exactly, as a JSON number; "null" when it is not finite.
std::string json_number_text(double value);

} // namespace tarvex
