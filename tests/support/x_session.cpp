/*
 * Starts and stops the processes behind XSession. The constructor spawns Xvfb holding a pipe's
 * write end and reads the display number Xvfb writes there. When asked, it then spawns openbox and
 * polls xprop until openbox announces itself, with one start_timeout deadline covering both
 * stages. Each failure sets why_not_ and calls stop, which ends openbox before Xvfb with SIGTERM
 * and, after about five seconds, SIGKILL. The destructor also calls stop, and run passes a shell
 * command through popen with DISPLAY prefixed.
 */
#include "support/x_session.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tarvex::testing {

namespace {

using namespace std::chrono_literals;

constexpr auto start_timeout = 15s;

// Starts program with arguments; the child keeps extra_fd open (-1: none) and gets DISPLAY when
// display is not empty. Its output goes nowhere, so a chatty server never fills a pipe.
pid_t spawn(const std::vector<std::string>& argv, int extra_fd, const std::string& display) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, 8) != "DISPLAY=") env_text.emplace_back(*e);
    if (!display.empty()) env_text.push_back("DISPLAY=" + display);
    std::vector<char*> env;
    for (std::string& e : env_text)
        env.push_back(e.data());
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Xvfb needs this write end to report its display through -displayfd.
    if (extra_fd >= 0) posix_spawn_file_actions_adddup2(&actions, extra_fd, extra_fd); // keep it open
    pid_t pid = -1;
    // posix_spawnp searches PATH and returns an error number rather than -1, so any nonzero result
    // means there is no child.
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

void end_process(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // 100 polls of 50 ms give the 5 s grace.
    for (int i = 0; i < 100; ++i) { // up to 5 s, then for sure
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(50ms);
    }
    kill(pid, SIGKILL);
    // The blocking wait reaps the killed child so it does not stay a zombie.
    waitpid(pid, nullptr, 0);
    pid = -1;
}

bool has_exited(pid_t pid) {
    int status = 0;
    // A true result also reaps the child, so callers set its pid to -1 and end_process never
    // signals it afterwards.
    return waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

XSession::XSession(const Options& options) {
    int fds[2];
    if (pipe(fds) != 0) {
        why_not_ = "no pipe for Xvfb's display number";
        return;
    }
    // The defaults give 1280x1024x24.
    const std::string screen = std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
    server_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                     "-dpi", "96"},
                    fds[1], "");
    // The parent drops its copy of the write end, so read returns 0 once Xvfb exits and closes its
    // own.
    close(fds[1]);
    if (server_ < 0) {
        close(fds[0]);
        why_not_ = "Xvfb could not be started (install it with scripts/setup)";
        return;
    }
    // Xvfb writes the display number and a newline once it accepts connections.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + start_timeout;
    while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
        pollfd pfd{fds[0], POLLIN, 0};
        // Waits 100 ms at a time, so a dead server is noticed below within that time.
        if (poll(&pfd, 1, 100) > 0) {
            char buffer[16];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, static_cast<std::size_t>(n));
        }
        if (has_exited(server_)) {
            server_ = -1;
            break;
        }
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        why_not_ = "Xvfb did not report a display (it needs a free display number and /tmp/.X11-unix)";
        stop();
        return;
    }
    // For example, Xvfb writing 7 and a newline gives ":7".
    display_ = ":" + number.substr(0, number.find('\n'));
    if (!options.window_manager) return;

    // openbox now and then gives up at once on a display that has only just opened: try again.
    for (int attempt = 1; attempt <= 3 && std::chrono::steady_clock::now() < deadline; ++attempt) {
        manager_ = spawn({"openbox", "--sm-disable"}, -1, display_);
        if (manager_ < 0) {
            why_not_ = "openbox could not be started (install it with scripts/setup)";
            stop();
            return;
        }
        // A window manager that runs announces itself on the root window.
        while (std::chrono::steady_clock::now() < deadline) {
            if (run("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
                std::string::npos)
                return;
            // Only an exited openbox leaves the inner loop with manager_ at -1, which allows
            // another attempt.
            if (has_exited(manager_)) {
                manager_ = -1;
                break;
            }
            std::this_thread::sleep_for(50ms);
        }
        if (manager_ > 0) break; // still running, but never got to manage: give up
        std::this_thread::sleep_for(200ms);
    }
    // Reached after three exits, or once the deadline passes.
    why_not_ = "openbox did not start managing windows on " + display_;
    stop();
}

XSession::~XSession() {
    stop();
}

void XSession::stop() {
    // openbox goes first, while its display still exists.
    end_process(manager_);
    end_process(server_);
}

std::string XSession::run(const std::string& command, int* status) const {
    const std::string line = "DISPLAY=" + display_ + " " + command;
    std::string out;
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) {
        if (status) *status = -1;
        return out;
    }
    std::array<char, 4096> buffer;
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    const int result = pclose(pipe);
    // A command killed by a signal reports -1, as a failed popen does.
    if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return out;
}

} // namespace tarvex::testing
