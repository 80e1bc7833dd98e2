#include "app/termination_signals.h"

#include "replay/loading.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tarvex {

namespace {

int signal_pipe[2] = {-1, -1};
volatile std::sig_atomic_t signals_received = 0;
volatile std::sig_atomic_t first_signal = 0;

// How long a load may keep the event loop from the ordinary shutdown after a signal.
constexpr unsigned load_grace_seconds = 1;

extern "C" void on_load_grace_over(int) {
    ::_exit(128 + first_signal);
}

extern "C" void on_termination_signal(int signal) {
    const int saved = errno;
    // The user insists: end at once. Nothing is being written by this path, and config.ini is
    // only ever replaced whole, so the settings file stays as the last shutdown left it.
    if (signals_received > 0) ::_exit(128 + signal);
    signals_received = 1;
    first_signal = signal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
    // A load lets events run only now and then (and a long read or analysis not at all): if it
    // reaches the event loop within the grace, the ordinary shutdown writes the settings there;
    // otherwise the process ends without them.
    if (load_is_running()) ::alarm(load_grace_seconds);
    errno = saved;
}

} // namespace

void catch_termination_signals() {
    if (signal_pipe[0] >= 0) return;
    if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return; // then the default actions stay
    struct sigaction action {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
    struct sigaction grace {};
    grace.sa_handler = on_load_grace_over;
    sigemptyset(&grace.sa_mask);
    ::sigaction(SIGALRM, &grace, nullptr);
}

TerminationSignals::TerminationSignals(std::function<void()> on_signal, QObject* parent)
    : QObject(parent), on_signal_(std::move(on_signal)) {
    catch_termination_signals();
    if (signal_pipe[0] < 0) return;
    notifier_ = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::read_signal);
}

void TerminationSignals::read_signal() {
    char bytes[16];
    bool signalled = false;
    while (::read(signal_pipe[0], bytes, sizeof bytes) > 0) signalled = true;
    if (!signalled) return;
    // Reached from the event loop itself, the ordinary shutdown needs no deadline; reached from
    // inside a load's event processing, the grace stays so the rest of the load cannot hold on.
    if (!load_is_running()) ::alarm(0);
    if (on_signal_) on_signal_();
}

} // namespace tarvex
