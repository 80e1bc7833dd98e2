#pragma once
// The real main window over a folder of its own: each test gets a fresh folder named after it
// (config.ini naming the game folder c:\f1\, plus any settings the test adds), the window's
// folders point at it, dialogs are scripted, and the window is closed before the folder goes.

#include "app/main_view.h"
#include "platform/qt/surface_widget.h"
#include "platform/qt_application.h"
#include "platform/scripted_dialogs.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace tarvex::testing {

class WindowTest : public ::testing::Test {
protected:
    // Makes the test's folder "<temp>/tarvex-<kind>-<test name>" and points the window's folders at it.
    void make_folder(const std::string& kind) {
        dir = std::filesystem::temp_directory_path() /
              ("tarvex-" + kind + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        folders.program_dir = folders.data_dir = folders.writable_dir = dir.string() + "/";
    }
    // Writes config.ini naming the game folder, followed by `settings` (lines ended by CR LF).
    void write_config(const std::string& settings = "") {
        std::ofstream(dir / "config.ini", std::ios::binary) << "[TARVEX]\r\nf1_2000_dir : c:\\f1\\\r\n" << settings;
    }
    void TearDown() override {
        window.reset();
        std::filesystem::remove_all(dir);
    }
    // A press and a release of `button` at `at` (the surface's pixels).
    void click(SurfaceWidget* surface, Qt::MouseButton button, QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, surface->mapToGlobal(at), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, surface->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &release);
    }

    QApplication& app = qt_application();
    std::filesystem::path dir;
    ProgramFolders folders;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainView> window;
};

} // namespace tarvex::testing
