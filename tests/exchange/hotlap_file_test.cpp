// The hotlap file writer's layout byte for byte, the proposed file name, which laps can be
// exported, and the reader's handling of good, damaged and hand-made files.

#include "exchange/hotlap_file.h"

#include "exchange/exchange_fixtures.h"
#include "replay/race_data.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tarvex {
namespace {

using testing::HotlapBuilder;

// One car with laps ending at 10.0 s and 99.75 s and five samples around lap 2 (10.0 to 99.75):
// 9.25 and 100.5 lie outside the half-second margin, 9.5 and 100.25 exactly on its edges.
std::unique_ptr<RaceData> fixture_race() {
    // Lap 2 runs from 10.0 s to 99.75 s. With the half-second margin, the window is 9.5 to 100.25
    // inclusive, so 9.5, 50 and 100.25 are exported.
    auto race = std::make_unique<RaceData>();
    race->num_cars = 1;
    race->car_name[1] = "J. Smith - #7 Blue Team";
    race->car_track[1] = "Imola";
    race->car_validation[1] = "Not Checked";
    race->track_header = "GAME\\IMOL_RACE";
    race->ai_file = "season00\\tracks\\imol.aiw";
    race->num_laps[1] = 2;
    race->lap_end_time[1][1] = 10.0;
    race->lap_end_time[1][2] = 99.75;
    race->lap_time[1][1] = 10.0;
    race->lap_time[1][2] = 89.75;
    // Each row is time, x, height, z. `sample()` stores four floats per sample, which is why
    // `memcpy` copies 16 bytes.
    const float samples[][4] = {{9.25f, 1, 2, 3},
                                {9.5f, 11, 12, 13},
                                {50, 21, 22, 23},
                                {100.25f, -31.5f, 32, 33},
                                {100.5f, 41, 42, 43}};
    for (const auto& s : samples) {
        const int i = ++race->num_samples[1];
        std::memcpy(race->sample(i, 1), s, sizeof s);
    }
    return race;
}

HotlapBuilder fixture_header(const RaceData& race) {
    HotlapBuilder b;
    b.string(hotlap_banner).string("J. Smith - #7 Blue Team").string("Imola").string(race.track_header);
    b.string(race.ai_file).string("Lap time=1.29.750").f32(89.75f).i32(0);
    return b;
}

float float_at(const std::string& bytes, std::size_t offset) {
    float v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

TEST(HotlapWriter, WritesTheLayoutByteForByte) {
    const auto race = fixture_race();
    HotlapBuilder expected = fixture_header(*race);
    // Times relative to the lap start (10.0); x and z; no height.
    expected.sample(-0.5f, 11, 13).sample(40, 21, 23).sample(90.25f, -31.5f, 33);
    expected.validation("Not Checked", 90.25f);

    const std::string bytes = hotlap_file_bytes(*race, 1, 2);
    EXPECT_EQ(bytes, expected.bytes());
    // Offset 4 skips the 4-byte length prefix of the first counted string.
    EXPECT_EQ(bytes.substr(4, 31), "Tarvex Lap Export (version 1.3)");

    // The end marker's bytes, then 11 characters, the first "N" (78) stored as 78 x 90.25.
    const std::size_t marker = bytes.size() - 4 - 4 * 11 - 4;
    EXPECT_EQ(bytes.substr(marker, 4), std::string("\x00\x3C\x1C\xC6", 4));
    EXPECT_EQ(bytes.substr(marker + 4, 4), std::string("\x0B\x00\x00\x00", 4));
    // "N" is 78, and 78 × 90.25 = 7039.5. The multiplier is the relative time of the last sample
    // written.
    EXPECT_EQ(float_at(bytes, marker + 8), 7039.5f);
}

TEST(HotlapWriter, LapWithoutSamplesWritesTheMarkerBehindTheHeaderAndZeros) {
    auto race = fixture_race();
    // With `num_samples` at 1, only the 9.25 s sample remains, and it lies outside the window.
    race->num_samples[1] = 1; // only 9.25 s, outside the window
    HotlapBuilder expected = fixture_header(*race);
    expected.f32(-9999.0f).i32(11);
    // Eleven zero floats are expected, which is what `validation()` would write with a last time
    // of 0.
    for (int j = 0; j < 11; ++j) expected.f32(0);
    EXPECT_EQ(hotlap_file_bytes(*race, 1, 2), expected.bytes());
}

TEST(HotlapWriter, ProposedFileName) {
    struct Case {
        const char* car_name;
        double lap_time;
        const char* expected;
    };
    // 83.456 s becomes "1.23.456" and 90 s becomes "1.30.000". The circuit comes from `car_track`,
    // the driver is the text before " - #", and the team is in parentheses.
    const Case cases[] = {
        {"J. Smith - #7 Blue Team", 83.456, "Imola 1.23.456 - J. Smith (Blue Team).lap"},
        {"A - #1 B", 62.5, "Imola 1.02.500 - A (B).lap"},
        // The team is everything after the blank behind the number.
        {"Max - #12 Big Red Team", 90, "Imola 1.30.000 - Max (Big Red Team).lap"},
        // Names come from replays: path separators and other characters a file name cannot hold.
        {"AC/DC - #3 Team: \"X\"", 61, "Imola 1.01.000 - AC_DC (Team_ _X_).lap"},
    };
    for (const auto& c : cases) {
        auto race = fixture_race();
        race->car_name[1] = c.car_name;
        race->lap_time[1][2] = c.lap_time;
        EXPECT_EQ(proposed_hotlap_name(*race, 1, 2), c.expected) << c.car_name;
    }
}

TEST(HotlapWriter, RefusesLapsWithoutStartAndNamesThatCannotBeSplit) {
    struct Case {
        const char* what;
        int car, lap;
        std::string car_name;
    };
    // The last case's name is 150 + 5 + 60 = 215 bytes, over the 200-byte string limit. Cars and
    // laps count from 1, and lap 0 is refused.
    const Case cases[] = {
        {"lap 0 (no valid fastest lap)", 1, 0, "J. Smith - #7 Blue Team"},
        {"lap beyond num_laps", 1, 3, "J. Smith - #7 Blue Team"},
        {"negative lap", 1, -1, "J. Smith - #7 Blue Team"},
        {"car 0", 0, 1, "J. Smith - #7 Blue Team"},
        {"car beyond num_cars", 2, 1, "J. Smith - #7 Blue Team"},
        {"no #", 1, 2, "J. Smith - Blue Team"},
        {"no blank after the number", 1, 2, "J. Smith - #7"},
        {"# too early for a driver", 1, 2, "J#7 Blue"},
        {"name longer than a hotlap string", 1, 2, std::string(150, 'd') + " - #7 " + std::string(60, 't')},
    };
    for (const auto& c : cases) {
        auto race = fixture_race();
        race->car_name[1] = c.car_name;
        EXPECT_FALSE(can_export_lap(*race, c.car, c.lap)) << c.what;
        EXPECT_TRUE(export_lap_refusal(*race, c.car, c.lap).has_value()) << c.what;
    }
    auto long_ai_file = fixture_race();
    // At 201 bytes, the AI file name is one byte over the limit.
    long_ai_file->ai_file = std::string(201, 'a');
    EXPECT_FALSE(can_export_lap(*long_ai_file, 1, 2));
    EXPECT_TRUE(can_export_lap(*fixture_race(), 1, 1));
    EXPECT_TRUE(can_export_lap(*fixture_race(), 1, 2));
}

TEST(HotlapWriter, WriteFailsWithReasonAndRefusesUnexportableLaps) {
    testing::TempDir dir;
    const auto race = fixture_race();
    const auto missing_folder = write_hotlap_file(*race, 1, 2, dir.path() / "no such folder" / "x.lap");
    ASSERT_TRUE(missing_folder.has_value());
    // The failure text names the missing folder.
    EXPECT_NE(missing_folder->find("no such folder"), std::string::npos);

    // A lap that cannot be exported returns a reason before anything is created, which leaves the
    // folder empty.
    EXPECT_TRUE(write_hotlap_file(*race, 1, 0, testing::path_in(dir, "lap0.lap")).has_value());
    EXPECT_TRUE(testing::entries_of(dir).empty());

    // An empty optional means success. The file on disk then equals `hotlap_file_bytes`.
    ASSERT_FALSE(write_hotlap_file(*race, 1, 2, testing::path_in(dir, "ok.lap")).has_value());
    EXPECT_EQ(testing::read_file(testing::path_in(dir, "ok.lap")), hotlap_file_bytes(*race, 1, 2));
}

// `parse_hotlap_file` returns either a `HotlapFile` or a `HotlapRefusal`. A refusal is recorded as
// a test failure, and an empty `HotlapFile` is returned so the test can go on.
HotlapFile parse_ok(const std::string& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    auto parsed = parse_hotlap_file({data, bytes.size()}, "test.lap");
    if (auto* refused = std::get_if<HotlapRefusal>(&parsed)) ADD_FAILURE() << refused->message.text;
    return std::holds_alternative<HotlapFile>(parsed) ? std::get<HotlapFile>(parsed) : HotlapFile{};
}

// This returns the refusal's message, or nothing when the parse succeeded.
std::optional<Message> parse_refusal(const std::string& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    auto parsed = parse_hotlap_file({data, bytes.size()}, "test.lap");
    if (auto* refused = std::get_if<HotlapRefusal>(&parsed)) return refused->message;
    return std::nullopt;
}

TEST(HotlapReader, ReadsTheWritersOutput) {
    const auto race = fixture_race();
    const HotlapFile file = parse_ok(hotlap_file_bytes(*race, 1, 2));
    EXPECT_EQ(file.car_name, "J. Smith - #7 Blue Team");
    EXPECT_EQ(file.circuit, "Imola");
    EXPECT_EQ(file.track_header, race->track_header);
    EXPECT_EQ(file.ai_file, race->ai_file);
    ASSERT_EQ(file.samples.size(), 3u);
    // The reader returns the relative times exactly as written, including the negative one.
    EXPECT_EQ(file.samples[0].time, -0.5f);
    EXPECT_EQ(file.samples[2].time, 90.25f);
    EXPECT_EQ(file.samples[2].x, -31.5f);
    EXPECT_EQ(file.samples[2].z, 33.0f);
    EXPECT_EQ(file.validation, "Not Checked");
}

TEST(HotlapReader, StringLengthsUpTo200AreAccepted) {
    const std::string at_limit(200, 'n');
    EXPECT_EQ(parse_ok(HotlapBuilder().header(at_limit).sample(1, 2, 3).validation("V", 1).bytes()).car_name,
              at_limit);

    // Each of these lengths is refused before any bytes are read, even though 201 bytes follow the
    // prefix. That covers one over the limit, a negative length and the largest int.
    for (std::int32_t length : {201, -1, 0x7FFFFFFF}) {
        HotlapBuilder b;
        b.string("banner").length(length, std::string(201, 'n'));
        const auto refused = parse_refusal(b.bytes());
        ASSERT_TRUE(refused.has_value()) << length;
        EXPECT_EQ(refused->text, "Ooops - error reading file, unexpectedly long string");
    }
}

TEST(HotlapReader, FileEndingInsideItsHeaderIsRefusedWithItsName) {
    const std::string whole = HotlapBuilder().header().sample(1, 2, 3).bytes();
    // A single sample is three floats, 12 bytes, so cutting 12 bytes leaves the header alone.
    const std::size_t header_size = whole.size() - 12;
    // The cut points are inside the first length prefix, inside a string, just before the reserved
    // int, and one byte short of a full header.
    for (std::size_t size :
         {std::size_t{0}, std::size_t{3}, std::size_t{20}, header_size - 4, header_size - 1}) {
        const auto refused = parse_refusal(whole.substr(0, size));
        ASSERT_TRUE(refused.has_value()) << size;
        EXPECT_NE(refused->text.find("test.lap"), std::string::npos);
        EXPECT_NE(refused->text.find("ends after " + std::to_string(size) + " bytes"), std::string::npos);
    }
    // A header and nothing else is read (it holds no sample; the import refuses that).
    const HotlapFile empty = parse_ok(whole.substr(0, header_size));
    EXPECT_TRUE(empty.samples.empty());
    EXPECT_EQ(empty.validation, "Not Validated");
}

TEST(HotlapReader, SkipsSamplesHoldingAZero) {
    HotlapBuilder b;
    // A sample is skipped if its time, x or z is 0. The −0.0f time counts as well, since it
    // compares equal to 0.
    b.header().sample(0, 1, 1).sample(1, 0, 1).sample(2, 1, 0).sample(3, 4, 5).sample(-0.0f, 7, 8);
    b.sample(4, 6, 7).validation("OK", 4);
    const HotlapFile file = parse_ok(b.bytes());
    ASSERT_EQ(file.samples.size(), 2u);
    EXPECT_EQ(file.samples[0].time, 3.0f);
    EXPECT_EQ(file.samples[1].time, 4.0f);
    EXPECT_EQ(file.validation, "OK");
}

TEST(HotlapReader, ValidationWhenTheFileIsCutShort) {
    HotlapBuilder samples;
    samples.header().sample(1, 2, 3).sample(2, 3, 4);
    const std::string base = samples.bytes();
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t samples;
        const char* validation;
    };
    // Every case starts from a header plus two whole samples. A partial trailing sample is
    // dropped. A validation block that is missing, cut short or has a negative length reads as
    // "Not Validated".
    const Case cases[] = {
        {"ends after a whole sample", base, 2, "Not Validated"},
        {"ends inside a sample", base + std::string("\x00\x00\x40\x40\x00\x00", 6), 2, "Not Validated"},
        {"ends after the time of a sample", base + std::string("\x00\x00\x40\x40", 4), 2, "Not Validated"},
        {"ends after the marker", base + std::string("\x00\x3C\x1C\xC6", 4), 2, "Not Validated"},
        {"validation block cut short",
         HotlapBuilder(samples).validation("Checked", 2).bytes().substr(0, base.size() + 16), 2,
         "Not Validated"},
        {"negative validation length", HotlapBuilder(samples).f32(-9999).i32(-3).bytes(), 2, "Not Validated"},
        {"empty validation", HotlapBuilder(samples).validation("", 2).bytes(), 2, ""},
        {"whole validation", HotlapBuilder(samples).validation("Checked", 2).bytes(), 2, "Checked"},
        {"anything below -9999 ends the samples",
         HotlapBuilder(samples).f32(-10000.5f).i32(1).f32(2 * 'V').bytes(), 2, "V"},
    };
    for (const auto& c : cases) {
        const HotlapFile file = parse_ok(c.bytes);
        EXPECT_EQ(file.samples.size(), c.samples) << c.what;
        EXPECT_EQ(file.validation, c.validation) << c.what;
    }
}

TEST(HotlapReader, KeepsAtMost30000SamplesAndDecodesWithTheLastTimeWritten) {
    HotlapBuilder b;
    b.header();
    // Five more samples than `max_samples` are written. Samples past the limit are dropped.
    for (int i = 1; i <= max_samples + 5; ++i) b.sample(static_cast<float>(i) / 100, 1, 1);
    const float last = static_cast<float>(max_samples + 5) / 100;
    // The validation is encoded with the time of the last sample written, (max_samples+5)/100. The
    // reader decodes it with that time, not with the time of the last sample it kept.
    b.validation("Kept", last);
    const HotlapFile file = parse_ok(b.bytes());
    EXPECT_EQ(file.samples.size(), static_cast<std::size_t>(max_samples));
    EXPECT_EQ(file.samples.back().time, static_cast<float>(max_samples) / 100);
    EXPECT_EQ(file.validation, "Kept");
}

TEST(HotlapReader, LastUnusableSampleStillDecodesTheValidation) {
    // The writer multiplies by the relative time of the last sample it wrote, even one whose x is 0.
    HotlapBuilder b;
    // The sample at 5 s is skipped because its x is 0, but its time is still used to decode the
    // validation.
    b.header().sample(1, 2, 3).sample(5, 0, 3).validation("Not Checked", 5);
    EXPECT_EQ(parse_ok(b.bytes()).validation, "Not Checked");
}

TEST(HotlapReader, DecodeValidation) {
    struct Case {
        const char* what;
        std::vector<float> values;
        float last;
        const char* expected;
    };
    // Each value is divided by `last` and rounded: 7039.4/90.25 ≈ 77.999 and 7039.6/90.25 ≈ 78.002
    // both give 78, "N". Negative values with a negative last time give positive codes, here 78
    // and 111. The results can be 0 (0.1/2 = 0.05), above 255 (512/2 = 256) or NaN, and these
    // cases, like a last time of 0, give "Not Validated". No values gives "".
    const Case cases[] = {
        {"rounds to the nearest code", {7039.4f, 7039.6f, 7039.5f}, 90.25f, "NNN"},
        {"negative last time", {-78.0f * 2, -'o' * 2.0f}, -2, "No"},
        {"last time 0", {7039.5f}, 0, "Not Validated"},
        {"no values", {}, 0, ""},
        {"code above 255", {256 * 2.0f}, 2, "Not Validated"},
        {"code 0", {0.1f}, 2, "Not Validated"},
        {"not a number", {std::nanf("")}, 2, "Not Validated"},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_validation(c.values, c.last), c.expected) << c.what;
}

TEST(HotlapReader, HotlapPaths) {
    // The ".lap" extension is matched regardless of letter case and only at the end of the path. A
    // bare "lap" with no dot does not match.
    EXPECT_TRUE(is_hotlap_path("a/b/Imola 1.23.456 - A (B).lap"));
    EXPECT_TRUE(is_hotlap_path("C:\\LAPS\\X.LAP"));
    EXPECT_FALSE(is_hotlap_path("race.vcr"));
    EXPECT_FALSE(is_hotlap_path("lap"));
    EXPECT_FALSE(is_hotlap_path("x.lapx"));
}

} // namespace
} // namespace tarvex
