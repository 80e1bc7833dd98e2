/*
 * Exercises the helpers that launch and follow the game, and the SHA-256 digest they depend on.
 * The Processes fixture gives each test a temporary folder and writes small shell scripts into it
 * that act as the game or as wine. The scripts leave output files that the tests poll with
 * wait_for_file. Real child processes, pipes and a named pipe are used, so these tests need a
 * POSIX system with /bin/sh. The last test records an executable's digest in settings and checks
 * it back, tying the hashing to the integrity check.
 */
#include "hotlap_client/game_process.h"

#include "hotlap_client/exe_integrity.h"
#include "hotlap_client/sha256.h"
#include "platform/file_io.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tarvex {
namespace {

TEST(Sha256, KnownVectors) {
    EXPECT_EQ(sha256_hex(std::string_view("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex(std::string_view("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256_hex(std::string_view("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(sha256_hex(std::string_view(
                  "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopq"
                  "klmnopqrlmnopqrsmnopqrstnopqrstu")),
              "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
    // A million bytes push many full blocks through the hasher, not just one padded block.
    const std::string million(1000000, 'a');
    EXPECT_EQ(sha256_hex(std::string_view(million)),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // Fed in uneven pieces: the same digest.
    std::string text;
    // The multiplier 7 shares no factor with 256, so each run of 256 bytes takes every byte value,
    // not only printable text.
    for (int i = 0; i < 3000; ++i)
        text += static_cast<char>(i * 7);
    const std::string whole = sha256_hex(std::string_view(text));
    // Piece sizes sit around SHA-256's 64-byte block. Leftover partial blocks must be joined
    // correctly with the next update, whether a piece is smaller than, equal to or larger than a
    // block.
    for (std::size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 1000u}) {
        Sha256 sha;
        for (std::size_t at = 0; at < text.size(); at += piece)
            sha.update(std::string_view(text).substr(at, piece));
        std::string hex;
        // finish returns raw digest bytes; they are turned into lowercase hex by hand so they can
        // be compared with sha256_hex.
        for (std::uint8_t b : sha.finish()) {
            static constexpr char digits[] = "0123456789abcdef";
            hex += digits[b >> 4];
            hex += digits[b & 15];
        }
        EXPECT_EQ(hex, whole) << piece;
    }
}

// Waits for a file a started program writes; false when it never comes.
bool wait_for_file(const fs::path& path) {
    // 500 tries of 10 ms give up after about five seconds. The size test keeps a just-created
    // empty file from counting as written.
    for (int i = 0; i < 500; ++i) {
        if (fs::exists(path) && fs::file_size(path) > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class Processes : public ::testing::Test {
protected:
    Processes() { dir = temp.path(); }

    fs::path script(const std::string& name, const std::string& body) {
        const fs::path path = dir / name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        // owner_all replaces the default mode, so the owner can execute the script directly
        // through its #! line.
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    testing::TempDir temp;
    fs::path dir;
};

TEST_F(Processes, AFileIsOpenWhileAnotherProcessHoldsIt) {
    const fs::path file = dir / "RACE.VCR";
    std::ofstream(file) << "being written";
    EXPECT_FALSE(is_file_open(file));
    // This process's own descriptors do not count.
    const int own = ::open(file.c_str(), O_RDONLY);
    EXPECT_FALSE(is_file_open(file));
    ::close(own);

    // The child reports through ready whether its open worked, then blocks on release. This keeps
    // the file held open for exactly as long as the parent is checking.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
        // Sending 'n' lets the parent fail clearly, instead of testing a file that nobody holds.
        char c = fd >= 0 ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_TRUE(is_file_open(file));
    EXPECT_TRUE(is_file_open(dir / "." / "RACE.VCR")); // the same file by another path
    EXPECT_FALSE(is_file_open(dir / "nothing.vcr"));
    (void)!::write(release[1], &c, 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Once the child has exited and been reaped, its descriptor is gone and the file counts as
    // closed again.
    EXPECT_FALSE(is_file_open(file));
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

TEST_F(Processes, TheGameStartsDetachedInItsFolderAndLeavesNoZombie) {
    fs::create_directories(dir / "game");
    // The script writes its working folder and then its argument count, so the output shows both
    // where it ran and that no arguments were passed.
    const fs::path exe = script("game/f1_2000.exe", "pwd > started.txt\necho \"$#\" >> started.txt\n");
    const GameStart start = start_game_executable(exe, dir / "game");
    EXPECT_TRUE(start.started) << start.note;
    ASSERT_TRUE(wait_for_file(dir / "game" / "started.txt"));
    // wait_for_file returns as soon as the first line lands; the pause lets the second line be
    // written before the file is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const FileBytes out = read_whole_file(dir / "game" / "started.txt");
    EXPECT_EQ(std::string(out.bytes.begin(), out.bytes.end()), (dir / "game").string() + "\n0\n");
    // The intermediate child was reaped and the game is not our child: nothing is left to wait for.
    errno = 0;
    // With WNOHANG, a return of 0 would mean a child still running. -1 with ECHILD means this
    // process has no children at all.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(Processes, TheStartedGameIsFollowedUntilItEnds) {
    fs::create_directories(dir / "game");
    // The script loops until a file named stop appears in its folder, so the test decides when the
    // game ends.
    const fs::path exe = script("game/f1_2000.exe", "while [ ! -e stop ]; do sleep 0.02; done\n");
    const GameStart start = start_game_executable(exe, dir / "game");
    ASSERT_TRUE(start.started) << start.note;
    ASSERT_GT(start.pid, 0);
    const StartedProcess game(start.pid);
    EXPECT_TRUE(game.running());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(game.running());
    std::ofstream(dir / "game" / "stop") << "";
    bool ended = false;
    // Polls for up to about five seconds for the game to be seen as ended.
    for (int i = 0; i < 500 && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ended = !game.running();
    }
    EXPECT_TRUE(ended);
}

TEST_F(Processes, NoOpenWaitsOnANamedPipe) {
    const fs::path pipe = dir / "F1_2000.EXE";
    // A FIFO with no writer: any plain blocking open for reading on it would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // Each returns at once; a plain open for reading would wait for a writer forever.
    EXPECT_FALSE(is_windows_executable(pipe));
    EXPECT_FALSE(is_file_open(pipe));
    const GameStart start = start_game_executable(pipe, dir);
    EXPECT_FALSE(start.started);
}

TEST_F(Processes, AFailedStartIsReported) {
    // Written without execute permission, so the start has to fail and say so.
    std::ofstream(dir / "not_executable") << "#!/bin/sh\n";
    const GameStart start = start_game_executable(dir / "not_executable", dir);
    EXPECT_FALSE(start.started);
    EXPECT_NE(start.note.find("cannot start"), std::string::npos) << start.note;
    // For a program that does not exist, start_detached returns a value, which the test treats as
    // the failure.
    EXPECT_TRUE(start_detached(dir / "missing", std::nullopt, dir).has_value());
}

TEST_F(Processes, AWindowsExecutableRunsThroughWine) {
    fs::create_directories(dir / "game");
    fs::create_directories(dir / "bin");
    // The file begins with the MZ header used by Windows executables, which sends the start
    // through wine.
    std::ofstream(dir / "game" / "F1_2000.EXE", std::ios::binary) << "MZ\x90";
    const char* old_path = std::getenv("PATH");
    const std::string saved = old_path ? old_path : "";

    ::setenv("PATH", (dir / "bin").c_str(), 1);
    GameStart start = start_game_executable(dir / "game" / "F1_2000.EXE", dir / "game");
    EXPECT_FALSE(start.started);
    EXPECT_EQ(start.note, "wine is not on the PATH - cannot start F1 2000, please start it yourself");

    // This wine script records its working folder and its arguments in a file outside the game
    // folder.
    script("bin/wine", "echo \"$(pwd) $*\" > \"" + (dir / "wine_ran.txt").string() + "\"\n");
    start = start_game_executable(dir / "game" / "F1_2000.EXE", dir / "game");
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_TRUE(start.started) << start.note;
    EXPECT_EQ(start.note, "F1 2000 started with wine");
    ASSERT_TRUE(wait_for_file(dir / "wine_ran.txt"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const FileBytes out = read_whole_file(dir / "wine_ran.txt");
    EXPECT_EQ(std::string(out.bytes.begin(), out.bytes.end()),
              (dir / "game").string() + " " + (dir / "game" / "F1_2000.EXE").string() + "\n");
}

TEST_F(Processes, TheExecutableDigestIsRecordedAndChecked) {
    IniSettings settings;
    const GamePathResolver resolver;
    // The game folder is passed as a string with a trailing slash.
    const std::string game_dir = dir.string() + "/";
    // A value in the returned optional is an error. With no executable present, recording fails.
    EXPECT_TRUE(record_exe_digest(settings, resolver, game_dir).has_value()); // no executable yet
    std::ofstream(dir / "F1_2000.exe", std::ios::binary) << "abc";
    EXPECT_FALSE(record_exe_digest(settings, resolver, game_dir).has_value());
    EXPECT_EQ(settings.get_setting("f1_2000_exe_sha256", ""),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    ExeCheck check = check_exe_integrity(settings, resolver, game_dir);
    EXPECT_TRUE(check.passed);
    EXPECT_EQ(check.note, "");
    EXPECT_EQ(check.exe, dir / "F1_2000.exe");
    // One byte changed, so the digest no longer matches the recorded one.
    std::ofstream(dir / "F1_2000.exe", std::ios::binary) << "abd";
    EXPECT_FALSE(check_exe_integrity(settings, resolver, game_dir).passed);
}

} // namespace
} // namespace tarvex
