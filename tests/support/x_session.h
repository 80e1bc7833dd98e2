#pragma once
// A private X desktop for tests that need a real window system: an Xvfb server on a free display
// number (Xvfb picks it and reports it through -displayfd, so parallel tests never collide) with
// the openbox window manager, which frames, places and maximises windows as a desktop does.
//
//   XSession x;                                   // starts both, waits until openbox manages
//   if (!x.ok()) GTEST_SKIP() << x.why_not();     // only when no X server can be started
//   environment.insert("DISPLAY", x.display());   // run the real program on it (QProcess, ...)
//   environment.insert("QT_QPA_PLATFORM", "xcb");
//   x.run("xdotool search --sync --onlyvisible --pid 1234");   // X tools see the same display
//
// The destructor ends openbox and Xvfb (SIGTERM, then waits for them). Each test makes its own
// session (ctest runs every test in its own process, several at once); starting one takes about
// a second. Link the test with tarvex_x_session. Xvfb, openbox, xprop, xdotool and wmctrl come
// from scripts/setup (packages xvfb, openbox, x11-utils, xdotool, wmctrl); see
// tests/app/desktop_x_test.cpp for running the real program on the session.

#include <string>
#include <sys/types.h>

namespace tarvex::testing {

class XSession {
public:
    struct Options {
        int width = 1280, height = 1024; // the one screen's size
        bool window_manager = true;      // false: a bare X server, windows without frames
    };
    XSession() : XSession(Options{}) {}
    explicit XSession(const Options& options);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool ok() const { return why_not_.empty(); }
    // Why the session could not be started (empty when it runs).
    const std::string& why_not() const { return why_not_; }
    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }

    // Runs a shell command with DISPLAY set to this session; gives its standard output, and its
    // exit status through status (when given). The command must end by itself (use timeouts).
    std::string run(const std::string& command, int* status = nullptr) const;

private:
    void stop();

    pid_t server_ = -1, manager_ = -1;
    std::string display_, why_not_;
};

} // namespace tarvex::testing
