#include "app/program_folders.h"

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
    fs::remove_all(root);
}

} // namespace
} // namespace tarvex
