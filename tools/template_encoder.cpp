/*
 * Encodes a plain-text template into the shifted line format: an encoded lower-case name line,
 * each text line shifted with a key that advances line by line, and a closing CHECKSUM line that
 * carries the sum of the plain lines. Each line is checked before it is appended. The finished
 * bytes are then decoded with decode_template_text and compared with the input, so any template
 * returned is one that decodes back to its own name, checksum and text. Failures are reported as a
 * message in EncodedTemplate::error, not as an exception.
 */
#include "template_encoder.h"

#include "hotlap_client/checking_files.h"
#include "hotlap_client/encoding.h"
#include "platform/ansi_text.h"
#include "platform/file_io.h"

namespace tarvex::tools {

// Rotates each byte within 1..255: with key 3, 'A' (65) becomes ((67) mod 255) + 1 = 68, and 255
// with key 1 wraps to 1. The result is never 0, and byte 0 shifts to the same code as byte 255.
std::string shift(std::string_view text, int key) {
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int v = static_cast<unsigned char>(text[i]);
        out[i] = static_cast<char>(static_cast<unsigned char>(((v + key - 1) % 255) + 1));
    }
    return out;
}

namespace {

std::optional<std::string> encode_line(std::string_view line, int key, std::size_t number) {
    // A NUL would shift to the same code as byte 255, so decoding could not tell the two apart.
    if (line.find('\0') != std::string_view::npos)
        return "line " + std::to_string(number) + " holds a NUL character, which no template can carry";
    const std::string encoded = shift(line, key);
    // A shifted CR or LF would split the line when the file is read back line by line.
    if (encoded.find_first_of("\r\n") != std::string::npos)
        return "line " + std::to_string(number) +
               " would hold a line break once encoded (a control character)";
    return std::nullopt;
}

} // namespace

EncodedTemplate encode_template(std::string_view name, std::string_view plain) {
    EncodedTemplate out;
    const std::string lower_name = to_lower_ansi(name);
    if (lower_name.empty()) {
        out.error = "the template has no name";
        return out;
    }
    if (auto error = encode_line(lower_name, template_name_key, 0)) {
        out.error = "the name: " + *error;
        return out;
    }
    std::string bytes = shift(lower_name, template_name_key) + "\r\n";
    const std::vector<std::string_view> lines = split_lines(plain);
    // Each line uses the key that follows the previous line's key; the checksum line gets the key
    // after the last text line.
    int key = template_start_key;
    std::uint64_t sum = 0;
    std::string expected_plain;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        const std::string_view line = lines[j];
        const std::size_t number = j + 1;
        // A text line that already starts with CHECKSUM: would be taken for the closing checksum
        // line.
        if (line.starts_with("CHECKSUM:")) {
            out.error = "line " + std::to_string(number) + " starts with CHECKSUM:";
            return out;
        }
        const std::string_view trimmed = trim_blanks(line);
        // Only a "key = value" line is checked; its value is compared with the validation's two
        // marker words after blanks are trimmed.
        if (const auto e = trimmed.find('='); e != std::string_view::npos) {
            const std::string_view value = trim_blanks(trimmed.substr(e + 1));
            if (value == section_repeated_marker || value == key_repeated_marker) {
                out.error = "line " + std::to_string(number) + " holds a marker word of the validation";
                return out;
            }
        }
        if (auto error = encode_line(line, key, number)) {
            out.error = *error;
            return out;
        }
        bytes += shift(line, key) + "\r\n";
        expected_plain += std::string(line) + "\r\n";
        sum += text_sum(line);
        key = next_line_key(key);
    }
    // The checksum is the decimal sum of text_sum over every plain line, without their line
    // endings.
    const std::string checksum = "CHECKSUM:" + std::to_string(sum);
    if (auto error = encode_line(checksum, key, lines.size() + 1)) {
        out.error = "the checksum line: " + *error;
        return out;
    }
    bytes += shift(checksum, key) + "\r\n";

    // Read it back as the program will.
    const DecodedTemplate check = decode_template_text(bytes, lower_name);
    // expected_plain holds every line with CR LF added, because the decoded text is compared in
    // that form whatever line endings the input used.
    if (!check.name_matches || !check.checksum_matches || check.plain != expected_plain) {
        out.error = "the encoded template does not decode to its own text";
        return out;
    }
    out.bytes = std::move(bytes);
    return out;
}

} // namespace tarvex::tools
