#pragma once
// Text of the game's world: one byte per character in the Windows-1252 ("ANSI") code page.
// Replays, hotlaps, settings and game files all hold such bytes; the core keeps them as they are
// and only the window layer converts them for display.

#include "platform/number_text.h" // numbers in text live beside the text helpers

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

// Whether text is well-formed UTF-8 (what native paths are).
bool is_utf8(std::string_view text);

// Messages and log lines join the game's Windows-1252 text with native (UTF-8) paths. Text that is
// well-formed UTF-8 is shown as it is, any other as Windows-1252 (both agree on plain ASCII).
std::string shown_text(std::string_view text);

} // namespace tarvex
