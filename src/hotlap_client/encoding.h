#pragma once
// Encoding: the reference templates ship encoded (".enc"). Each line is shifted by a key: the name
// line by the name key, the text lines by a line key that starts at the start key, grows by one
// per line and falls back to the restart key after the upper bound. The last line carries
// "CHECKSUM:" and the content sum of the text lines; the whole encoded file must have one of the
// accepted whole-file sums. This module holds the decoder and the sums that the installation
// fingerprint and the setup validation share; the encoder lives in the tools.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvex {

// The four keys. Every line key (restart key up to upper bound) maps no character of a text line
// (tab, or codes 32 to 255) onto a line break code, so an encoded line never splits.
inline constexpr int template_name_key = 241;
inline constexpr int template_start_key = 245;
inline constexpr int template_upper_key = 252;
inline constexpr int template_restart_key = 238;

// The line key that follows key.
constexpr int next_line_key(int key) {
    return key + 1 > template_upper_key ? template_restart_key : key + 1;
}

// Whole-file sums of the templates shipped in templates\ (one per template).
extern const std::array<std::int64_t, 25> accepted_template_sums;

// Sum of the character codes (0 to 255) of the text.
std::uint64_t text_sum(std::string_view text);

// Sum of the text sums of all lines of a text; the line breaks (CR LF, LF or CR) are not counted.
std::uint64_t content_sum_of_text(std::string_view text);

// Content sum of a text file, read whole; nothing when it cannot be read.
std::optional<std::uint64_t> content_sum(const std::filesystem::path& path);

// Every character code a becomes a - key, raised by 255 until it is above 0 (codes 1 to 255).
std::string unshift(std::string_view text, int key);

// The bytes read as consecutive 32-bit little-endian signed integers (a short last group padded
// with zero bytes) and added up; the last nine characters of the total in decimal, as a number.
std::int64_t whole_file_sum_of(std::span<const std::uint8_t> bytes);

// Whole-file sum of a file, read whole; nothing when it cannot be read.
std::optional<std::int64_t> whole_file_sum(const std::filesystem::path& path);

bool is_accepted_template_sum(std::int64_t sum,
                              std::span<const std::int64_t> accepted = accepted_template_sums);

// An encoded template decoded in memory.
struct DecodedTemplate {
    std::string plain;         // the text lines, each ended by CR LF
    bool name_matches = false; // the name line names the expected file (letter case ignored)
    bool checksum_matches = false;
};

// Decodes encoded bytes; the whole-file sum is not checked here.
DecodedTemplate decode_template_text(std::string_view encoded, std::string_view expected_name);

struct TemplateDecoding {
    bool intact = false;
    // Set when the encoded file could not be read or the plain file not written.
    std::optional<std::string> failure;
};

// Decode template: decodes the encoded file into the plain file (written whole through a temporary
// name) and tells whether the template is intact: its name line names expected_name, its
// "CHECKSUM:" value is the content sum of its text lines and its whole-file sum is accepted (by
// default: one of the shipped templates' sums).
TemplateDecoding decode_template(const std::filesystem::path& encoded_path,
                                 const std::filesystem::path& plain_path, std::string_view expected_name,
                                 std::span<const std::int64_t> accepted = accepted_template_sums);

} // namespace tarvex
