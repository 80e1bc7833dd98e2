#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C in the terminal) close the program's windows
// the ordinary way, so shutdown stores the geometry and writes config.ini as on "Exit".
// The signal handler only writes a byte into a pipe; the window side reads it in the event loop.
// A second signal ends the process at once, and so does the first after a second's grace when it
// arrives while a load keeps the event loop waiting: settings are written only by the ordinary
// shutdown, never from the handler.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace tarvex {

// Installs the handlers at once; a signal that arrives before a TerminationSignals object exists
// is kept in the pipe and acted on when one is made.
void catch_termination_signals();

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(std::function<void()> on_signal, QObject* parent = nullptr);

private:
    void read_signal();
    std::function<void()> on_signal_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tarvex
