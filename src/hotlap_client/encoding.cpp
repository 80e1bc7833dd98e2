/*
 * Computes the byte sums and decodes the shifted templates. decode_template reads the encoded file
 * once and hands its text to decode_template_text. That function unshifts the name line with the
 * name key, then each later line with the next line key, until a line starting with "CHECKSUM:".
 * decode_template then writes the plain text out and feeds the same bytes to whole_file_sum_of for
 * the accepted-sum test. text_sum and content_sum_of_text give per-line sums that leave line
 * breaks out.
 */
#include "hotlap_client/encoding.h"

#include "platform/ansi_text.h"
#include "platform/file_io.h"

#include <algorithm>

namespace tarvex {

namespace {

constexpr std::string_view checksum_tag = "CHECKSUM:";

// The leading decimal part of text (an optional sign, then digits; blanks before it skipped),
// 0 when there is none. Exact for every sum a template can hold.
std::int64_t leading_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value > (INT64_MAX - 9) / 10) break; // more digits than any sum has: stop, stay in range
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

} // namespace

std::uint64_t text_sum(std::string_view text) {
    std::uint64_t sum = 0;
    for (char c : text)
        sum += static_cast<unsigned char>(c);
    return sum;
}

std::uint64_t content_sum_of_text(std::string_view text) {
    std::uint64_t sum = 0;
    for (std::string_view line : split_lines(text))
        sum += text_sum(line);
    return sum;
}

std::optional<std::uint64_t> content_sum(const std::filesystem::path& path) {
    const FileBytes file = read_whole_file(path);
    if (!file.ok()) return std::nullopt;
    return content_sum_of_text(
        std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
}

std::string unshift(std::string_view text, int key) {
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Example with the name key 241: code 5 gives 5 - 241 = -236, raised once by 255 to 19, so
        // a result is never 0 or negative.
        int v = static_cast<unsigned char>(text[i]) - key;
        while (v <= 0)
            v += 255;
        out[i] = static_cast<char>(static_cast<unsigned char>(v));
    }
    return out;
}

std::int64_t whole_file_sum_of(std::span<const std::uint8_t> bytes) {
    // A file would need 2^32 groups of four bytes to leave the 64-bit range.
    std::int64_t total = 0;
    // Example: bytes 01 00 00 00 FF form the groups 1 and 0x000000FF (the short group padded with
    // zeros), so the total is 256. A group with its top bit set, such as FF FF FF FF, counts as
    // -1.
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4 && i + k < bytes.size(); ++k)
            group |= static_cast<std::uint32_t>(bytes[i + k]) << (8 * k);
        total += static_cast<std::int32_t>(group);
    }
    // Only the last nine decimal characters count: a total of 12345678901 gives 345678901.
    const std::string digits = std::to_string(total);
    return leading_number(digits.size() > 9 ? std::string_view(digits).substr(digits.size() - 9) : digits);
}

std::optional<std::int64_t> whole_file_sum(const std::filesystem::path& path) {
    const FileBytes file = read_whole_file(path);
    if (!file.ok()) return std::nullopt;
    return whole_file_sum_of(file.bytes);
}

bool is_accepted_template_sum(std::int64_t sum, std::span<const std::int64_t> accepted) {
    return std::find(accepted.begin(), accepted.end(), sum) != accepted.end();
}

DecodedTemplate decode_template_text(std::string_view encoded, std::string_view expected_name) {
    DecodedTemplate out;
    const std::vector<std::string_view> lines = split_lines(encoded);
    std::string last;
    if (!lines.empty()) {
        // The name line has its own key and is compared without letter case; with no lines at all
        // name_matches stays false.
        last = unshift(lines[0], template_name_key);
        out.name_matches = to_lower_ansi(last) == to_lower_ansi(expected_name);
    }
    int key = template_start_key;
    std::uint64_t sum = 0;
    // Later lines use the changing line key 245, 246 up to 252, then 238 and up again. Only lines
    // before the checksum line enter plain and the sum.
    for (std::size_t j = 1; j < lines.size(); ++j) {
        last = unshift(lines[j], key);
        if (last.starts_with(checksum_tag)) break;
        out.plain += last;
        out.plain += "\r\n";
        key = next_line_key(key);
        sum += text_sum(last);
    }
    // The checksum line, or the last line when there is none, read from its tenth character on.
    const std::int64_t stated =
        leading_number(std::string_view(last).substr(std::min<std::size_t>(9, last.size())));
    // A negative stated value never matches, and it is tested before the cast so it cannot turn
    // into a large unsigned sum.
    out.checksum_matches = stated >= 0 && static_cast<std::uint64_t>(stated) == sum;
    return out;
}

TemplateDecoding decode_template(const std::filesystem::path& encoded_path,
                                 const std::filesystem::path& plain_path, std::string_view expected_name,
                                 std::span<const std::int64_t> accepted) {
    TemplateDecoding result;
    const FileBytes file = read_whole_file(encoded_path);
    if (!file.ok()) {
        result.failure = "cannot read " + encoded_path.string() + ": " + file.error;
        return result;
    }
    const DecodedTemplate decoded = decode_template_text(
        std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()), expected_name);
    // The plain file is written even when the template proves not intact; a write failure sets
    // failure, but intact is still computed from the bytes read.
    if (auto error = write_file_atomically(plain_path, decoded.plain)) result.failure = *error;
    result.intact = decoded.name_matches && decoded.checksum_matches &&
                    is_accepted_template_sum(whole_file_sum_of(file.bytes), accepted);
    return result;
}

} // namespace tarvex
