#pragma once
// One QApplication for a test program (the tests run with QT_QPA_PLATFORM=offscreen). It is never
// destroyed: Qt's own statics may be gone by the time static objects are torn down at exit.

#include "platform/qt/fonts.h"

#include <QApplication>

namespace tarvex::testing {

inline QApplication& qt_application() {
    static int argc = 1;
    static char name[] = "tarvex-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    install_font_substitutions();
    return *app;
}

} // namespace tarvex::testing
