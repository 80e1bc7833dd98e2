// The child the termination signal tests start: the program's own signal handling around a
// stand-in for the window's shutdown and for a load.
//
// Usage: termination_child MODE SETTINGS_FILE
//   idle              the event loop runs; a signal "writes the settings" (the file) and quits
//   stuck_shutdown    a signal starts a shutdown that never ends (a dialog left open)
//   hung_load         a load that never returns to the event loop
//   load_with_events  a load that lets events run every 10 ms for 30 s
// Prints "ready" once the handlers are in place.

#include "app/termination_signals.h"
#include "replay/loading.h"

#include <QCoreApplication>

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    tarvex::catch_termination_signals();
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    const std::string mode = argv[1];
    const std::string settings_file = argv[2];
    tarvex::TerminationSignals termination([&] {
        if (mode == "stuck_shutdown") return; // the shutdown never gets to the end
        std::ofstream(settings_file) << "written\n";
        QCoreApplication::quit();
    });
    std::cout << "ready" << std::endl;
    if (mode == "hung_load") {
        const tarvex::RunningLoad load;
        for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(1)); // never back to the loop
    }
    if (mode == "load_with_events") {
        const tarvex::RunningLoad load;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
    return QCoreApplication::exec();
}
