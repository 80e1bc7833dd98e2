/*
 * End-to-end tests of the "validate" command, run through run_cli with output and errors captured
 * in string streams. The fixture makes a quick installation under dir/"game" and writes
 * hotlap.vcr, a replay of the imol.aiw track with three cars. Each test runs the command and
 * checks, for each car, the printed verdict lines and the exit code: 0 for a completed run, 1 for
 * a refused replay and 2 for usage errors. Further tests replace files with named pipes or send a
 * termination signal, and then check that no "tarvex-validate-" folder is left in TMPDIR.
 */
#include "hotlap_client/validate_command.h"

#include "app/cli.h"
#include "game_files.h"
#include "hotlap_client/checking_files.h"
#include "replay_writer.h"
#include "standin_install.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <streambuf>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace tarvex {
namespace {

class ValidateCommand : public ::testing::Test {
protected:
    // Built before every test, so each test starts from a fresh installation and replay;
    // make_installation answers false when it succeeds.
    ValidateCommand() {
        tools::InstallOptions options;
        options.quick = true;
        EXPECT_FALSE(tools::make_installation(dir / "game", options));
        const auto& cars = tools::season_cars();
        tools::ReplayWriter replay;
        // The last argument is the car count, which matches the three cars added below.
        replay.header("IMOL 2000", "season00\\tracks\\imol.aiw", 3);
        // Car 1 uses season car 12 and drives a McLaren; the expected text shows the names without
        // their trailing asterisks.
        replay.car({"Tom Penhallow*", "#" + std::to_string(cars[12].number) + " McLaren*", "",
                    tools::vehicle_game_path(cars[12])});
        replay.car({"Ana Ribeiro", "#4 Ferrari", "", tools::vehicle_game_path(cars[6])});
        // This driver has no player file in the installation, so the verdict for car 3 is ".PLR
        // file not found".
        replay.car({"Nobody Known", "#9 Jordan", "", tools::vehicle_game_path(cars[10])});
        // Each car gets one sample, so the replay has data for all three cars.
        for (int car = 1; car <= 3; ++car)
            replay.sample(car, 0.1f, 1.0f, 2.0f, 3.0f);
        EXPECT_TRUE(replay.save((dir / "hotlap.vcr").string()));
    }

    // Clears both streams so that out and err hold only this call's text; returns the command's
    // exit code.
    int run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return run_cli(args, out, err);
    }

    testing::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ValidateCommand, PrintsEveryCarsValidationText) {
    // Exit code 0 is required; on failure the error text is printed to help diagnose it.
    ASSERT_EQ(run({"validate", "--game", (dir / "game").string(), "--templates", TARVEX_SHIPPED_TEMPLATES,
                   (dir / "hotlap.vcr").string()}),
              0)
        << err.str();
    const std::string text = out.str();
    EXPECT_THAT(text, HasSubstr("Circuit: Imola\n"));
    // The vehicle file is shown as a native path under the game folder, followed by per-file
    // verdicts and the version suffix.
    EXPECT_THAT(text,
                HasSubstr("Car 1: Tom Penhallow  #1  McLaren\n  vehicle file: " +
                          (dir / "game" / "season00" / "vehicles" / "mclaren" / "g01gpxa.veh").string() +
                          "\n  VEH: ok;  TRACK: ok;  HELP: none " + version_suffix() + "\n"));
    EXPECT_THAT(text, HasSubstr("Car 2: Ana Ribeiro  #4  Ferrari\n"));
    // Car 2's player file has driving aids on, so HELP lists them instead of "none".
    EXPECT_THAT(
        text, HasSubstr("  VEH: ok;  TRACK: ok;  HELP:ABS, Throttle, Braking, AutoShifting, Spin recovery " +
                        version_suffix() + "\n"));
    EXPECT_THAT(text, HasSubstr("Car 3: Nobody Known  #9  Jordan\n  .PLR file not found\n"));
    // A run that completes writes nothing to the error stream, even when a car has no player file.
    EXPECT_TRUE(err.str().empty());
}

TEST_F(ValidateCommand, AGameFolderWithACyrillicNameGivesTheSameVerdicts) {
    const fs::path cyrillic = dir / "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B" / "F1 2000"; // "Igry"
    tools::InstallOptions options;
    options.quick = true;
    // A second installation whose folder name is not in ASCII.
    ASSERT_FALSE(tools::make_installation(cyrillic, options));
    const auto verdicts = [&](const fs::path& game) {
        EXPECT_EQ(run({"validate", "--game", game.string(), "--templates", TARVEX_SHIPPED_TEMPLATES,
                       (dir / "hotlap.vcr").string()}),
                  0)
            << err.str();
        std::string text = out.str();
        // Every occurrence of the game folder in the output becomes "GAME", so the outputs from
        // the two folders can be compared as whole texts.
        for (std::size_t at; (at = text.find(game.string())) != std::string::npos;)
            text.replace(at, game.string().size(), "GAME");
        return text;
    };
    const std::string latin = verdicts(dir / "game");
    EXPECT_THAT(latin, HasSubstr("VEH: ok;  TRACK: ok;  HELP: none"));
    // Apart from the folder name, the output must match the output for the ASCII folder exactly.
    EXPECT_EQ(verdicts(cyrillic), latin);
}

TEST_F(ValidateCommand, AChangedGameFileShowsInTheVerdict) {
    std::string engine = tools::vehicle_file_content(tools::season_cars()[12]);
    const auto at = engine.find("[ENGINE]");
    ASSERT_NE(at, std::string::npos);
    // Finds the first "=" after the [ENGINE] header and inserts "1" just before the end of that
    // line, so one value in the section changes while the file keeps its layout.
    engine.insert(engine.find("\r\n", engine.find('=', at)), "1");
    ASSERT_FALSE(
        tools::write_game_file(dir / "game", tools::vehicle_game_path(tools::season_cars()[12]), engine));
    ASSERT_EQ(run({"validate", "--game", (dir / "game").string(), "--templates", TARVEX_SHIPPED_TEMPLATES,
                   (dir / "hotlap.vcr").string()}),
              0);
    // The verdict names the changed section, while TRACK and HELP stay as in an unmodified
    // installation.
    EXPECT_THAT(out.str(),
                HasSubstr("  VEH: FAILED:[ENGINE]  ;  TRACK: ok;  HELP: none " + version_suffix()));
}

TEST_F(ValidateCommand, UsageErrorsAndRefusedReplays) {
    const std::string game = (dir / "game").string();
    // Exit code 2 covers every usage error: no --game, a game folder that does not exist, a
    // templates folder that does not exist, no replay, two replays, or --game without a value.
    EXPECT_EQ(run({"validate", (dir / "hotlap.vcr").string()}), 2);
    EXPECT_THAT(err.str(), HasSubstr("no game folder given"));
    EXPECT_EQ(run({"validate", "--game", (dir / "nowhere").string(), (dir / "hotlap.vcr").string()}), 2);
    EXPECT_EQ(run({"validate", "--game", game, "--templates", (dir / "nowhere").string(),
                   (dir / "hotlap.vcr").string()}),
              2);
    EXPECT_EQ(run({"validate", "--game", game}), 2);
    EXPECT_EQ(run({"validate", "--game", game, "a.vcr", "b.vcr"}), 2);
    EXPECT_EQ(run({"validate", "--game"}), 2);
    // --help is not an error: it prints the usage, with the --templates option, to out and exits
    // with 0.
    EXPECT_EQ(run({"validate", "--help"}), 0);
    EXPECT_THAT(out.str(), HasSubstr("--templates DIR"));
    // A replay that cannot be read gives exit code 1, and the error names the file.
    EXPECT_EQ(run({"validate", "--game", game, "--templates", TARVEX_SHIPPED_TEMPLATES,
                   (dir / "none.vcr").string()}),
              1);
    EXPECT_THAT(err.str(), HasSubstr("none.vcr"));
}

// Files in the folder whose names start with prefix.
std::vector<std::string> entries_starting(const fs::path& folder, const std::string& prefix) {
    // Looks only at the folder itself, not into subfolders; the tests use it to find leftover
    // temporary folders.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(prefix))
            names.push_back(entry.path().filename().string());
    return names;
}

// Each hostile setup finishes at once (no reader waits on a named pipe), names the file, and leaves
// no decoded template in the temporary folder.
TEST_F(ValidateCommand, HostileSetupsFinishAndNameTheFile) {
    // A copy of the templates, so that one template can be replaced by a pipe without touching the
    // shipped folder.
    fs::copy(TARVEX_SHIPPED_TEMPLATES, dir / "templates");
    const fs::path tmp = dir / "tmp";
    fs::create_directories(tmp);
    // The old TMPDIR value is kept, so it can be restored or unset after the test.
    const char* old_tmp = std::getenv("TMPDIR");
    const std::string saved_tmp = old_tmp ? old_tmp : "";
    ::setenv("TMPDIR", tmp.c_str(), 1);

    const fs::path track = dir / "game" / "season00" / "tracks" / "terrawet.aiw";
    const fs::path vehicle_template = dir / "templates" / "g01gpxa.veh.enc";
    // fifo is the path replaced by a named pipe; replay is the replay argument; out_parts must all
    // appear in out, and err_part must appear in err.
    struct Case {
        const char* what;
        fs::path fifo;
        std::string replay;
        int status;
        std::vector<std::string> out_parts;
        std::string err_part;
    };
    // The pipe takes the place of the replay itself, giving exit code 1; of a watched track file,
    // giving a TRACK failure plus a files-changed report; or of a vehicle template, giving a VEH
    // failure.
    const Case cases[] = {
        {"the replay", dir / "pipe.vcr", (dir / "pipe.vcr").string(), 1, {}, "pipe.vcr"},
        {"a watched game file",
         track,
         (dir / "hotlap.vcr").string(),
         0,
         {"TRACK:  FAILED (terrawet.aiw);  HELP: none FAILED: files changed - terrawet.aiw",
          "  cannot read " + track.string() + ": it is not a regular file\n"},
         ""},
        {"a template",
         vehicle_template,
         (dir / "hotlap.vcr").string(),
         0,
         {"VEH: FAILED [Template not readable: g01gpxa.veh.enc];  TRACK: ok",
          "  cannot read " + vehicle_template.string() + ": it is not a regular file\n"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path kept = dir / "kept";
        // A real file at that path is moved aside so mkfifo can use the name; after the run it is
        // put back.
        if (fs::exists(c.fifo)) fs::rename(c.fifo, kept);
        ASSERT_EQ(::mkfifo(c.fifo.c_str(), 0644), 0);
        const int status = run({"validate", "--game", (dir / "game").string(), "--templates",
                                (dir / "templates").string(), c.replay});
        EXPECT_EQ(status, c.status) << err.str();
        for (const std::string& part : c.out_parts)
            EXPECT_THAT(out.str(), HasSubstr(part));
        EXPECT_THAT(err.str(), HasSubstr(c.err_part));
        // Each run, even a refused one, must remove its own temporary folder.
        EXPECT_THAT(entries_starting(tmp, "tarvex-validate-"), ::testing::IsEmpty());
        fs::remove(c.fifo);
        if (fs::exists(kept)) fs::rename(kept, c.fifo);
    }
    ::setenv("TMPDIR", saved_tmp.c_str(), 1);
    if (!old_tmp) ::unsetenv("TMPDIR");
}

// Raises a signal at the first character written.
class SignallingBuffer : public std::streambuf {
public:
    // signal is the signal to raise; 0 means none.
    explicit SignallingBuffer(int signal) : signal_(signal) {}

protected:
    // The buffer has no put area, so every character written reaches overflow. std::exchange
    // clears signal_, so the signal is raised only once, and returning c makes the write look
    // successful.
    int overflow(int c) override {
        if (signal_ != 0) std::raise(std::exchange(signal_, 0));
        return c;
    }

private:
    int signal_;
};

// A termination signal during the command ends it, and its temporary folder is gone.
TEST_F(ValidateCommand, ATerminationSignalStillRemovesTheTemporaryFolder) {
    const fs::path tmp = dir / "tmp";
    fs::create_directories(tmp);
    // A child process is forked for each signal, because the signal is meant to end the process
    // that receives it.
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child restores the default action, so the signal would end it unless the command
        // handles it, and it calls run_validate directly, so the first character of output raises
        // the signal during the run.
        if (child == 0) {
            ::signal(signal, SIG_DFL);
            ::setenv("TMPDIR", tmp.c_str(), 1);
            SignallingBuffer buffer(signal);
            std::ostream signalling(&buffer);
            std::ostringstream quiet;
            run_validate({"--game", (dir / "game").string(), "--templates", TARVEX_SHIPPED_TEMPLATES,
                          (dir / "hotlap.vcr").string()},
                         signalling, quiet);
            ::_exit(0); // not reached when the signal ended the command
        }
        int status = 0;
        // The parent waits for the child and requires that it ended because of that very signal,
        // not by _exit.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), signal);
        }
        // Even though the process was killed, no temporary folder may be left in the shared tmp
        // folder.
        EXPECT_THAT(entries_starting(tmp, "tarvex-validate-"), ::testing::IsEmpty());
    }
}

} // namespace
} // namespace tarvex
