/*
 * Tests for GamePathResolver, which maps paths as the game and its settings write them onto files
 * under a Wine prefix. Drive-letter paths go through the prefix's dosdevices links, and letter
 * case is ignored, except that an exact match is chosen first. Relative paths from untrusted
 * sources must stay inside the game folder and must name regular files. resolve_for_create finds
 * names for files that are about to be written. A second test checks folders whose names are UTF-8
 * and file names that come in Windows-1252.
 */
#include "platform/game_paths.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

class GamePaths : public ::testing::Test {
protected:
    TempDir dir;
    // These members depend on the ones declared before them, so dir, prefix, game and resolver
    // must stay in this order.
    fs::path prefix = dir / "wineprefix";
    fs::path game = prefix / "drive_c" / "Games" / "F1-2000";
    GamePathResolver resolver{prefix};

    // outside.txt lies beyond the game folder, as a target for paths that try to escape it.
    void SetUp() override {
        dir.write("wineprefix/drive_c/Games/F1-2000/F1_2000.EXE", "MZ");
        dir.write("wineprefix/drive_c/Games/F1-2000/Season00/Tracks/MONZ.aiw", "wp_pos=(1,2,3)");
        dir.write("wineprefix/drive_c/Games/F1-2000/replay/a.vcr", "x");
        dir.write("outside.txt", "secret");
        fs::create_directories(prefix / "dosdevices");
        // The relative link makes "c:" lead to prefix/drive_c, as in a Wine prefix.
        fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    }
};

TEST_F(GamePaths, DriveLetterPathsResolveUnderTheWinePrefixWhateverTheCase) {
    const auto exe = resolver.resolve("C:\\games\\f1-2000\\f1_2000.exe");
    ASSERT_TRUE(exe);
    // Both sides are made canonical, because the answer may be reached through the dosdevices
    // link.
    EXPECT_EQ(fs::canonical(*exe), fs::canonical(game / "F1_2000.EXE"));
    EXPECT_TRUE(resolver.resolve("c:/GAMES/F1-2000/replay/A.VCR"));
    // There is no "d:" link, so the path has nowhere to resolve to.
    EXPECT_FALSE(resolver.resolve("d:\\games\\f1-2000\\f1_2000.exe")); // no such drive
    EXPECT_FALSE(resolver.resolve("c:\\games\\f1-2000\\nothing.exe"));
}

TEST_F(GamePaths, AbsoluteUnixPathsWithEitherSeparatorResolve) {
    // Replaces the leading "/" of the absolute path with "\\" and appends a lower-case tail with
    // backslashes; the answer must carry the case found on disk.
    const std::string lower = "\\" + (game / "season00\\tracks\\monz.aiw").string().substr(1);
    const auto found = resolver.resolve(lower);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, game / "Season00" / "Tracks" / "MONZ.aiw");
}

TEST_F(GamePaths, AnExactMatchWinsOverOtherLetterCases) {
    // A.vcr and a.vcr now both exist, and each exact spelling must find its own file instead of
    // the first match that ignores case.
    dir.write("wineprefix/drive_c/Games/F1-2000/replay/A.vcr", "y");
    EXPECT_EQ(*resolver.resolve((game / "replay" / "A.vcr").string()), game / "replay" / "A.vcr");
    EXPECT_EQ(*resolver.resolve((game / "replay" / "a.vcr").string()), game / "replay" / "a.vcr");
}

TEST_F(GamePaths, UntrustedRelativePathsStayInsideTheGameFolderAndNameRegularFiles) {
    const std::string game_dir = "c:\\games\\f1-2000\\";
    struct Case {
        const char* relative;
        bool found;
    };
    // Each case says whether resolve_inside must find a file for that relative path inside
    // c:\games\f1-2000\.
    const Case cases[] = {
        {"season00\\tracks\\monz.aiw", true},
        {"SEASON00/TRACKS/MONZ.AIW", true},
        {".\\season00\\..\\season00\\tracks\\monz.aiw", true},
        {"..\\..\\..\\outside.txt", false},
        {"season00\\..\\..\\F1-2000\\f1_2000.exe", false}, // leaves the folder on the way
        {"\\etc\\passwd", false},
        {"c:\\games\\f1-2000\\f1_2000.exe", false},
        {"season00\\tracks", false}, // a folder, not a file
        {"season00\\tracks\\absent.aiw", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolver.resolve_inside(game_dir, c.relative).has_value(), c.found) << c.relative;
}

TEST_F(GamePaths, ASymbolicLinkCannotLeadOutOfTheGameFolder) {
    // A link inside the game folder that points outside is refused, while a link to a file inside
    // is accepted.
    fs::create_symlink(dir / "outside.txt", game / "link.aiw");
    EXPECT_FALSE(resolver.resolve_inside(game.string() + "/", "link.aiw"));
    fs::create_symlink(game / "F1_2000.EXE", game / "inner.lnk");
    EXPECT_TRUE(resolver.resolve_inside(game.string() + "/", "inner.lnk"));
}

TEST_F(GamePaths, JoinedPathsMustStartWithTheGameFolder) {
    const std::string game_dir = game.string() + "/";
    // resolve_joined_inside takes a path that already contains the game folder; ".." that climbs
    // out of the folder, or a path that does not start with the folder, is refused.
    EXPECT_TRUE(resolver.resolve_joined_inside(game_dir, game_dir + "season00\\tracks\\monz.aiw"));
    EXPECT_FALSE(resolver.resolve_joined_inside(game_dir, game_dir + "..\\..\\..\\..\\outside.txt"));
    EXPECT_FALSE(resolver.resolve_joined_inside(game_dir, (dir / "outside.txt").string()));
}

TEST_F(GamePaths, FilesAboutToBeWrittenReuseAnExistingNameOrKeepTheirOwn) {
    // An existing file found in another letter case gives its name on disk, a new file keeps its
    // own spelling inside the existing folder, and a folder that does not exist gives no answer.
    EXPECT_EQ(*resolver.resolve_for_create((game / "REPLAY" / "A.VCR").string()), game / "replay" / "a.vcr");
    EXPECT_EQ(*resolver.resolve_for_create((game / "REPLAY" / "new_TX.VCR").string()), game / "replay" / "new_TX.VCR");
    EXPECT_FALSE(resolver.resolve_for_create((game / "nofolder" / "x.vcr").string()));
}

// A game folder whose name is outside Windows-1252: native (UTF-8) names are used as they are, the
// names read from the game's files (Windows-1252) are converted, and the two meet in one path.
TEST(GamePathsNative, AGameFolderInAnyAlphabetIsFoundWithTheGamesOwnRelativePaths) {
    TempDir dir;
    const std::string folders[] = {
        "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B/F1 2000", // Cyrillic "Igry"
        "Wy\xC5\x9B"
        "cigi \xC5\x81\xC3\xB3"
        "d\xC5\xBA/F1 2000",                            // Polish
        "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0/F1 2000", // Japanese
        "Ren\xC3\xA9/F1 2000",                          // Latin-1 letters, in UTF-8
    };
    GamePathResolver resolver(dir / "prefix");
    for (const std::string& folder : folders) {
        dir.write(folder + "/F1_2000.exe", "MZ");
        dir.write(folder + "/Save/J\xC3\xBCrgen/J\xC3\xBCrgen.PLR", "[DRIVINGAIDS]");
        dir.write(folder + "/Replay/Race.vcr", "x");
        const std::string game_dir = (dir / folder).string() + "/";
        // Only ASCII letters are lowered, so the UTF-8 bytes of the folder name stay as they are.
        std::string lower = game_dir; // as the settings hold it: ASCII letters lower-cased
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // Each check runs for the folder as written and for the lower-cased form.
        for (const std::string& stored : {game_dir, lower}) {
            EXPECT_EQ(resolver.resolve_in(stored, "f1_2000.exe"), dir / folder / "F1_2000.exe") << stored;
            // A trailing separator resolves to the folder itself.
            EXPECT_EQ(resolver.resolve_in(stored, "replay\\"), dir / folder / "Replay") << stored;
            EXPECT_EQ(resolver.resolve(stored + "replay\\race.vcr"), dir / folder / "Replay" / "Race.vcr");
            // The player file's name comes from a replay, in the game's code page.
            EXPECT_EQ(resolver.resolve_inside(stored, "save\\J\xFCrgen\\J\xFCrgen.plr"),
                      dir / folder / "Save" / "J\xC3\xBCrgen" / "J\xC3\xBCrgen.PLR")
                << stored;
            // Climbing out of the game folder is refused for non-ASCII folders as well.
            EXPECT_FALSE(resolver.resolve_inside(stored, "..\\..\\outside"));
        }
        // shown_path builds the native path even when the file does not exist.
        EXPECT_EQ(resolver.shown_path(game_dir, "season00\\absent\\X.VEH"),
                  (dir / folder).string() + "/season00/absent/X.VEH")
            << "native separators, even for a file that is not there";
    }
    // Settings written by earlier versions hold a folder in Windows-1252: still found.
    EXPECT_EQ(resolver.resolve((dir / "Ren\xE9").string() + "/f1 2000/f1_2000.exe"),
              dir / "Ren\xC3\xA9/F1 2000" / "F1_2000.exe");
}

} // namespace
} // namespace tarvex
