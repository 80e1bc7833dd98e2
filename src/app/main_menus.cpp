/*
 * Builds the main window's menu bar and two popup menus with Qt, and returns every created menu
 * and action in a MainMenus so the window can connect and update them. Three helpers each create
 * one menu or action from a caption and an object name. The check helper also makes the action
 * checkable with a starting state. build_main_menus calls them in display order, so each menu
 * lists its items in the order they are added here.
 */
#include "app/main_menus.h"

#include <QKeySequence>

namespace tarvex {

namespace {

// The object name goes on both the QMenu and the action that opens it from the bar, so a lookup by
// that name finds either one. An "&" in the caption marks the mnemonic letter.
QMenu* top_menu(QMenuBar* bar, const char* caption, const char* name) {
    QMenu* menu = bar->addMenu(QString::fromLatin1(caption));
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* item(QMenu* menu, const char* caption, const char* name) {
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// The state set here holds only at creation. Whenever MainView::show_view_options runs, it
// overwrites the check mark of every checkable item built in this file.
QAction* check_item(QMenu* menu, const char* caption, const char* name, bool checked) {
    QAction* action = item(menu, caption, name);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

} // namespace

MainMenus build_main_menus(QMenuBar* bar) {
    MainMenus m;
    m.MnuFile = top_menu(bar, "&File", "MnuFile");
    m.MnuReplay = item(m.MnuFile, "Import Replay...", "MnuReplay");
    m.MnuImportHotLap = item(m.MnuFile, "Import Hotlap...", "MnuImportHotLap");
    m.MnuAscii = item(m.MnuFile, "Export ASCII", "MnuAscii");
    // This item is hidden at creation, but MainView still connects its trigger, so making it
    // visible would make its command reachable.
    m.MnuAscii->setVisible(false);
    m.MnuSavePicture = item(m.MnuFile, "Save Picture...", "MnuSavePicture");
    m.MnuExportTelemetry = item(m.MnuFile, "Export Telemetry...", "MnuExportTelemetry");
    m.MnuExit = item(m.MnuFile, "Exit", "MnuExit");

    m.MnuView = top_menu(bar, "&View", "MnuView");
    m.MnuViewAILine = check_item(m.MnuView, "View AI Line", "MnuViewAILine", false);
    m.MnuAIload = item(m.MnuView, "(Load AI Line...)", "MnuAIload");
    m.MnuAIload->setVisible(false);
    m.MnuAIload->setEnabled(false);
    m.MnuTrack_Widelines = check_item(m.MnuView, "Wide Lap traces (1.8m)", "MnuTrack_Widelines", true);
    m.MnuGraph_widelines = check_item(m.MnuView, "Wide Telemetry traces", "MnuGraph_widelines", true);
    m.MnuWideTrackOutline = check_item(m.MnuView, "Wide Track outline", "MnuWideTrackOutline", false);
    m.MnuViewMph = check_item(m.MnuView, "Mph", "MnuViewMph", false);
    m.MnuViewDistance = check_item(m.MnuView, "vs. Distance", "MnuViewDistance", false);
    m.MnuView->addSeparator();
    m.MnuFitCircuit = item(m.MnuView, "Fit Circuit", "MnuFitCircuit");
    // The shortcut is the bare 0 key with no modifier.
    m.MnuFitCircuit->setShortcut(QKeySequence(Qt::Key_0));
    m.MnuFitOnLoad = check_item(m.MnuView, "Fit Circuit on Load", "MnuFitOnLoad", false);
    m.MnuViewDelta = check_item(m.MnuView, "Delta Time", "MnuViewDelta", false);
    m.MnuLapChart = item(m.MnuView, "Lap Chart...", "MnuLapChart");

    // The popup menus are added to the bar so they get the same naming as the other menus, and
    // then their bar entries are hidden. MainView::open_car_popup and open_lap_popup show them at
    // the cursor.
    m.MnuCarPopup = top_menu(bar, "Outing popup", "MnuCarPopup");
    m.MnuCarPopup->menuAction()->setVisible(false);
    m.MnuDeleteCar = item(m.MnuCarPopup, "Remove", "MnuDeleteCar");

    m.MnuLapPopUp = top_menu(bar, "Lap Popup", "MnuLapPopUp");
    m.MnuLapPopUp->menuAction()->setVisible(false);
    m.MnuLapInfo = item(m.MnuLapPopUp, "Lap Details...", "MnuLapInfo");
    m.MnuLapVisible = item(m.MnuLapPopUp, "Toggle Lap On/Off", "MnuLapVisible");
    m.MnuExportLap = item(m.MnuLapPopUp, "Export as Hotlap...", "MnuExportLap");
    m.MnuRefLap = item(m.MnuLapPopUp, "Use as Reference Lap", "MnuRefLap");
    // The Colour submenu hangs off the lap popup rather than the bar, so its object names are set
    // here directly instead of through top_menu.
    m.MnuColourTop = m.MnuLapPopUp->addMenu(QStringLiteral("Colour"));
    m.MnuColourTop->setObjectName(QStringLiteral("MnuColourTop"));
    m.MnuColourTop->menuAction()->setObjectName(QStringLiteral("MnuColourTop"));
    const char* colours[] = {"Red", "Green", "Blue", "Yellow", "Magenta", "Cyan"};
    // The loop runs i from 1 to 6 and leaves MnuColour[0] null, so each array index equals the
    // colour number. The "index" property carries that same number. For example, i = 3 puts "Blue"
    // at MnuColour[3] with index 3, and MainView passes 3 to MnuColour_Click.
    for (int i = 1; i <= 6; ++i) {
        // A control array: every item is MnuColour, told apart by its index.
        m.MnuColour[static_cast<std::size_t>(i)] = item(m.MnuColourTop, colours[i - 1], "MnuColour");
        m.MnuColour[static_cast<std::size_t>(i)]->setProperty("index", i);
    }

    m.MnuHotlapping = top_menu(bar, "Hot&lap", "MnuHotlapping");
    m.MnuSitAndWait = item(m.MnuHotlapping, "Hotlap mode...", "MnuSitAndWait");
    m.MnuPassword = item(m.MnuHotlapping, "Enter Password", "MnuPassword");
    // The item starts disabled. show_view_options later sets its enabled state from
    // keycode_menu.password_enabled.
    m.MnuPassword->setEnabled(false);
    m.MnuKeycodes = check_item(m.MnuHotlapping, "Keycodes Visible", "MnuKeycodes", true);

    m.MnuHelp = top_menu(bar, "&Help", "MnuHelp");
    m.MnuAbout = item(m.MnuHelp, "About", "MnuAbout");
    m.MnuRelocateF12000exe = item(m.MnuHelp, "Relocate F1-2000 exe", "MnuRelocateF12000exe");
    m.MnuReplay->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m.MnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m.MnuAbout->setShortcut(QKeySequence(Qt::Key_F1));
    return m;
}

} // namespace tarvex
