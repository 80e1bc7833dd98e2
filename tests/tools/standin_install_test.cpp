// The stand-in installation as the program meets it: the files it relies on, AI lines the reader
// stops where it should, player files for the players of the replays, and the stand-in game
// program writing a replay into "replay" while holding it open, and never outside its folder.

#include "ai_line.h"
#include "circuit_geometry.h"
#include "game_files.h"
#include "replay_generator.h"
#include "standin_install.h"

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/game_paths.h"
#include "replay/circuits.h"
#include "replay/replay_reader.h"
#include "views/track/ai_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvex::tools {
namespace {

namespace fs = std::filesystem;

// Reads an AI line the way the program's reader does: trimmed lines starting with "wp_pos", x
// after the first "(", z after the second ",", stopping at the first jump of more than 30 in x
// or z. Returns the waypoints kept and whether a jump ended the reading.
struct AiRead {
    std::vector<Vec2> kept;
    bool stopped_at_jump = false;
    std::size_t total = 0;
};
AiRead read_ai_like_the_program(const std::string& text) {
    AiRead read;
    for (std::string_view raw : split_lines(text)) {
        const std::string_view line = trim_blanks(raw);
        if (!line.starts_with("wp_pos")) continue;
        ++read.total;
        const auto open = line.find('('), comma1 = line.find(','), comma2 = line.find(',', comma1 + 1);
        if (open == std::string_view::npos || comma2 == std::string_view::npos) continue;
        const double x = text_to_number(line.substr(open + 1, comma1 - open - 1));
        const double z = text_to_number(line.substr(comma2 + 1));
        if (read.stopped_at_jump) continue;
        if (!read.kept.empty() &&
            (std::fabs(x - read.kept.back().x) > 30 || std::fabs(z - read.kept.back().z) > 30)) {
            read.stopped_at_jump = true;
            continue;
        }
        read.kept.push_back({x, z});
    }
    return read;
}

class TempDir {
public:
    explicit TempDir(const std::string& name)
        : path_(fs::temp_directory_path() / ("tarvex_" + name + "_" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(StandinAiLines, EveryCircuitReadsAsOneLapThenStopsAtThePitLane) {
    for (const std::string& stem : circuit_stems()) {
        SCOPED_TRACE(stem);
        const CircuitGeometry* circuit = circuit_geometry(stem);
        ASSERT_NE(circuit, nullptr);
        const AiRead read = read_ai_like_the_program(ai_line_content(*circuit));
        EXPECT_TRUE(read.stopped_at_jump);
        EXPECT_LE(read.kept.size(), 1000u);
        EXPECT_EQ(static_cast<int>(read.kept.size()), racing_line_waypoints(*circuit));
        EXPECT_GT(read.total, read.kept.size() + 50); // the pit lane follows the jump
        auto program = std::make_unique<AiLine>();
        parse_ai_line(ai_line_content(*circuit), *program);
        EXPECT_EQ(program->ai_count, racing_line_waypoints(*circuit));
        // The kept waypoints go once round the lap, a few metres apart, and close up.
        double length = 0, widest = 0;
        for (std::size_t i = 1; i < read.kept.size(); ++i) {
            const double d = std::hypot(read.kept[i].x - read.kept[i - 1].x, read.kept[i].z - read.kept[i - 1].z);
            length += d;
            widest = std::max(widest, d);
        }
        EXPECT_LT(widest, 10.0);
        EXPECT_NEAR(length, circuit->length(), circuit->length() * 0.03);
        EXPECT_LT(std::hypot(read.kept.back().x - read.kept.front().x, read.kept.back().z - read.kept.front().z),
                  15.0);
    }
}

TEST(StandinInstallation, HoldsWhatTheProgramReadsAndPlayersForTheReplays) {
    TempDir dir("install");
    InstallOptions options;
    options.quick = true;
    options.game_program = TARVEX_STANDIN_GAME;
    InstallReport report;
    ASSERT_FALSE(make_installation(dir.path(), options, &report).has_value());

    const fs::path exe = dir.path() / "f1_2000.exe";
    ASSERT_TRUE(fs::is_regular_file(exe));
    EXPECT_NE(fs::status(exe).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "standin.ini"));
    for (const std::string& file : watched_game_files()) {
        std::string host = file;
        std::replace(host.begin(), host.end(), '\\', '/');
        EXPECT_TRUE(fs::is_regular_file(dir.path() / host)) << file;
    }

    // Every replay: its truth beside it, a known circuit, an AI line file the resolver finds, a
    // vehicle file that exists, and a player file for every player ("*") among its drivers.
    const GamePathResolver resolver;
    const std::string game_dir = dir.path().string() + "/";
    ASSERT_GE(report.replays.size(), 2u);
    int players_seen = 0;
    for (const InstalledReplay& replay : report.replays) {
        SCOPED_TRACE(replay.file);
        const auto path = resolver.resolve_inside(game_dir, replay.file);
        ASSERT_TRUE(path.has_value());
        EXPECT_TRUE(resolver.resolve_inside(game_dir, replay.truth_file).has_value());
        EXPECT_EQ(replay.truth_file.find(".vcr"), std::string::npos); // never taken for a replay
        const FileBytes bytes = read_whole_file(*path);
        ASSERT_TRUE(bytes.ok());
        auto parsed = parse_replay_header(bytes.bytes, [](const Circuit&) { return 0; });
        ASSERT_TRUE(std::holds_alternative<ReplayHeader>(parsed));
        const ReplayHeader& header = std::get<ReplayHeader>(parsed);
        EXPECT_TRUE(resolver.resolve_inside(game_dir, header.ai_file).has_value()) << header.ai_file;
        EXPECT_EQ(header.car_count, replay.cars);
        for (const ReplayCarRecord& car : header.cars) {
            EXPECT_TRUE(resolver.resolve_inside(game_dir, car.vehicle_file).has_value()) << car.vehicle_file;
            EXPECT_TRUE(car.string2.starts_with("#"));
        }
    }
    // The header keeps the text before "*": find the players by the raw driver strings.
    for (const InstalledReplay& replay : report.replays) {
        const FileBytes bytes = read_whole_file(*resolver.resolve_inside(game_dir, replay.file));
        const std::string text(bytes.bytes.begin(), bytes.bytes.end());
        for (const PlayerSetup& player : standin_players()) {
            if (text.find(player.driver + "*") == std::string::npos) continue;
            ++players_seen;
            EXPECT_TRUE(resolver
                            .resolve_inside(game_dir, "Save\\" + player.driver + "\\" + player.driver + ".PLR")
                            .has_value())
                << player.driver;
        }
    }
    EXPECT_GE(players_seen, 2);
}

// Runs the stand-in game of an installation; gives its exit status, or -1 if it did not end
// within the time limit (it is then killed).
class GameRun {
public:
    explicit GameRun(const fs::path& exe) {
        pid_ = ::fork();
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(exe.c_str(), "f1_2000.exe", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    int wait(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        return -1;
    }

private:
    pid_t pid_ = -1;
};

// Whether another process holds the file locked, by both kinds of lock a watcher may test.
bool locked_by_another(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool whole_file = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!whole_file) ::flock(fd, LOCK_UN);
    struct flock query{};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    const bool record = ::fcntl(fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK;
    ::close(fd);
    return whole_file && record;
}

TEST(StandinGame, WritesItsReplayIntoReplayHoldingItOpenWhileRecording) {
    TempDir dir("game");
    ASSERT_FALSE(write_game_file(dir.path(), "standin\\run.vcr", std::string(100000, 'r')).has_value());
    StandinConfig config;
    config.delay_seconds = 0.2;
    config.record_seconds = 1.2;
    config.content = "standin\\run.vcr";
    config.output = "run_01.vcr";
    ASSERT_FALSE(write_game_file(dir.path(), "standin.ini", standin_ini(config)).has_value());
    fs::copy_file(TARVEX_STANDIN_GAME, dir.path() / "f1_2000.exe");

    GameRun game(dir.path() / "f1_2000.exe");
    const fs::path replay = dir.path() / "replay" / "run_01.vcr";
    // The replay appears and is held locked while the game records (it takes the locks just
    // after creating the file).
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool locked = false;
    while (!locked && std::chrono::steady_clock::now() < give_up) {
        locked = locked_by_another(replay);
        if (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(locked);
    EXPECT_EQ(game.wait(10), 0);
    EXPECT_FALSE(locked_by_another(replay));
    const FileBytes written = read_whole_file(replay);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.bytes.size(), 100000u);
    EXPECT_EQ(written.bytes.front(), 'r');
}

TEST(StandinGame, RefusesPathsOutsideItsFolder) {
    TempDir dir("game_outside");
    fs::create_directories(dir.path() / "inner");
    ASSERT_FALSE(write_game_file(dir.path(), "secret.vcr", "outside").has_value());
    fs::copy_file(TARVEX_STANDIN_GAME, dir.path() / "inner" / "f1_2000.exe");
    struct Case {
        const char* content;
        const char* output;
    };
    for (const Case& c : {Case{"..\\secret.vcr", "a.vcr"}, Case{"/etc/hostname", "a.vcr"},
                          Case{"standin\\x.vcr", "..\\..\\escaped.vcr"}, Case{"standin\\x.vcr", "a.exe"}}) {
        SCOPED_TRACE(std::string(c.content) + " -> " + c.output);
        StandinConfig config;
        config.delay_seconds = 0;
        config.record_seconds = 0;
        config.content = c.content;
        config.output = c.output;
        ASSERT_FALSE(write_game_file(dir.path() / "inner", "standin\\x.vcr", "x").has_value());
        ASSERT_FALSE(write_game_file(dir.path() / "inner", "standin.ini", standin_ini(config)).has_value());
        GameRun game(dir.path() / "inner" / "f1_2000.exe");
        EXPECT_EQ(game.wait(10), 1);
        EXPECT_FALSE(fs::exists(dir.path() / "inner" / "replay" / "a.vcr"));
        EXPECT_FALSE(fs::exists(dir.path() / "escaped.vcr"));
    }
    // A replay folder that is a link leading away is not written through.
    fs::remove_all(dir.path() / "inner" / "replay");
    fs::create_directories(dir.path() / "elsewhere");
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "inner" / "replay");
    StandinConfig config;
    config.delay_seconds = 0;
    config.record_seconds = 0;
    config.content = "standin\\x.vcr";
    config.output = "b.vcr";
    ASSERT_FALSE(write_game_file(dir.path() / "inner", "standin.ini", standin_ini(config)).has_value());
    GameRun game(dir.path() / "inner" / "f1_2000.exe");
    EXPECT_EQ(game.wait(10), 1);
    EXPECT_FALSE(fs::exists(dir.path() / "elsewhere" / "b.vcr"));
}

// The generators run inside programs that take their locale from the environment (the tests):
// a German session must not put decimal commas into the game's files.
TEST(StandinFiles, AreWrittenTheSameInAGermanLocale) {
    const SeasonCar& car = season_cars()[3];
    const CircuitGeometry* circuit = circuit_geometry("monz");
    ASSERT_NE(circuit, nullptr);
    const std::string vehicle = vehicle_file_content(car), ai = ai_line_content(*circuit);
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/setup makes it)";
    const std::string german_vehicle = vehicle_file_content(car), german_ai = ai_line_content(*circuit);
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(german_vehicle, vehicle);
    EXPECT_EQ(german_ai, ai);
}

} // namespace
} // namespace tarvex::tools
