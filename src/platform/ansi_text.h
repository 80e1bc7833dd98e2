#pragma once
// Text of the game's world: one byte per character in the Windows-1252 ("ANSI") code page.
// Replays, hotlaps, settings and game files all hold such bytes; the core keeps them as they are
// and only the window layer converts them for display.

#include <string>
#include <string_view>

namespace tarvex {

char ansi_to_upper(char c);
char ansi_to_lower(char c);
std::string to_upper_ansi(std::string_view text);
std::string to_lower_ansi(std::string_view text);

// Removes blanks (spaces) at both ends, as the classic Trim does.
std::string_view trim_blanks(std::string_view text);

// Windows-1252 bytes to UTF-8 and back (characters without a Windows-1252 code become '?').
std::string ansi_to_utf8(std::string_view text);
std::string utf8_to_ansi(std::string_view text);

// The classic numeric reading of text: skips leading blanks, reads the longest leading part that
// forms a decimal number (sign, digits, one ".", optional exponent) and gives 0 when there is none.
double text_to_number(std::string_view text);

// A number as text with one leading blank when it is 0 or more ("Car= 3", form.left " 3900").
std::string number_to_text(long long value);

} // namespace tarvex
