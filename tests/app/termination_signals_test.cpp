// Termination signals against a real child process: the ordinary shutdown when the event loop is
// free, and a prompt end, without the settings being written from the handler, when a second
// signal comes or a load keeps the event loop waiting.

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tarvex {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Child {
    pid_t pid = -1;
    int output = -1;

    Child(const std::string& mode, const std::string& settings_file) {
        int pipe_ends[2];
        if (::pipe(pipe_ends) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(pipe_ends[1], STDOUT_FILENO);
            ::close(pipe_ends[0]);
            ::execl(TERMINATION_CHILD, TERMINATION_CHILD, mode.c_str(), settings_file.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(pipe_ends[1]);
        output = pipe_ends[0];
    }
    ~Child() {
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (output >= 0) ::close(output);
    }

    // Whether the child printed "ready" within the time.
    bool ready(std::chrono::milliseconds within) {
        std::string text;
        const auto end = Clock::now() + within;
        while (Clock::now() < end && text.find("ready\n") == std::string::npos) {
            pollfd p{output, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buffer[64];
            const ssize_t n = ::read(output, buffer, sizeof buffer);
            if (n <= 0) return false;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text.find("ready\n") != std::string::npos;
    }

    // The wait status once the child has ended, or -1 when it still runs after the time.
    int ended_within(std::chrono::milliseconds within) {
        const auto end = Clock::now() + within;
        while (Clock::now() < end) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return status;
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
};

TEST(TerminationSignals, EndTheProgramPromptlyAndWriteSettingsOnlyFromTheShutdown) {
    struct Case {
        const char* what;
        const char* mode;
        int first, second; // second 0: one signal only
        int exit_code;
        bool settings_written;
    };
    const Case cases[] = {
        {"one signal while idle runs the ordinary shutdown", "idle", SIGTERM, 0, 0, true},
        {"a second signal ends a shutdown that hangs", "stuck_shutdown", SIGTERM, SIGTERM, 128 + SIGTERM, false},
        {"Ctrl+C twice ends it as well", "stuck_shutdown", SIGINT, SIGINT, 128 + SIGINT, false},
        {"one signal during a load that never yields ends it after the grace", "hung_load", SIGTERM, 0,
         128 + SIGTERM, false},
        {"a second signal during such a load ends it at once", "hung_load", SIGHUP, SIGTERM, 128 + SIGTERM,
         false},
        {"a load that lets events run writes the settings, then ends", "load_with_events", SIGTERM, 0,
         128 + SIGTERM, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        const std::string settings = (dir / "config.ini").string();
        Child child(c.mode, settings);
        ASSERT_GT(child.pid, 0);
        ASSERT_TRUE(child.ready(30s));
        std::this_thread::sleep_for(50ms); // into the event loop or the load
        ASSERT_EQ(::kill(child.pid, c.first), 0);
        if (c.second) {
            std::this_thread::sleep_for(200ms);
            ASSERT_EQ(::kill(child.pid, c.second), 0);
        }
        // Promptly: the load's grace is one second, a hang would be forever (or 30 s).
        const int status = child.ended_within(c.second ? 3s : 6s);
        ASSERT_NE(status, -1) << "still running";
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), c.exit_code);
        EXPECT_EQ(std::filesystem::exists(settings), c.settings_written);
    }
}

} // namespace
} // namespace tarvex
