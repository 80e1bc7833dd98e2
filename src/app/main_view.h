#pragma once
// MainView: the main window. It owns the controls and menus, and wires their events to the
// modules: the start-up/shutdown shell, the three views (MainViews), the view options and the
// keycode switch. It does none of their work itself.

#include "app/app_state.h"
#include "app/layout.h"
#include "app/main_menus.h"
#include "app/main_views.h"
#include "app/main_window_port.h"
#include "app/shell.h"
#include "app/window_loading_hooks.h"

#include <QImage>
#include <QMainWindow>

#include <functional>
#include <memory>

class QLabel;
class QScrollBar;

namespace tarvex {

class Dialogs;
class FileSniffer;
class QtDialogs;
class WatcherSystem;
struct WatcherSetup;

// How the secure hotlap client opens. Empty members keep the real thing: tests bring a shifted
// clock, shorter pauses, and get the window once it exists (to drive and close it).
struct HotlapClientHooks {
    std::function<std::unique_ptr<WatcherSystem>()> system;
    std::function<void(WatcherSetup&)> adjust_setup;
    std::function<void(FileSniffer&)> opened;
};

class AnalysisWindows;
class OuterFrame;
class QtScrollBar;
class RacePlaybackPanel;
class SurfaceWidget;
struct ViewRedraw;

class MainView : public QMainWindow, public MainWindowPort, public PopupMenus {
    Q_OBJECT
public:
    // dialogs: the program's dialogs (Qt's when null; tests and --screenshot pass their own).
    explicit MainView(const ProgramFolders& folders, Dialogs* dialogs = nullptr);
    ~MainView() override;

    StartupResult start_up(const StartupOptions& options);
    // The whole window as it would show, rendered without showing it.
    QImage render_window();

    Shell& shell() { return *shell_; }
    AppState& state() { return *state_; }
    MainViews& views() { return *views_; }
    const MainMenus& menus() const { return menus_; }
    WindowLoadingHooks& loading_hooks() { return *hooks_; }
    const MainLayout& layout_twips() const { return layout_; }
    HotlapClientHooks& hotlap_client_hooks() { return client_hooks_; }
    RacePlaybackPanel& race_playback() { return *playback_; }
    // The smallest size the window can be given: the resize handler's smallest laid-out side.
    QSize minimum_window_size() const;
    AnalysisWindows& analysis() { return *analysis_; }

    // MainWindowPort
    void show_window() override;
    void set_caption(const std::string& caption) override;
    void set_geometry(const WindowGeometry& twips) override;
    WindowGeometry window_geometry() const override;
    bool is_minimised() const override;
    void show_view_options(const ViewState& view, const KeycodeMenu& keycode_menu) override;
    void process_events() override;
    void show_progress(const std::string& text) override;
    void hide_progress() override;
    void open_hotlap_client(bool hotlap_mode) override;

    // PopupMenus
    void open_car_popup() override;
    void open_lap_popup() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void build_controls();
    void connect_menus();
    void connect_views();
    // The resize handler: lays the controls out for the window's outer size and redraws.
    void run_resize_handler();
    void place_controls();
    QRect pixels_of(const TwipsRect& rect) const;
    double dpi_x() const;
    double dpi_y() const;
    // After a View menu command: check marks, then the views it named.
    void after_view_option(ViewRedraw redraw);
    void sync_menus() { show_view_options(state_->view, state_->keycode_menu); }
    ExchangeContext exchange_context() { return shell_->exchange_context(); }

    std::unique_ptr<AppState> state_;
    SurfaceWidget* table_ = nullptr;
    QScrollBar* tableVertScroll_ = nullptr;
    QScrollBar* tableHscroll_ = nullptr;
    QLabel* ProgressLabel_ = nullptr;
    SurfaceWidget* trackView_ = nullptr;
    SurfaceWidget* graphView_ = nullptr;
    QScrollBar* graphviewhscroll_ = nullptr;
    std::unique_ptr<QtScrollBar> table_vert_, table_horiz_, graph_horiz_;
    MainMenus menus_;
    std::unique_ptr<QtDialogs> qt_dialogs_;
    Dialogs* dialogs_ = nullptr;
    std::unique_ptr<MainViews> views_;
    std::unique_ptr<WindowLoadingHooks> hooks_;
    std::unique_ptr<Shell> shell_;
    MainLayout layout_;
    QSize laid_out_size_;
    HotlapClientHooks client_hooks_;
    RacePlaybackPanel* playback_ = nullptr; // a child window, owned by Qt
    std::unique_ptr<AnalysisWindows> analysis_;
    // Set while the table is redrawn only because it scrolled or the window changed size: the
    // analysis windows show the same data and are left as they are.
    bool table_view_only_ = false;
    void redraw_table_view();
    OuterFrame* outer_frame_ = nullptr; // a child object: stored and applied window geometry
};

} // namespace tarvex
