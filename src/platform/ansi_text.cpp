/*
 * Converts between single-byte Windows-1252 text and UTF-8, and changes letter case within that
 * code page. The conversions treat only bytes 0x80..0x9F as differing from their code points,
 * looking them up in cp1252_high, and pass every other byte through by value. shown_text uses
 * is_utf8 to choose between leaving text as it is and converting it.
 */
#include "platform/ansi_text.h"

#include <array>

namespace tarvex {

namespace {

// Unicode code points of Windows-1252 bytes 0x80..0x9F (0 where the code page has no character).
constexpr std::array<char32_t, 32> cp1252_high = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

char ansi_to_upper(char c) {
    const auto b = static_cast<unsigned char>(c);
    // Letters in 0xE0..0xFE sit 32 above their capitals, as in ASCII; 0xF7 is skipped, and the
    // four bytes below have partners outside that pattern.
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 32);
    switch (b) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return c;
    }
}

char ansi_to_lower(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
    // Mirror of ansi_to_upper: each byte that one raises, this one lowers, and the reverse.
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 32);
    switch (b) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return c;
    }
}

std::string to_upper_ansi(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ansi_to_upper(c);
    return out;
}

std::string to_lower_ansi(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ansi_to_lower(c);
    return out;
}

std::string_view trim_blanks(std::string_view text) {
    // Only the space character counts as a blank; tabs and line breaks stay.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string ansi_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        char32_t cp = b;
        // Table entries of 0 become '?', as they have no character.
        if (b >= 0x80 && b <= 0x9F) cp = cp1252_high[b - 0x80] ? cp1252_high[b - 0x80] : U'?';
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            // E.g. byte 0xE9: code point 0xE9 is below 0x800, giving 0xC3 (0xC0 | 3) and 0xA9
            // (0x80 | 0x29).
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // The table values all lie below 0x10000, so three bytes always suffice.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string utf8_to_ansi(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = 0;
        std::size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b >> 5) == 0x6 && i + 1 < text.size()) {
            // E.g. 0xC3 0xA9: (3 << 6) | 0x29 = 0xE9, which lies in 0xA0..0xFF and is written as
            // that one byte.
            cp = ((b & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            len = 2;
        } else if ((b >> 4) == 0xE && i + 2 < text.size()) {
            cp = ((b & 0x0F) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6) |
                 (static_cast<unsigned char>(text[i + 2]) & 0x3F);
            len = 3;
        } else if ((b >> 3) == 0x1E) {
            cp = U'?';
            len = 4;
        } else {
            cp = U'?';
        }
        i += len;
        // Code points up to 0x7F and from 0xA0 to 0xFF share the byte value; any other is looked
        // up in the table.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        char mapped = '?';
        for (std::size_t k = 0; k < cp1252_high.size(); ++k)
            if (cp1252_high[k] == cp && cp != 0) mapped = static_cast<char>(0x80 + k);
        out += mapped;
    }
    return out;
}

bool is_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // Lead bytes 0xC0 and 0xC1 are refused, as are sequences cut short at the end.
        if (len == 0 || (len == 2 && b < 0xC2) || i + len > text.size()) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

std::string shown_text(std::string_view text) {
    return is_utf8(text) ? std::string(text) : ansi_to_utf8(text);
}

} // namespace tarvex
