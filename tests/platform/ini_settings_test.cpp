/*
 * Tests for IniSettings, which reads and writes "key : value" lines. Keys are stored in lower
 * case, blanks around values are removed when reading, and lookups return the last duplicate of a
 * key. get_setting stores the default it returns when a key is missing or empty, so a later save
 * writes that default. save_settings writes a [TARVEX] header and CRLF line ends, and returns an
 * error text when it fails.
 */
#include "platform/ini_settings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using testing::read_file;
using testing::TempDir;

TEST(IniSettings, LoadsKeysInLowerCaseWithTheLastDuplicateWinning) {
    TempDir dir;
    // The file mixes CRLF and LF line ends, and lines without a colon are dropped, since they do
    // not appear in the saved text.
    const auto file = dir.write("config.ini", "anything at all\r\n"
                                              "View_AI_Line : True\r\n"
                                              "f1_2000_dir : c:\\games\\f1-2000\\\r\n"
                                              "line without colon\r\n"
                                              "\r\n"
                                              "form.left :  3900\r\n"
                                              "LAST_REPLAY: first\r\n"
                                              "last_replay :second\n"
                                              "empty : \r\n");
    IniSettings settings;
    settings.load_settings(file.string());
    EXPECT_EQ(settings.get_setting("view_AI_line", "False"), "True");
    EXPECT_EQ(settings.get_setting("F1_2000_DIR", ""), "c:\\games\\f1-2000\\"); // only the first colon splits
    EXPECT_EQ(settings.get_setting("form.left", "0"), "3900");                  // surrounding blanks go
    EXPECT_EQ(settings.get_setting("Last_Replay", ""), "second");
    // After this call, "dflt" is stored for the key, which is why the saved file holds "empty :
    // dflt".
    EXPECT_EQ(settings.get_setting("empty", "dflt"), "dflt"); // an empty value counts as missing

    // This changes the later of the two last_replay entries; the earlier entry stays, so both are
    // saved.
    settings.set_setting("last_replay", "third");
    ASSERT_FALSE(settings.save_settings(file.string()));
    // Saving writes one space on each side of the colon, so "form.left :  3900" read with two
    // blanks comes back as "form.left : 3900".
    EXPECT_EQ(read_file(file), "[TARVEX]\r\n"
                               "view_ai_line : True\r\n"
                               "f1_2000_dir : c:\\games\\f1-2000\\\r\n"
                               "form.left : 3900\r\n"
                               "last_replay : first\r\n"
                               "last_replay : third\r\n"
                               "empty : dflt\r\n");
}

TEST(IniSettings, MissingFileGivesDefaultsThatReachTheNextSave) {
    TempDir dir;
    IniSettings settings;
    settings.load_settings((dir / "none.ini").string());
    // A file that cannot be loaded leaves no entries, so the first save writes only the header.
    ASSERT_FALSE(settings.save_settings((dir / "a.ini").string()));
    EXPECT_EQ(read_file(dir / "a.ini"), "[TARVEX]\r\n");

    // The default given here is stored and reaches the next save as the first entry.
    EXPECT_EQ(settings.get_setting("form.width", "11925"), "11925");
    settings.set_setting("Administrator", "Yes");
    // The value is saved exactly as given, leading blank included, and the blank is removed only
    // when the file is read again.
    settings.set_setting("form.left", " -240");
    ASSERT_FALSE(settings.save_settings((dir / "a.ini").string()));
    EXPECT_EQ(read_file(dir / "a.ini"),
              "[TARVEX]\r\nform.width : 11925\r\nadministrator : Yes\r\nform.left :  -240\r\n");

    IniSettings again;
    again.load_settings((dir / "a.ini").string());
    EXPECT_EQ(again.get_setting("form.left", ""), "-240");
}

TEST(IniSettings, HoldsMoreThanAHundredKeys) {
    TempDir dir;
    IniSettings settings;
    // 150 distinct keys; all of them must be saved and read back.
    for (int i = 0; i < 150; ++i)
        settings.set_setting("key" + std::to_string(i), std::to_string(i));
    ASSERT_FALSE(settings.save_settings((dir / "c.ini").string()));
    IniSettings again;
    again.load_settings((dir / "c.ini").string());
    EXPECT_EQ(again.get_setting("key149", ""), "149");
    EXPECT_EQ(again.entries().size(), 150u);
}

TEST(IniSettings, FailedSaveIsReported) {
    TempDir dir;
    IniSettings settings;
    settings.set_setting("form.left", "2");
    // The folder does not exist, so saving fails, and the error text names the path.
    const auto error = settings.save_settings((dir / "missing-folder" / "config.ini").string());
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("missing-folder"), std::string::npos);
}

} // namespace
} // namespace tarvex
