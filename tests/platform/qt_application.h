#pragma once
// One QApplication for a test program (the tests run with QT_QPA_PLATFORM=offscreen).

#include "platform/qt/fonts.h"

#include <QApplication>

namespace tarvex::testing {

inline QApplication& qt_application() {
    static int argc = 1;
    static char name[] = "tarvex-tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    install_font_substitutions();
    return app;
}

} // namespace tarvex::testing
