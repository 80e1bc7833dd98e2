/*
 * Tests the client's text encoding helpers, using the tools' encoder both to build inputs and as
 * the reference output. unshift undoes a per-character shift by a key and keeps codes within 1 to
 * 255. The text and content sums add unsigned character codes, and the content sum skips line
 * breaks. The whole-file sum adds signed four-byte little-endian groups. Template decoding checks
 * a shifted name line, text lines shifted by a cycling key, and a trailing checksum line. Because
 * decoder and encoder are compared byte for byte, a change to either key sequence fails here.
 */
#include "hotlap_client/encoding.h"
#include "template_encoder.h"

#include "platform/file_io.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace tarvex {
namespace {

// One unshift expectation: a single character code, the key it was shifted with, and the code
// unshift must return.
struct UnshiftCase {
    int code;
    int key;
    int expected;
};

TEST(Unshift, SubtractsTheKeyAndWrapsIntoOneTo255) {
    // The cases cover codes above, at and below the key. The wrap adds 255 rather than 256, so
    // results stay in 1 to 255: 30 with key 40 gives 30 - 40 + 255 = 245, and a code equal to its
    // key gives 255 instead of 0.
    const UnshiftCase cases[] = {
        {100, 40, 60}, // above the key: code minus key
        {40, 40, 255}, // at the key: 255
        {30, 40, 245}, // below the key: code minus key plus 255
        {0, 254, 1},   // the lowest code with the highest key
        {255, 1, 254}, {1, 1, 255},
    };
    for (const auto& c : cases) {
        // Each code is tested as a one-character string, and the char cast carries codes above 127
        // as raw bytes.
        const std::string out = unshift(std::string(1, static_cast<char>(c.code)), c.key);
        ASSERT_EQ(out.size(), 1u);
        // The byte is read back through unsigned char so that results above 127 are not compared
        // as negative numbers.
        EXPECT_EQ(static_cast<unsigned char>(out[0]), c.expected) << "code " << c.code << " key " << c.key;
    }
    // Empty input gives empty output whatever the key.
    EXPECT_EQ(unshift("", 7), "");
}

TEST(Shift, IsTheInverseOfUnshiftForEveryCodeAndKey) {
    // all holds each code from 1 to 255 once; 0 is left out because it lies outside unshift's
    // result range.
    std::string all;
    for (int v = 1; v <= 255; ++v)
        all += static_cast<char>(v);
    // For every key from 1 to 254 the round trip must return all 255 codes unchanged, so shift and
    // unshift must wrap the same way.
    for (int key = 1; key <= 254; ++key)
        ASSERT_EQ(unshift(tools::shift(all, key), key), all) << key;
}

TEST(Sums, TextSumAndContentSumIgnoreLineBreaks) {
    // 'A' + 'B' + 'C' = 65 + 66 + 67 = 198.
    EXPECT_EQ(text_sum("ABC"), 198u);
    // A 0xFF byte counts as 255 and not as -1.
    EXPECT_EQ(text_sum("\xFF"), 255u); // codes are unsigned
    // CR and LF in any combination are skipped, which leaves only A, B, C and D.
    EXPECT_EQ(content_sum_of_text("AB\r\nC\nD\r"), 65u + 66 + 67 + 68);
    EXPECT_EQ(content_sum_of_text(""), 0u);
}

TEST(Sums, ContentSumOfAFileGoesBeyondThirtyTwoBits) {
    const testing::TempDir dir;
    const fs::path file = dir / "content_sum_big.txt";
    // Each line holds 1023 bytes of 0xFF followed by a newline that the content sum does not
    // count.
    std::string line(1023, '\xFF');
    line += "\n";
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < 17000; ++i)
            out << line; // 17000 * 1023 * 255 > 2^32
    }
    // 17000 * 1023 * 255 = 4,434,705,000, which exceeds 2^32 = 4,294,967,296, so a 32-bit
    // accumulator would wrap and miss this value.
    EXPECT_EQ(content_sum(file), std::optional<std::uint64_t>(17000ull * 1023 * 255));
    fs::remove(file);
    // Once the file is gone, content_sum reports that it could not be read with nullopt rather
    // than with a sum of 0.
    EXPECT_EQ(content_sum(file), std::nullopt);
}

// Packs each value as four bytes, least significant first; the uint32 cast keeps the two's
// complement bits of negatives, so -1 becomes FF FF FF FF.
std::vector<std::uint8_t> little_endian(const std::vector<std::int32_t>& values) {
    std::vector<std::uint8_t> bytes;
    for (std::int32_t v : values)
        for (int k = 0; k < 4; ++k)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
    return bytes;
}

TEST(WholeFileSum, AddsLittleEndianGroupsAndKeepsTheLastNineDigits) {
    EXPECT_EQ(whole_file_sum_of(little_endian({1, 2})), 3);
    // 12345678901 = 5 * 2147483647 + 1608260666
    EXPECT_EQ(whole_file_sum_of(
                  little_endian({2147483647, 2147483647, 2147483647, 2147483647, 2147483647, 1608260666})),
              345678901);
    // Groups are read as signed, so -1 + -4 gives -5 and a small negative total keeps its sign.
    EXPECT_EQ(whole_file_sum_of(little_endian({-1, -4})), -5);
    // The fifth byte forms a group on its own, padded with zeros and read as 2, so 1 + 2 = 3.
    EXPECT_EQ(whole_file_sum_of(std::vector<std::uint8_t>{1, 0, 0, 0, 2}), 3); // short group padded
    // -2147483648 has eleven characters; the last nine lose the sign.
    EXPECT_EQ(whole_file_sum_of(std::vector<std::uint8_t>{0, 0, 0, 0x80}), 147483648);
    // No bytes means no groups, and the sum is 0.
    EXPECT_EQ(whole_file_sum_of(std::vector<std::uint8_t>{}), 0);
}

// Keys a template's text lines are shifted with, written out: from the start key up to the
// upper bound, then from the restart key.
std::vector<int> expected_line_keys(std::size_t count) {
    std::vector<int> keys;
    int key = template_start_key;
    for (std::size_t i = 0; i < count; ++i) {
        keys.push_back(key);
        // After the upper key the next key is the restart key, not the start key: the first cycle
        // runs from start to upper, and every later cycle runs from restart to upper.
        key = key == template_upper_key ? template_restart_key : key + 1;
    }
    return keys;
}

TEST(DecodeTemplate, LineKeysRestartAfterTheUpperBound) {
    // Pins the ordering the key cycle relies on. The restart key lies below the start key, so each
    // later cycle passes the start key again before reaching the upper bound.
    static_assert(template_restart_key < template_start_key && template_start_key < template_upper_key);
    // Enough lines to pass the upper bound twice.
    const std::size_t count = 2 * static_cast<std::size_t>(template_upper_key - template_restart_key) + 5;
    // The reference keys come from expected_line_keys and not from the encoder, so the check at
    // the end compares two independent constructions.
    const std::vector<int> keys = expected_line_keys(count);
    // The name line has its own key. Decoding compares it with "G01GPXA.VEH" below, so the name
    // match ignores letter case.
    std::string encoded = tools::shift("g01gpxa.veh", template_name_key) + "\r\n";
    std::string plain;
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string line = "Key" + std::to_string(i) + "=value " + std::to_string(i * 7);
        encoded += tools::shift(line, keys[i]) + "\r\n";
        plain += line + "\r\n";
        // The checksum adds the codes of the plain lines without their CR LF.
        sum += text_sum(line);
    }
    // The checksum line takes the key that follows the last text line's key, by the same wrap
    // rule.
    const int checksum_key = keys.back() == template_upper_key ? template_restart_key : keys.back() + 1;
    encoded += tools::shift("CHECKSUM:" + std::to_string(sum), checksum_key) + "\r\n";

    const DecodedTemplate decoded = decode_template_text(encoded, "G01GPXA.VEH");
    EXPECT_EQ(decoded.plain, plain);
    EXPECT_TRUE(decoded.name_matches);
    EXPECT_TRUE(decoded.checksum_matches);
    // The encoder makes exactly these bytes.
    const tools::EncodedTemplate made = tools::encode_template("g01gpxa.veh", plain);
    ASSERT_TRUE(made.ok()) << made.error;
    // The hand-built bytes must equal the encoder's output exactly, which pins the encoder's
    // format as well as the decoder's.
    EXPECT_EQ(made.bytes, encoded);
}

TEST(DecodeTemplate, AnotherNameOrAWrongChecksumIsNotIntact) {
    const tools::EncodedTemplate made = tools::encode_template("g01gpxa.veh", "[ENGINE]\r\nRevs=18000\r\n");
    ASSERT_TRUE(made.ok()) << made.error;
    // A different expected name clears only name_matches; the checksum covers the text lines and
    // not the name line.
    const DecodedTemplate other_name = decode_template_text(made.bytes, "g02gpxa.veh");
    EXPECT_FALSE(other_name.name_matches);
    EXPECT_TRUE(other_name.checksum_matches);

    // Raise the last digit of the checksum line by one (the encoded code, then the plain one).
    std::string tampered = made.bytes;
    // The bytes end with the checksum's last digit followed by CR and LF, so size - 3 is that
    // digit.
    const std::size_t last_digit = tampered.size() - 3;
    tampered[last_digit] = static_cast<char>(tampered[last_digit] + 1);
    const DecodedTemplate wrong_sum = decode_template_text(tampered, "g01gpxa.veh");
    EXPECT_TRUE(wrong_sum.name_matches);
    EXPECT_FALSE(wrong_sum.checksum_matches);
    // The text lines still decode to the same plain text; only the checksum comparison fails.
    EXPECT_EQ(wrong_sum.plain, "[ENGINE]\r\nRevs=18000\r\n");
}

TEST(DecodeTemplate, WithoutAChecksumLineTheLastTextLineIsReadAsOne) {
    // The whole file decodes; the last line, read from its tenth character, holds the sum of all
    // lines including itself. Search a first line and a number for which that holds.
    const std::string last_prefix = "Checksum=";
    std::string first;
    std::string last;
    // Pads the first line with 'y' until some n below 100000 equals the code sum of both lines,
    // the digits of n included. The outer loop stops at the first pad that yields one.
    for (int pad = 0; pad < 20 && last.empty(); ++pad) {
        const std::string candidate_first = "A=" + std::string(static_cast<std::size_t>(pad), 'y');
        for (std::uint64_t n = 0; n < 100000; ++n) {
            // n appears on both sides, since its own digit codes are part of the sum it must
            // equal.
            if (text_sum(candidate_first) + text_sum(last_prefix) + text_sum(std::to_string(n)) == n) {
                first = candidate_first;
                last = last_prefix + std::to_string(n);
                break;
            }
        }
    }
    ASSERT_FALSE(last.empty());
    const std::vector<int> keys = expected_line_keys(2);
    // Only the name line and two text lines are encoded, with no separate CHECKSUM line.
    const std::string encoded = tools::shift("x.aiw", template_name_key) + "\r\n" +
                                tools::shift(first, keys[0]) + "\r\n" + tools::shift(last, keys[1]) + "\r\n";
    const DecodedTemplate decoded = decode_template_text(encoded, "x.aiw");
    // The last line stays in the plain output and is not stripped as a checksum line.
    EXPECT_EQ(decoded.plain, first + "\r\n" + last + "\r\n");
    EXPECT_TRUE(decoded.checksum_matches);
}

TEST(DecodeTemplate, WritesThePlainFileEvenWhenNotIntact) {
    const testing::TempDir temp;
    const fs::path dir = temp.path();
    const tools::EncodedTemplate made = tools::encode_template("terradry.aiw", "wp_pos=(1,2,3)\r\n");
    ASSERT_TRUE(made.ok());
    // A false result means the write succeeded, as the assertion requires.
    ASSERT_FALSE(write_file_atomically(dir / "terradry.aiw.enc", made.bytes));
    const TemplateDecoding decoding =
        decode_template(dir / "terradry.aiw.enc", dir / "terradry.aiw", "terradry.aiw");
    EXPECT_FALSE(decoding.failure);
    // The test template's whole-file sum is not among the shipped ones.
    EXPECT_EQ(decoding.intact, is_accepted_template_sum(whole_file_sum(dir / "terradry.aiw.enc").value()));
    // The plain file exists and holds the decoded text regardless of intact.
    const FileBytes plain = read_whole_file(dir / "terradry.aiw");
    EXPECT_EQ(std::string(plain.bytes.begin(), plain.bytes.end()), "wp_pos=(1,2,3)\r\n");

    // A missing encoded file sets failure and leaves intact false.
    const TemplateDecoding missing = decode_template(dir / "nothing.enc", dir / "nothing", "nothing");
    EXPECT_FALSE(missing.intact);
    EXPECT_TRUE(missing.failure);
}

TEST(EncodeTemplate, RefusesWhatCouldNotBeReadBack) {
    // A control character that the first line key would turn into a line break.
    const int to_cr = ((13 - template_start_key) % 255 + 255) % 255;
    ASSERT_EQ(tools::shift(std::string(1, static_cast<char>(to_cr)), template_start_key), "\r");
    const std::string bad_control = std::string("A=") + static_cast<char>(to_cr);
    EXPECT_FALSE(tools::encode_template("a.veh", bad_control).ok());
    // The explicit length of 3 keeps the embedded NUL in the string.
    EXPECT_FALSE(tools::encode_template("a.veh", std::string("A=\0", 3)).ok());
    // A text line that starts with "CHECKSUM:" is refused.
    EXPECT_FALSE(tools::encode_template("a.veh", "A=1\r\nCHECKSUM:5\r\n").ok());
    // A line containing the marker "<<key repeated>>" is refused as well.
    EXPECT_FALSE(tools::encode_template("a.veh", "A=<<key repeated>>\r\n").ok());
    // An empty file name is refused.
    EXPECT_FALSE(tools::encode_template("", "A=1\r\n").ok());

    // Tabs and every code from 32 to 255 encode on every line key.
    std::string text;
    std::string line = "\t";
    // The line holds a tab plus every code from 32 to 255, and 30 copies run these characters
    // through 30 successive line keys.
    for (int v = 32; v <= 255; ++v)
        line += static_cast<char>(v);
    for (int i = 0; i < 30; ++i)
        text += line + "\r\n";
    const tools::EncodedTemplate made = tools::encode_template("all.veh", text);
    EXPECT_TRUE(made.ok()) << made.error;
}

} // namespace
} // namespace tarvex
