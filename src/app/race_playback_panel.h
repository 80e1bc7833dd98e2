#pragma once
// The "Race Playback" panel: a small window beside MainView with the race clock's bar (play/pause,
// speed, a slider over the session, the race time, "Follow car") and the running order at the race
// time. While it is open the map draws every car at the race time over its usual picture; closed,
// the map draws exactly as before. Space plays and pauses, Shift+"[" and Shift+"]" step the race
// time by a second (on the map, the graph and the panel; the plain keys stay the graph cursor's).
// Pausing puts the graph cursor at that moment of the followed car's current lap (the leader's when
// no car is followed), so the graph and the map take over from there.

#include "views/playback/race_clock.h"
#include "views/playback/race_progress.h"

#include <QImage>
#include <QWidget>

#include <initializer_list>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTableWidget;
class QTimer;

namespace tarvex {

struct AppState;
class MainViews;
class DrawingSurface;

class RacePlaybackPanel : public QWidget {
    Q_OBJECT
public:
    // wall: seconds of wall time (a steady clock when empty; tests bring their own).
    RacePlaybackPanel(QWidget* main_window, AppState& app, MainViews& views, DrawingSurface& track_view,
                      RaceClock::WallClock wall = {});
    ~RacePlaybackPanel() override;

    // The checkable "Race Playback" item at the end of the menu opens and closes the panel.
    void add_menu_item(QMenu* menu);
    // Space and Shift+"[" / Shift+"]" typed on these widgets go to the playback while it is open.
    void watch_keys(std::initializer_list<QWidget*> widgets);

    void open_playback();
    void close_playback();
    bool is_open() const { return open_; }
    // Opens the panel paused at a race time (held inside the session).
    void show_paused_at(double time);

    void play();
    void pause();
    void toggle_play();
    void step(double seconds);
    void follow(int car); // 0: none
    int followed_car() const { return follow_car_; }
    // One frame of the timer: the clock reads the wall clock; while playing the map, the bar and the
    // order show the new race time.
    void frame();

    RaceClock& clock() { return clock_; }
    QTableWidget* order_table() const { return order_; }
    QComboBox* follow_box() const { return follow_box_; }
    QAction* menu_item() const { return menu_item_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    // Rebuilds the positions when the race data changed since; true when it did.
    bool keep_up_with_race();
    void show_time(); // bar and order at the clock's time
    void show_order();
    void redraw_map();
    bool handle_key(int key, Qt::KeyboardModifiers modifiers);

    AppState& app_;
    MainViews& views_;
    DrawingSurface& track_view_;
    RaceClock clock_;
    std::unique_ptr<RaceProgress> progress_;
    bool open_ = false;
    int follow_car_ = 0;

    QAction* menu_item_ = nullptr;
    QPushButton* play_ = nullptr;
    QComboBox* speed_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* time_ = nullptr;
    QComboBox* follow_box_ = nullptr;
    QTableWidget* order_ = nullptr;
    QTimer* timer_ = nullptr;
};

// The main window with the playback panel to its right, as one picture (the --race-time screenshot).
QImage window_with_playback(QWidget& window, RacePlaybackPanel& panel);

} // namespace tarvex
