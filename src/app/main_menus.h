#pragma once
// The menus of MainView with their captions, object names and states at creation. The two popup
// menus are top-level menus that never show on the menu bar; the timing table opens them. The menu
// bar's menus carry mnemonics (Alt+F, Alt+V, Alt+L, Alt+H) and the items with a desktop-wide key
// have it: Ctrl+O "Import Replay...", Ctrl+Q "Exit", F1 "About"; "Fit Circuit" has the key "0".

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <array>

namespace tarvex {

struct MainMenus {
    QMenu* MnuFile = nullptr;
    QAction* MnuReplay = nullptr;
    QAction* MnuImportHotLap = nullptr;
    QAction* MnuAscii = nullptr;
    QAction* MnuSavePicture = nullptr;
    QAction* MnuExportTelemetry = nullptr;
    QAction* MnuExit = nullptr;

    QMenu* MnuView = nullptr;
    QAction* MnuViewAILine = nullptr;
    QAction* MnuAIload = nullptr;
    QAction* MnuTrack_Widelines = nullptr;
    QAction* MnuGraph_widelines = nullptr;
    QAction* MnuWideTrackOutline = nullptr;
    QAction* MnuViewMph = nullptr;
    QAction* MnuViewDistance = nullptr;
    QAction* MnuFitCircuit = nullptr;
    QAction* MnuFitOnLoad = nullptr;
    QAction* MnuViewDelta = nullptr;
    QAction* MnuLapChart = nullptr;

    QMenu* MnuCarPopup = nullptr;
    QAction* MnuDeleteCar = nullptr;

    QMenu* MnuLapPopUp = nullptr;
    QAction* MnuLapInfo = nullptr;
    QAction* MnuLapVisible = nullptr;
    QAction* MnuExportLap = nullptr;
    QAction* MnuRefLap = nullptr;
    QMenu* MnuColourTop = nullptr;
    std::array<QAction*, 7> MnuColour{}; // indices 1..6: Red, Green, Blue, Yellow, Magenta, Cyan

    QMenu* MnuHotlapping = nullptr;
    QAction* MnuSitAndWait = nullptr;
    QAction* MnuPassword = nullptr;
    QAction* MnuKeycodes = nullptr;

    QMenu* MnuHelp = nullptr;
    QAction* MnuAbout = nullptr;
    QAction* MnuRelocateF12000exe = nullptr;
};

MainMenus build_main_menus(QMenuBar* bar);

} // namespace tarvex
