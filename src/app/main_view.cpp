/*
 * Implements the main window: it places the controls on a central widget, builds the menus, and
 * connects Qt signals to the modules that do the work. The constructor's order matters. The
 * controls and their scroll bar wrappers must exist before MainViews takes references to them, and
 * state_ and dialogs_ must be set before MainViews, WindowLoadingHooks, Shell and AnalysisWindows
 * take theirs. Signals are connected only once all those objects exist. Control positions are kept
 * in twips in layout_; place_controls converts them to pixels at the logical DPI, and
 * run_resize_handler recomputes them when the outer frame changes size.
 */
#include "app/main_view.h"

#include "app/about_box.h"
#include "app/analysis_windows.h"
#include "app/hotlap_client_setup.h"
#include "app/outer_frame.h"
#include "app/race_playback_panel.h"
#include "hotlap_client/file_sniffer.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_scroll_bar.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/surface_widget.h"
#include "views/graph/view_options.h"
#include "views/table/keycodes.h"
#include "views/track/map_fit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QUrl>

namespace tarvex {

namespace {

// Passes the characters typed on a scroll bar to a view (the graph's keys work while its scroll
// bar has the focus).
class KeyForwarder : public QObject {
public:
    KeyForwarder(QObject* parent, SurfaceWidget* target) : QObject(parent), target_(target) {}
    // A single printable character is consumed (the filter returns true), so the scroll bar never
    // acts on it. It is re-emitted as the graph surface's key_press when from_qt yields exactly
    // one byte. Arrow, Page and other non-text keys fall through to QObject::eventFilter and still
    // move the scroll bar.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (text.size() == 1 && text[0].isPrint()) {
                const std::string typed = from_qt(text);
                if (typed.size() == 1) emit target_->key_press(typed[0]);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    SurfaceWidget* target_;
};

// The lowercased path is searched for ".vcr" or ".lap" anywhere in it, not only at its end. For
// example, "D:/Race.VCR" becomes "d:/race.vcr" and matches.
bool is_replay_or_hotlap(const QString& path) {
    const QString lower = path.toLower();
    return lower.contains(QStringLiteral(".vcr")) || lower.contains(QStringLiteral(".lap"));
}

} // namespace

MainView::MainView(const ProgramFolders& folders, Dialogs* dialogs) : state_(std::make_unique<AppState>()) {
    setObjectName(QStringLiteral("MainView"));
    state_->folders = folders;
    build_controls();
    outer_frame_ = new OuterFrame(*this);
    menus_ = build_main_menus(menuBar());
    // With no dialogs passed in, the window creates and owns a QtDialogs built on state_->paths.
    // Otherwise the caller keeps ownership, and dialogs_ keeps pointing at that object for the
    // window's lifetime.
    if (!dialogs) {
        qt_dialogs_ = std::make_unique<QtDialogs>(this, state_->paths);
        dialogs = qt_dialogs_.get();
    }
    dialogs_ = dialogs;
    // The callback runs after the data changes. It refreshes the analysis windows unless
    // table_view_only_ is set; analysis_ is created further down, hence the null check. It then
    // repaints the table synchronously if the table is visible.
    views_ = std::make_unique<MainViews>(
        *state_, ViewSurfaces{*table_, *table_vert_, *table_horiz_, *graphView_, *graph_horiz_, *trackView_},
        *this, *dialogs_, [this] {
            if (analysis_ && !table_view_only_) analysis_->data_changed();
            // The table shows at once (as after the classic DoEvents), without running other events.
            if (table_->isVisible()) table_->repaint();
        });
    hooks_ = std::make_unique<WindowLoadingHooks>(*this, *views_, *dialogs_);
    shell_ = std::make_unique<Shell>(ShellParts{*state_, *this, *views_, *dialogs_, *hooks_});
    // AnalysisWindows receives a callback that renders the whole window through grab() without
    // showing it.
    analysis_ = std::make_unique<AnalysisWindows>(this, *state_, *views_, *dialogs_, [this] { return render_window(); });
    connect_menus();
    connect_views();
    // The playback panel is a Qt child, so Qt deletes it with the window. It adds its own entry to
    // the View menu and watches keys on the map, the graph and the graph's scroll bar.
    playback_ = new RacePlaybackPanel(this, *state_, *views_, *trackView_);
    playback_->add_menu_item(menus_.MnuView);
    playback_->watch_keys({trackView_, graphView_, graphviewhscroll_});
    setAcceptDrops(true);
    // Shell::shut_down is called from here and from closeEvent, so quitting without a close event
    // still shuts the shell down.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { shell_->shut_down(); });
}

MainView::~MainView() = default;

void MainView::build_controls() {
    // The controls sit at absolute positions on a plain central widget with no layout manager;
    // place_controls sets every geometry.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    table_ = new SurfaceWidget(client);
    table_->setObjectName(QStringLiteral("table"));
    tableVertScroll_ = new QScrollBar(Qt::Vertical, client);
    tableVertScroll_->setObjectName(QStringLiteral("tableVertScroll"));
    // The table's scroll bars start with the range 0..0, so they cannot move until something
    // widens that range.
    tableVertScroll_->setRange(0, 0);
    tableVertScroll_->setSingleStep(table_vert_small_change);
    tableVertScroll_->setPageStep(110);
    tableHscroll_ = new QScrollBar(Qt::Horizontal, client);
    tableHscroll_->setObjectName(QStringLiteral("tableHscroll"));
    tableHscroll_->setRange(0, 0);
    tableHscroll_->setSingleStep(table_horiz_small_change);
    tableHscroll_->setPageStep(200);

    trackView_ = new SurfaceWidget(client);
    trackView_->setObjectName(QStringLiteral("trackView"));
    trackView_->set_focus_on_mouse_move(true);
    graphView_ = new SurfaceWidget(client);
    graphView_->setObjectName(QStringLiteral("graphView"));
    graphView_->set_focus_on_mouse_move(true);
    graphviewhscroll_ = new QScrollBar(Qt::Horizontal, client);
    graphviewhscroll_->setObjectName(QStringLiteral("graphviewhscroll"));
    graphviewhscroll_->setRange(-20, 110);
    graphviewhscroll_->setSingleStep(1);
    graphviewhscroll_->setPageStep(10);
    graphviewhscroll_->setValue(0);
    // The filter is parented to the scroll bar, so Qt deletes it together with the scroll bar.
    graphviewhscroll_->installEventFilter(new KeyForwarder(graphviewhscroll_, graphView_));

    ProgressLabel_ = new QLabel(client);
    ProgressLabel_->setObjectName(QStringLiteral("ProgressLabel"));
    QFont arial(QStringLiteral("Arial"));
    // The label's font is a fixed 13 pixels and does not scale with DPI, unlike the positions that
    // come from twips.
    arial.setPixelSize(13);
    ProgressLabel_->setFont(arial);
    ProgressLabel_->setAutoFillBackground(true);
    ProgressLabel_->setAlignment(Qt::AlignCenter);
    ProgressLabel_->hide();

    // These wrappers hand the Qt scroll bars to MainViews through its own scroll bar type. They
    // must exist before MainViews is built, because MainViews takes references to them.
    table_vert_ = std::make_unique<QtScrollBar>(tableVertScroll_);
    table_horiz_ = std::make_unique<QtScrollBar>(tableHscroll_);
    graph_horiz_ = std::make_unique<QtScrollBar>(graphviewhscroll_);
    // This first placement uses MainLayout's default rectangles.
    place_controls();
    // Below this the resize handler keeps its last layout and the views would be clipped.
    setMinimumSize(minimum_window_size());
}

// At 96 dpi, 7000 twips is 7000 × 96 / 1440 ≈ 466.7 pixels on each side.
QSize MainView::minimum_window_size() const {
    return {twips_to_pixels(smallest_laid_out_side, dpi_x()), twips_to_pixels(smallest_laid_out_side, dpi_y())};
}

void MainView::connect_menus() {
    const MainMenus& m = menus_;
    connect(m.MnuReplay, &QAction::triggered, this, [this] { shell_->MnuReplay_Click(); });
    connect(m.MnuImportHotLap, &QAction::triggered, this, [this] { shell_->MnuImportHotLap_Click(); });
    connect(m.MnuAscii, &QAction::triggered, this, [this] {
        ExchangeContext context = exchange_context();
        MnuAscii_command(context);
    });
    connect(m.MnuExit, &QAction::triggered, this, &QWidget::close);
    connect(m.MnuSavePicture, &QAction::triggered, this, [this] { analysis_->MnuSavePicture_Click(); });
    connect(m.MnuExportTelemetry, &QAction::triggered, this, [this] { analysis_->MnuExportTelemetry_Click(); });

    AppState& st = *state_;
    // st is *state_, which is created in the initializer list and never replaced in this file, so
    // the reference stays valid for every later click.
    connect(m.MnuViewAILine, &QAction::triggered, this,
            [this, &st] { after_view_option(MnuViewAILine_Click(st.view, st.settings)); });
    connect(m.MnuTrack_Widelines, &QAction::triggered, this,
            [this, &st] { after_view_option(MnuTrack_Widelines_Click(st.view, st.settings)); });
    connect(m.MnuGraph_widelines, &QAction::triggered, this,
            [this, &st] { after_view_option(MnuGraph_widelines_Click(st.view, st.settings)); });
    connect(m.MnuWideTrackOutline, &QAction::triggered, this,
            [this, &st] { after_view_option(MnuWideTrackOutline_Click(st.view, st.settings)); });
    connect(m.MnuViewMph, &QAction::triggered, this,
            [this, &st] { after_view_option(MnuViewMph_Click(st.view, st.settings, *graphView_)); });
    connect(m.MnuViewDistance, &QAction::triggered, this,
            [this, &st] { after_view_option(MnuViewDistance_Click(st.view, st.settings)); });
    connect(m.MnuViewDelta, &QAction::triggered, this,
            [this, &st] { after_view_option(MnuViewDelta_Click(st.view, st.settings)); });
    connect(m.MnuLapChart, &QAction::triggered, this, [this] { analysis_->MnuLapChart_Click(); });
    // MnuAIload is hidden and disabled: its command cannot be reached.
    connect(m.MnuFitCircuit, &QAction::triggered, this, [this] { views_->fit_circuit(); });
    // Fit Circuit on Load only toggles a setting, so nothing is redrawn; only the check marks are
    // refreshed.
    connect(m.MnuFitOnLoad, &QAction::triggered, this, [this, &st] {
        MnuFitOnLoad_Click(st.view, st.settings);
        sync_menus();
    });

    // The popup commands act on the car and lap that the table recorded through popup_car and
    // popup_lap when it opened the popup.
    connect(m.MnuDeleteCar, &QAction::triggered, this, [this] { views_->table().MnuDeleteCar_Click(); });
    connect(m.MnuLapVisible, &QAction::triggered, this, [this] { views_->table().MnuLapVisible_Click(); });
    connect(m.MnuExportLap, &QAction::triggered, this, [this] {
        ExchangeContext context = exchange_context();
        MnuExportLap_command(context, views_->table().popup_car(), views_->table().popup_lap());
    });
    connect(m.MnuLapInfo, &QAction::triggered, this, [this] {
        analysis_->MnuLapInfo_Click(views_->table().popup_car(), views_->table().popup_lap());
    });
    connect(m.MnuRefLap, &QAction::triggered, this, [this] {
        analysis_->MnuRefLap_Click(views_->table().popup_car(), views_->table().popup_lap());
    });
    // i is captured by value, so each colour action passes its own number from 1 to 6.
    for (int i = 1; i <= 6; ++i)
        connect(m.MnuColour[static_cast<std::size_t>(i)], &QAction::triggered, this,
                [this, i] { views_->table().MnuColour_Click(i); });

    connect(m.MnuSitAndWait, &QAction::triggered, this, [this] { shell_->MnuSitAndWait_Click(); });
    // The password and keycode commands may change keycode_menu and the view state, so the menus
    // are resynced afterwards. The table is redrawn through the callback.
    connect(m.MnuPassword, &QAction::triggered, this, [this] {
        MnuPassword_Click(*dialogs_, state_->settings, state_->view, state_->keycode_menu,
                          [this] { views_->redraw_table(); });
        sync_menus();
    });
    connect(m.MnuKeycodes, &QAction::triggered, this, [this] {
        MnuKeycodes_Click(state_->view, state_->settings, [this] { views_->redraw_table(); });
        sync_menus();
    });

    connect(m.MnuAbout, &QAction::triggered, this, [this] { show_about_box(this); });
    connect(m.MnuRelocateF12000exe, &QAction::triggered, this,
            [this] { shell_->MnuRelocateF12000exe_Click(); });
}

void MainView::redraw_table_view() {
    // The rollback sets table_view_only_ to true for this redraw and restores the previous value
    // on any exit. The data-changed callback therefore skips the analysis windows when the table
    // redraws only because it scrolled or the window was resized.
    const QScopedValueRollback<bool> view_only(table_view_only_, true);
    views_->redraw_table();
}

void MainView::connect_views() {
    TableInteraction& table = views_->table();
    connect(table_, &SurfaceWidget::mouse_move, this,
            [this, &table](int b, int s, double x, double y) { table.table_MouseMove(b, s, x, y, *table_); });
    connect(table_, &SurfaceWidget::mouse_down, this,
            [&table](int b, int s, double x, double y) { table.table_MouseDown(b, s, x, y); });
    connect(table_, &SurfaceWidget::mouse_up, this,
            [&table](int b, int s, double x, double y) { table.table_MouseUp(b, s, x, y); });
    // mouse_up has two connections. Qt calls slots in connection order, so the table's own handler
    // sees each release before analysis_->table_clicked does.
    connect(table_, &SurfaceWidget::mouse_up, this,
            [this](int b, int, double x, double y) { analysis_->table_clicked(b, x, y); });
    connect(tableVertScroll_, &QScrollBar::valueChanged, this, [this] { redraw_table_view(); });
    connect(tableHscroll_, &QScrollBar::valueChanged, this, [this] { redraw_table_view(); });
    connect(table_, &SurfaceWidget::wheel_turned, this,
            [this](int notches, int s, double, double) { table_wheel(*table_vert_, *table_horiz_, notches, s); });

    // The graph and the map pass everything to their modules (module_hooks.h), looked up at each
    // event so a module can be replaced.
    using Module = ViewModule& (MainViews::*)();
    // The member-function pointer is applied to *views_ on every event, so each event goes to
    // whichever module MainViews returns at that moment.
    const auto wire = [this](SurfaceWidget* surface, Module module) {
        connect(surface, &SurfaceWidget::mouse_down, this, [this, module](int b, int s, double x, double y) {
            ((*views_).*module)().mouse_down(b, s, x, y);
        });
        connect(surface, &SurfaceWidget::mouse_move, this, [this, module](int b, int s, double x, double y) {
            ((*views_).*module)().mouse_move(b, s, x, y);
        });
        connect(surface, &SurfaceWidget::mouse_up, this, [this, module](int b, int s, double x, double y) {
            ((*views_).*module)().mouse_up(b, s, x, y);
        });
        connect(surface, &SurfaceWidget::key_press, this,
                [this, module](char key) { ((*views_).*module)().key_press(key); });
        connect(surface, &SurfaceWidget::wheel_turned, this, [this, module](int n, int s, double x, double y) {
            ((*views_).*module)().wheel(n, s, x, y);
        });
    };
    wire(graphView_, &MainViews::graph);
    wire(trackView_, &MainViews::track);
    // On a screen of another pixel density the surfaces start blank at the new density.
    connect(table_, &SurfaceWidget::resolution_changed, this, [this] { views_->redraw_table(); });
    connect(graphView_, &SurfaceWidget::resolution_changed, this, [this] { views_->redraw_graph(); });
    connect(trackView_, &SurfaceWidget::resolution_changed, this, [this] { views_->redraw_track(); });
    connect(graphviewhscroll_, &QScrollBar::valueChanged, this, [this] { views_->graph().scroll_changed(); });
}

StartupResult MainView::start_up(const StartupOptions& options) {
    return shell_->start_up(options);
}

QImage MainView::render_window() {
    return grab().toImage();
}

double MainView::dpi_x() const {
    // A DPI that is zero or negative falls back to 96, where 15 twips make one pixel.
    return logicalDpiX() > 0 ? logicalDpiX() : 96;
}
double MainView::dpi_y() const {
    return logicalDpiY() > 0 ? logicalDpiY() : 96;
}

// Both edges are converted separately and then subtracted, so touching rectangles share pixel
// edges after rounding. Width and height are at least 1. For example, the default table at 96 dpi
// has left 240 → 16 and right 11355 → 757, giving width 741.
QRect MainView::pixels_of(const TwipsRect& r) const {
    const int left = twips_to_pixels(r.left, dpi_x()), top = twips_to_pixels(r.top, dpi_y());
    const int right = twips_to_pixels(r.left + r.width, dpi_x()),
              bottom = twips_to_pixels(r.top + r.height, dpi_y());
    return QRect(left, top, std::max(1, right - left), std::max(1, bottom - top));
}

void MainView::place_controls() {
    table_->setGeometry(pixels_of(layout_.table));
    tableVertScroll_->setGeometry(pixels_of(layout_.tableVertScroll));
    tableHscroll_->setGeometry(pixels_of(layout_.tableHscroll));
    ProgressLabel_->setGeometry(pixels_of(layout_.ProgressLabel));
    trackView_->setGeometry(pixels_of(layout_.trackView));
    graphView_->setGeometry(pixels_of(layout_.graphView));
    graphviewhscroll_->setGeometry(pixels_of(layout_.graphviewhscroll));
}

void MainView::run_resize_handler() {
    // The function returns early if a resize arrives before MainViews exists, or if the outer
    // frame size has not changed. laid_out_size_ is updated before resize_main_view is called, so
    // a size that is too small is remembered and is not tried again until the size changes.
    if (!views_) return;
    const QSize outer = frameGeometry().size();
    if (outer == laid_out_size_) return;
    laid_out_size_ = outer;
    // The current scale windows of the map and the graph are read so that resize_main_view can
    // keep the map's centre and units per twip, and the graph's coordinate window.
    ScaleWindow map{trackView_->scale_left(), trackView_->scale_top(), trackView_->scale_width(),
                    trackView_->scale_height()};
    ScaleWindow graph{graphView_->scale_left(), graphView_->scale_top(), graphView_->scale_width(),
                      graphView_->scale_height()};
    if (!resize_main_view(layout_, pixels_to_twips(outer.width(), dpi_x()),
                          pixels_to_twips(outer.height(), dpi_y()), map, graph))
        return;
    place_controls();
    trackView_->set_scale(map.left, map.top, map.width, map.height);
    graphView_->set_scale(graph.left, graph.top, graph.width, graph.height);
    // The table is redrawn as a view-only redraw, so a resize leaves the analysis windows as they
    // are.
    redraw_table_view();
    views_->redraw_track();
    views_->redraw_graph();
}

void MainView::after_view_option(ViewRedraw redraw) {
    sync_menus();
    // The ViewRedraw returned by a View menu command names the views its option affects, and only
    // those are redrawn.
    if (redraw.track) views_->redraw_track();
    if (redraw.graph) views_->redraw_graph();
}

void MainView::show_window() {
    show();
    raise();
}

void MainView::set_caption(const std::string& caption) {
    setWindowTitle(to_qt(caption));
}

void MainView::set_geometry(const WindowGeometry& g) {
    // Stored sizes are the outer frame's, as window_geometry gives them (outer_frame.h).
    const int left = twips_to_pixels(g.left, dpi_x()), top = twips_to_pixels(g.top, dpi_y());
    outer_frame_->apply(
        QRect(left, top, twips_to_pixels(g.width, dpi_x()), twips_to_pixels(g.height, dpi_y())));
    // The resize handler runs at once after the frame is applied. It does nothing if the outer
    // size is unchanged.
    run_resize_handler();
}

WindowGeometry MainView::window_geometry() const {
    const QRect f = outer_frame_->to_store();
    // The braced list fills WindowGeometry in member order, with values given as left, width, top,
    // height.
    return {pixels_to_twips(f.left(), dpi_x()), pixels_to_twips(f.width(), dpi_x()),
            pixels_to_twips(f.top(), dpi_y()), pixels_to_twips(f.height(), dpi_y())};
}

bool MainView::is_minimised() const {
    return isMinimized();
}

void MainView::show_view_options(const ViewState& view, const KeycodeMenu& keycode_menu) {
    const ViewMenuChecks checks = view_menu_checks(view);
    menus_.MnuViewAILine->setChecked(checks.MnuViewAILine);
    menus_.MnuTrack_Widelines->setChecked(checks.MnuTrack_Widelines);
    menus_.MnuGraph_widelines->setChecked(checks.MnuGraph_widelines);
    menus_.MnuWideTrackOutline->setChecked(checks.MnuWideTrackOutline);
    menus_.MnuViewMph->setChecked(checks.MnuViewMph);
    menus_.MnuViewDistance->setChecked(checks.MnuViewDistance);
    menus_.MnuViewDelta->setChecked(checks.MnuViewDelta);
    menus_.MnuKeycodes->setChecked(checks.MnuKeycodes);
    // Most check marks come from view_menu_checks, but Fit Circuit on Load is read straight from
    // view.fit_on_load.
    menus_.MnuFitOnLoad->setChecked(view.fit_on_load);
    menus_.MnuKeycodes->setVisible(keycode_menu.keycodes_item_visible);
    menus_.MnuKeycodes->setEnabled(keycode_menu.keycodes_item_enabled);
    menus_.MnuPassword->setEnabled(keycode_menu.password_enabled);
}

void MainView::process_events() {
    QCoreApplication::processEvents();
}

void MainView::show_progress(const std::string& text) {
    ProgressLabel_->setText(to_qt(text));
    ProgressLabel_->show();
    // Raising the label puts it above the table, whose rectangle it overlaps.
    ProgressLabel_->raise();
}

void MainView::hide_progress() {
    ProgressLabel_->hide();
}

void MainView::open_hotlap_client(bool /*hotlap_mode*/) {
    // The client reads hotlap_mode from the flags (set by the command line's "-hotlap_mode") and
    // clears it when it has started the game.
    if (state_->program.flags.loading) return;
    WatcherSetup setup = make_watcher_setup(*state_, *hooks_);
    if (client_hooks_.adjust_setup) client_hooks_.adjust_setup(setup);
    // If client_hooks_ provides a watcher system, that one is used; otherwise null is passed. The
    // client lives on the stack only for the exec() call.
    FileSniffer client(std::move(setup), this, client_hooks_.system ? client_hooks_.system() : nullptr);
    if (client_hooks_.opened) client_hooks_.opened(client);
    client.exec();
}

void MainView::open_car_popup() {
    menus_.MnuCarPopup->popup(QCursor::pos());
}
void MainView::open_lap_popup() {
    // The reference-lap item is enabled only when can_be_reference accepts the car and lap the
    // popup was opened for.
    menus_.MnuRefLap->setEnabled(
        can_be_reference(state_->program.race, views_->table().popup_car(), views_->table().popup_lap()));
    menus_.MnuLapPopUp->popup(QCursor::pos());
}

void MainView::resizeEvent(QResizeEvent* event) {
    // The base class handles the event first, then the handler lays the window out for its new
    // frame size.
    QMainWindow::resizeEvent(event);
    run_resize_handler();
}

void MainView::closeEvent(QCloseEvent* event) {
    shell_->shut_down();
    // The close is always accepted, after the shell has shut down.
    event->accept();
}

void MainView::dragEnterEvent(QDragEnterEvent* event) {
    // A drag is accepted only if at least one dragged URL is a local file whose path passes
    // is_replay_or_hotlap. Otherwise the event is left unaccepted and no drop follows.
    if (!event->mimeData()->hasUrls()) return;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile() && is_replay_or_hotlap(url.toLocalFile())) {
            event->acceptProposedAction();
            return;
        }
}

void MainView::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    shell_->open_dropped_files(paths);
}

} // namespace tarvex
