/*
 * Provides the Race Playback tool window: a play button, a speed choice, a time slider, a
 * follow-car choice and a running-order table, all driven by a RaceClock over the span of the
 * loaded race. While the panel is open, it installs a map overlay in the view state, so every
 * track redraw also draws the cars at the clock's time; closing the panel removes the overlay.
 * keep_up_with_race rebuilds the RaceProgress, the slider range and the follow list whenever the
 * race data no longer matches. A timer ticks once per screen refresh while playing, and pausing
 * moves the graph cursor to that moment.
 */
#include "app/race_playback_panel.h"

#include "app/app_state.h"
#include "app/main_views.h"
#include "platform/ansi_text.h"
#include "platform/qt/qt_text.h"
#include "replay/car_name.h"
#include "views/playback/playback_cars.h"
#include "views/playback/playback_text.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tarvex {

namespace {

// The slider counts tenths of a second from the start of the session.
constexpr double slider_steps_per_second = 10;

double steady_seconds() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// One frame per refresh of the screen (60 Hz when the screen does not say).
int frame_interval_ms() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double rate = screen && screen->refreshRate() >= 1 ? screen->refreshRate() : 60;
    // A refresh rate below 1 is treated as unknown. Example: 60 Hz gives lround(16.67) = 17 ms and
    // 144 Hz gives 7 ms; max keeps at least 1 ms for rates above 2000 Hz, where the rounding would
    // give 0.
    return std::max(1, static_cast<int>(std::lround(1000 / rate)));
}

// column_count comes last, so its value is the number of columns (6).
enum Column { col_position, col_number, col_driver, col_laps, col_gap, col_interval, column_count };

void set_cell(QTableWidget* table, int row, int column, const QString& text, int car) {
    QTableWidgetItem* item = table->item(row, column);
    // Each cell's item is created once and reused on later refreshes; only its text and its car
    // change after that.
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (column != col_driver) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, column, item);
    }
    // Setting text that has not changed is skipped, so a frame that changes nothing sends no item
    // change notifications.
    if (item->text() != text) item->setText(text);
    // Every cell of a row carries the car slot, so a click anywhere in the row can follow that
    // car.
    item->setData(Qt::UserRole, car);
}

} // namespace

RacePlaybackPanel::RacePlaybackPanel(QWidget* main_window, AppState& app, MainViews& views,
                                     DrawingSurface& track_view, RaceClock::WallClock wall)
    : QWidget(main_window, Qt::Tool), app_(app), views_(views), track_view_(track_view),
      clock_(wall ? std::move(wall) : RaceClock::WallClock(steady_seconds)) {
    setObjectName(QStringLiteral("RacePlayback"));
    setWindowTitle(QStringLiteral("Race Playback"));
    build();
}

// The main window's state is gone by the time Qt deletes this child window: nothing to undo here.
RacePlaybackPanel::~RacePlaybackPanel() = default;

void RacePlaybackPanel::build() {
    play_ = new QPushButton(QStringLiteral("Play"), this);
    play_->setObjectName(QStringLiteral("PlaybackPlay"));
    play_->setToolTip(QStringLiteral("Play or pause (Space)"));
    speed_ = new QComboBox(this);
    speed_->setObjectName(QStringLiteral("PlaybackSpeed"));
    for (const int speed : playback_speeds)
        speed_->addItem(QStringLiteral("x%1").arg(speed), speed);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("PlaybackSlider"));
    slider_->setToolTip(QStringLiteral("Race time (Shift+[ and Shift+] step by one second)"));
    time_ = new QLabel(this);
    time_->setObjectName(QStringLiteral("PlaybackTime"));
    // The minimum width is set from a sample text, so the label keeps its width as the digits of
    // the time change.
    time_->setMinimumWidth(time_->fontMetrics().horizontalAdvance(QStringLiteral("Race time 0:00:00.0")));
    follow_box_ = new QComboBox(this);
    follow_box_->setObjectName(QStringLiteral("PlaybackFollow"));
    follow_box_->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    order_ = new QTableWidget(0, column_count, this);
    order_->setObjectName(QStringLiteral("RunningOrder"));
    order_->setHorizontalHeaderLabels({QStringLiteral("Pos"), QStringLiteral("No."), QStringLiteral("Driver"),
                                       QStringLiteral("Laps"), QStringLiteral("Gap"), QStringLiteral("Interval")});
    order_->verticalHeader()->hide();
    order_->verticalHeader()->setDefaultSectionSize(order_->fontMetrics().height() + 4);
    order_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The driver column takes the width that is left over, while the other columns fit their
    // contents.
    order_->horizontalHeader()->setSectionResizeMode(col_driver, QHeaderView::Stretch);
    order_->setSelectionBehavior(QAbstractItemView::SelectRows);
    order_->setSelectionMode(QAbstractItemView::SingleSelection);
    order_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    order_->setToolTip(QStringLiteral("Click a car to follow it"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(play_);
    bar->addWidget(speed_);
    bar->addWidget(time_, 1);
    auto* follow_row = new QHBoxLayout;
    follow_row->addWidget(new QLabel(QStringLiteral("Follow car"), this));
    follow_row->addWidget(follow_box_, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(bar);
    column->addWidget(slider_);
    column->addLayout(follow_row);
    column->addWidget(order_, 1);
    resize(420, 520);
    // Space and Shift+[ / ] work whichever control of the panel has the focus.
    watch_keys({play_, speed_, slider_, follow_box_, order_});

    timer_ = new QTimer(this);
    // A precise timer keeps millisecond accuracy, so frames come at the screen's pace.
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(frame_interval_ms());
    connect(timer_, &QTimer::timeout, this, &RacePlaybackPanel::frame);
    connect(play_, &QPushButton::clicked, this, &RacePlaybackPanel::toggle_play);
    // activated fires only when the user makes a choice, not on setCurrentIndex, so the panel's
    // own updates in show_time do not come back here.
    connect(speed_, &QComboBox::activated, this, [this](int index) {
        clock_.set_speed(speed_->itemData(index).toInt());
    });
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        // Example: a slider value of 125 seeks to first() + 12.5 s. show_time sets the value under
        // a QSignalBlocker, so only the user's moves reach this handler.
        clock_.seek(clock_.first() + value / slider_steps_per_second);
        redraw_map();
        show_time();
    });
    connect(follow_box_, &QComboBox::activated, this,
            [this](int index) { follow(follow_box_->itemData(index).toInt()); });
    connect(order_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // The row's car comes from the UserRole data that set_cell stores in every cell.
        if (const QTableWidgetItem* item = order_->item(row, column)) follow(item->data(Qt::UserRole).toInt());
    });
}

void RacePlaybackPanel::add_menu_item(QMenu* menu) {
    menu->addSeparator();
    menu_item_ = menu->addAction(QStringLiteral("Race Playback"));
    menu_item_->setObjectName(QStringLiteral("MnuRacePlayback"));
    menu_item_->setCheckable(true);
    connect(menu_item_, &QAction::triggered, this,
            [this](bool checked) { checked ? open_playback() : close_playback(); });
}

void RacePlaybackPanel::watch_keys(std::initializer_list<QWidget*> widgets) {
    for (QWidget* widget : widgets) widget->installEventFilter(this);
}

bool RacePlaybackPanel::keep_up_with_race() {
    const RaceData& race = app_.program.race;
    // Returns false while the existing progress still matches the race. Otherwise everything
    // derived from the race is rebuilt, and the true result tells frame that the display must
    // catch up even while paused.
    if (progress_ && progress_->matches(race)) return false;
    progress_ = std::make_unique<RaceProgress>(race);
    clock_.set_span(progress_->first_time(), progress_->last_time());
    // setRange can clamp the value and emit valueChanged; the blocker stops that from seeking the
    // clock.
    const QSignalBlocker block(slider_);
    slider_->setRange(0, static_cast<int>(std::lround(
                             std::min(1e8, (clock_.last() - clock_.first()) * slider_steps_per_second))));
    follow_box_->clear();
    follow_box_->addItem(QStringLiteral("none"), 0);
    // The combo index equals the car slot: index 0 is "none", followed by slots 1 up to num_cars,
    // limited to max_cars. setCurrentIndex(follow_car_) depends on this.
    for (int car = 1; car <= std::min(race.num_cars, max_cars); ++car) {
        const CarNameParts name = split_car_name(race.car_name[static_cast<std::size_t>(car)]);
        follow_box_->addItem(to_qt("#" + playback_race_number(race, car) + " " + name.driver), car);
    }
    // A followed car beyond the new field falls back to none, so the index set below exists.
    if (follow_car_ > race.num_cars) follow_car_ = 0;
    follow_box_->setCurrentIndex(follow_car_);
    order_->setRowCount(0);
    show_time(); // also when a load's redraw found the change, before the next frame
    return true;
}

// All set-up is guarded by open_, so calling this again only checks the menu item, refreshes the
// time and raises the window.
void RacePlaybackPanel::open_playback() {
    if (!open_) {
        open_ = true;
        keep_up_with_race();
        // The overlay captures this panel; close_playback sets it back to nullptr. During a load
        // it draws nothing, because the race data is only half filled.
        app_.view.map_overlay = [this](DrawingSurface& map) {
            if (app_.program.flags.loading) return;
            keep_up_with_race();
            draw_playback_cars(map, app_.program.race, *progress_, clock_.time());
        };
        if (!isVisible()) {
            // Beside the main window's right edge the first time; where the user left it afterwards.
            if (QWidget* main = parentWidget(); main && pos().isNull()) {
                QPoint at = main->frameGeometry().topRight() + QPoint(8, 0);
                if (const QScreen* screen = main->screen()) {
                    // Kept on the screen: over the main window's right part when there is no room.
                    const QRect room = screen->availableGeometry();
                    // Example: with the room's right edge at 1919, a panel 430 wide and at.x at
                    // 1800, x becomes max(left, min(1800, 1489)) = 1489, so the panel overlaps the
                    // main window.
                    at.setX(std::max(room.left(), std::min(at.x(), room.right() - frameGeometry().width())));
                    at.setY(std::max(room.top(), std::min(at.y(), room.bottom() - frameGeometry().height())));
                }
                move(at);
            }
        }
        if (clock_.playing()) timer_->start();
        redraw_map();
    }
    // The menu item is checked here as well, because the panel can also be opened without the
    // menu, as show_paused_at does.
    if (menu_item_) menu_item_->setChecked(true);
    show_time();
    show();
    raise();
}

void RacePlaybackPanel::close_playback() {
    if (open_) {
        // The clock is paused on close, so a reopened panel starts paused.
        clock_.pause();
        open_ = false;
        timer_->stop();
        // The overlay is removed before the redraw, so the redraw clears the cars from the map.
        app_.view.map_overlay = nullptr;
        redraw_map();
    }
    if (menu_item_) menu_item_->setChecked(false);
    hide();
}

void RacePlaybackPanel::show_paused_at(double time) {
    // open_playback runs first so that pause() below passes its open_ check.
    open_playback();
    clock_.pause();
    clock_.seek(time);
    pause(); // the graph cursor goes to that moment, as after any pause
}

// While the panel is closed, nothing starts the clock.
void RacePlaybackPanel::play() {
    if (!open_) return;
    keep_up_with_race();
    clock_.play();
    timer_->start(); // frames run only while the race moves: a data change redraws the map anyway
    show_time();
}

void RacePlaybackPanel::pause() {
    if (!open_) return;
    clock_.pause();
    timer_->stop();
    keep_up_with_race();
    // The graph cursor goes to this moment of the followed car's (else the leader's) current lap;
    // centring on it redraws the map and the graph.
    const RaceData& race = app_.program.race;
    int car = follow_car_;
    if (car == 0) {
        // With no followed car, the leader at the clock's time is used; if the order is empty, car
        // stays 0.
        const auto order = progress_->running_order(clock_.time());
        if (!order.empty()) car = order.front().car.car;
    }
    const auto cursor = cursor_in_current_lap(race, car, clock_.time(), app_.view.graph_vs_distance);
    // Without a cursor there is no centring redraw, so the map is redrawn directly.
    if (cursor)
        views_.graph().set_cursor(*cursor);
    else
        redraw_map();
    show_time();
}

void RacePlaybackPanel::toggle_play() {
    clock_.playing() ? pause() : play();
}

void RacePlaybackPanel::step(double seconds) {
    if (!open_) return;
    clock_.step(seconds);
    redraw_map();
    show_time();
}

void RacePlaybackPanel::follow(int car) {
    keep_up_with_race();
    // Any slot outside 1..num_cars, including the 0 of "none", means nobody is followed.
    follow_car_ = car >= 1 && car <= app_.program.race.num_cars ? car : 0;
    const QSignalBlocker block(follow_box_);
    follow_box_->setCurrentIndex(follow_car_);
    // The map is redrawn only while the panel is open and a car is followed; show_order then moves
    // the row selection to that car.
    if (open_ && follow_car_ > 0) redraw_map();
    show_order();
}

void RacePlaybackPanel::frame() {
    // While a replay is being read the race data is half filled: the next frame after it catches up.
    if (!open_ || app_.program.flags.loading) return;
    const bool changed = keep_up_with_race();
    // A paused clock with unchanged data needs no frame; a change of race while paused still
    // refreshes the display once.
    if (!clock_.playing() && !changed) return;
    // This is read before update(), so a clock that stops during the update is caught below and
    // finished by pause().
    const bool was_playing = clock_.playing();
    clock_.update();
    redraw_map();
    show_time();
    if (was_playing && !clock_.playing()) pause(); // the end of the session
}

void RacePlaybackPanel::redraw_map() {
    // The map follows a car only while playing and only while that car is running; a car in any
    // other state leaves the view where it is.
    if (open_ && clock_.playing() && follow_car_ > 0 && progress_) {
        const CarAtTime at = progress_->car_at(follow_car_, clock_.time());
        if (at.state == CarState::running) centre_map_on(track_view_, at.x, at.z);
    }
    views_.redraw_track();
}

void RacePlaybackPanel::show_time() {
    play_->setText(clock_.playing() ? QStringLiteral("Pause") : QStringLiteral("Play"));
    {
        const QSignalBlocker block(speed_);
        // findData maps the clock's speed back to its item; a speed that is not in the list gives
        // -1, which leaves no item selected.
        speed_->setCurrentIndex(speed_->findData(clock_.speed()));
    }
    {
        const QSignalBlocker block(slider_);
        // Example: a time of first() + 83.46 s gives the slider value lround(834.6) = 835.
        slider_->setValue(static_cast<int>(std::lround((clock_.time() - clock_.first()) * slider_steps_per_second)));
    }
    time_->setText(to_qt("Race time " + race_time_text(clock_.time())));
    show_order();
}

void RacePlaybackPanel::show_order() {
    if (!progress_) return;
    const RaceData& race = app_.program.race;
    const std::vector<OrderEntry> order = progress_->running_order(clock_.time());
    // The table is sized to the order, and each entry is written to the row at position - 1.
    order_->setRowCount(static_cast<int>(order.size()));
    for (const OrderEntry& e : order) {
        const int row = e.position - 1, car = e.car.car;
        const CarNameParts name = split_car_name(race.car_name[static_cast<std::size_t>(car)]);
        const std::string gap = e.car.state == CarState::running ? gap_text(e.gap) : state_text(e.car.state);
        set_cell(order_, row, col_position, QString::number(e.position), car);
        set_cell(order_, row, col_number, to_qt(playback_race_number(race, car)), car);
        set_cell(order_, row, col_driver, to_qt(name.driver), car);
        set_cell(order_, row, col_laps, QString::number(e.car.laps), car);
        set_cell(order_, row, col_gap, to_qt(gap), car);
        set_cell(order_, row, col_interval, to_qt(e.car.state == CarState::out ? "" : gap_text(e.interval)), car);
        // The followed car's row stays marked as the order changes.
        if (car == follow_car_ && order_->currentRow() != row) order_->selectRow(row);
    }
    // With nobody followed, the selection left by an earlier follow or by a click is cleared.
    if (follow_car_ == 0) order_->clearSelection();
}

// Returns true when the panel used the key, so the event filter can stop the event there.
bool RacePlaybackPanel::handle_key(int key, Qt::KeyboardModifiers modifiers) {
    if (!open_) return false;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (key == Qt::Key_Space) {
        toggle_play();
        return true;
    }
    // Shift+"[" arrives as "{" on most layouts.
    if (key == Qt::Key_BraceLeft || (shift && key == Qt::Key_BracketLeft)) {
        step(-1);
        return true;
    }
    if (key == Qt::Key_BraceRight || (shift && key == Qt::Key_BracketRight)) {
        step(1);
        return true;
    }
    return false;
}

bool RacePlaybackPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key the panel uses is consumed here, so the focused control does not act on it as
        // well.
        if (handle_key(key->key(), key->modifiers())) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RacePlaybackPanel::keyPressEvent(QKeyEvent* event) {
    if (!handle_key(event->key(), event->modifiers())) QWidget::keyPressEvent(event);
}

void RacePlaybackPanel::closeEvent(QCloseEvent* event) {
    // Closing with the window's close button also goes through close_playback, so the overlay is
    // removed and the menu item is unchecked.
    close_playback();
    event->accept();
}

QImage window_with_playback(QWidget& window, RacePlaybackPanel& panel) {
    const QImage main = window.grab().toImage();
    panel.ensurePolished();
    // Polishing the panel and activating its layout first means grab() sees the panel laid out at
    // its final size.
    if (panel.layout()) panel.layout()->activate();
    const QImage side = panel.grab().toImage();
    const qreal ratio = main.devicePixelRatio();
    const QSize size(main.width() + side.width(), std::max(main.height(), side.height()));
    QImage both(size, QImage::Format_ARGB32_Premultiplied);
    both.setDevicePixelRatio(ratio);
    // The window colour fills the part below the shorter of the two images that neither image
    // covers.
    both.fill(window.palette().color(QPalette::Window));
    QPainter painter(&both);
    painter.drawImage(QPointF(0, 0), main);
    // The painter works in logical units on an image with a pixel ratio. Example: with a ratio of
    // 2 and a grab 1600 pixels wide, the panel is drawn at x 800, which is pixel 1600.
    painter.drawImage(QPointF(main.width() / ratio, 0), side);
    return both;
}

} // namespace tarvex
