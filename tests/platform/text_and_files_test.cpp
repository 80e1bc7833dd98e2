#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tarvex {
namespace {

using testing::TempDir;

TEST(AnsiText, CaseFollowsTheWindowsCodePage) {
    EXPECT_EQ(to_upper_ansi("monza \xe9t\xe9 \xff\x9a"), "MONZA \xc9T\xc9 \x9f\x8a");
    EXPECT_EQ(to_lower_ansi("N\xdcRBURGRING \xd7"), "n\xfcrburgring \xd7"); // the multiplication sign has no case
    EXPECT_EQ(ansi_to_utf8("N\xfcrburgring \x80"), "N\xc3\xbcrburgring \xe2\x82\xac");
    EXPECT_EQ(utf8_to_ansi("N\xc3\xbcrburgring \xe2\x82\xac \xe4\xb8\xad"), "N\xfcrburgring \x80 ?");
}

TEST(AnsiText, NumbersAreReadLikeTheClassicVal) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"  3900", 3900}, {"-12.5e2x", -1250}, {"7 Blue", 7}, {"abc", 0}, {"", 0},
                          {"1e", 1},        {".5", 0.5},        {"+4", 4},     {"- 3", 0}};
    for (const auto& c : cases) EXPECT_EQ(text_to_number(c.text), c.value) << c.text;
    EXPECT_EQ(number_to_text(3), " 3");
    EXPECT_EQ(number_to_text(0), " 0");
    EXPECT_EQ(number_to_text(-240), "-240");
}

TEST(FileIo, ReadsWholeFilesAndReportsWhyOneCannotBeRead) {
    TempDir dir;
    const auto file = dir.write("a.bin", std::string("a\0b", 3));
    const FileBytes read = read_whole_file(file);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.bytes, (std::vector<std::uint8_t>{'a', 0, 'b'}));
    EXPECT_FALSE(read_whole_file(dir / "missing").ok());
    EXPECT_FALSE(read_whole_file(dir.path()).ok());
}

// A named pipe with no writer, a device and a file over the size limit are refused at once:
// none of them may block the reader or make it allocate the file's claimed size.
TEST(FileIo, NeverWaitsOnPipesOrDevicesAndRefusesHugeFiles) {
    TempDir dir;
    const auto pipe = dir / "replay.vcr";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const FileBytes from_pipe = read_whole_file(pipe);
    EXPECT_EQ(from_pipe.error, "it is not a regular file");
    EXPECT_TRUE(from_pipe.bytes.empty());
    EXPECT_EQ(read_whole_file("/dev/zero").error, "it is not a regular file");

    const auto sparse = dir.write("huge.vcr", "");
    std::filesystem::resize_file(sparse, 100ull * 1024 * 1024 * 1024);
    const FileBytes huge = read_whole_file(sparse);
    EXPECT_NE(huge.error.find("too large"), std::string::npos) << huge.error;
    EXPECT_TRUE(huge.bytes.empty());

    const auto small = dir.write("small.lap", std::string(1025, 'x'));
    EXPECT_FALSE(read_whole_file(small, 1024).ok());
    EXPECT_EQ(read_whole_file(small, 1025).bytes.size(), 1025u);
}

TEST(FileIo, AtomicWriteReplacesTheFileOrLeavesTheOldOneIntact) {
    TempDir dir;
    const auto target = dir.write("config.ini", "old");
    EXPECT_FALSE(write_file_atomically(target, "new"));
    EXPECT_EQ(testing::read_file(target), "new");

    // A target that cannot be replaced (a folder in its place) keeps what was there and leaves
    // no temporary file behind.
    std::filesystem::create_directories(dir / "busy" / "inner");
    const auto error = write_file_atomically(dir / "busy", "x");
    ASSERT_TRUE(error);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "busy" / "inner"));
    EXPECT_TRUE(write_file_atomically(dir / "no" / "such" / "folder.ini", "x"));
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2); // config.ini and busy
}

TEST(FileIo, LinesSplitOnAnyLineEnd) {
    const auto lines = split_lines("a\r\nb\nc\rd\r\n\r\ne");
    EXPECT_EQ(lines, (std::vector<std::string_view>{"a", "b", "c", "d", "", "e"}));
    EXPECT_TRUE(split_lines("").empty());
}

} // namespace
} // namespace tarvex
