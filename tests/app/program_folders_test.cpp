#include "app/program_folders.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace tarvex {
namespace {

namespace fs = std::filesystem;

TEST(ProgramFoldersTest, WritesBesideTheProgramWhenItCanElseInTheUserFolder) {
    const fs::path root = fs::temp_directory_path() / "tarvex-folders-test";
    fs::remove_all(root);
    const fs::path program = root / "bin", user = root / "config" / "tarvex";
    fs::create_directories(program / "tracks");
    EXPECT_EQ(choose_writable_folder(program, user), program);
    EXPECT_FALSE(fs::exists(user));
    EXPECT_TRUE(fs::is_empty(program / "tracks"));

    fs::permissions(program, fs::perms::owner_write, fs::perm_options::remove);
    if (::geteuid() != 0) { // the superuser may write anywhere
        EXPECT_EQ(choose_writable_folder(program, user), user);
        EXPECT_TRUE(fs::is_directory(user));
    }
    fs::permissions(program, fs::perms::owner_write, fs::perm_options::add);

    const ProgramFolders folders = program_folders(program, user);
    EXPECT_EQ(folders.program_dir, program.string() + "/");
    EXPECT_EQ(folders.data_dir, program.string() + "/");
    fs::remove_all(root);
}

TEST(ProgramFoldersTest, InstalledBinaryFindsItsDataInShare) {
    const fs::path root = fs::temp_directory_path() / "tarvex-folders-share";
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    fs::create_directories(root / "share" / "tarvex" / "tracks");
    EXPECT_EQ(find_data_folder(root / "bin"), root / "share" / "tarvex");
    EXPECT_TRUE(is_installed_layout(root / "bin"));
    // A copy with its own tracks beside it is no installation, even inside such a tree.
    fs::create_directories(root / "bin" / "tracks");
    EXPECT_EQ(find_data_folder(root / "bin"), root / "bin");
    EXPECT_FALSE(is_installed_layout(root / "bin"));
    fs::remove_all(root);
}

// An installed program keeps its settings in the user's folder even where it could write beside
// itself (root may write to /usr/bin), unless a config.ini already sits there from earlier runs.
TEST(ProgramFoldersTest, InstalledProgramWritesInTheUserFolderUnlessItsConfigIsBesideIt) {
    const testing::TempDir temp;
    const fs::path bin = temp / "usr/bin", user = temp / "home/.config/tarvex";
    fs::create_directories(bin);
    fs::create_directories(temp / "usr/share/tarvex/tracks");

    EXPECT_EQ(writable_folder(bin, user), user);
    EXPECT_FALSE(fs::exists(user)) << "deciding creates nothing";
    EXPECT_EQ(choose_writable_folder(bin, user), user);
    EXPECT_TRUE(fs::is_directory(user));
    EXPECT_TRUE(fs::is_empty(bin));
    const ProgramFolders folders = program_folders(bin, user);
    EXPECT_EQ(folders.data_dir, (temp / "usr/share/tarvex").string() + "/");
    EXPECT_EQ(folders.writable_dir, user.string() + "/");

    const fs::path kept = temp.write("usr/bin/config.ini", "[TARVEX]\r\nform.left :  0\r\n");
    EXPECT_EQ(writable_folder(bin, user), bin);
    fs::remove(kept);
    fs::create_directory(kept); // not a file: not a settings file to keep using
    EXPECT_EQ(writable_folder(bin, user), user);
}

} // namespace
} // namespace tarvex
