// The Race Playback panel in the real window, offscreen: the cars on the map where the samples say,
// the clock driven by a wall clock the test moves, the keys, following a car, the graph cursor on
// pause, and the map unchanged once the panel is closed.
#include "app/command_line.h"
#include "app/window_fixture.h"
#include "app/main_view.h"
#include "app/race_playback_panel.h"
#include "app/replay_fixture.h"
#include "platform/qt/surface_widget.h"
#include "platform/qt_application.h"
#include "platform/scripted_dialogs.h"
#include "views/graph/view_window.h"
#include "views/playback/race_progress.h"

#include <QAction>
#include <QMenu>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QSlider>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <optional>
#include <fstream>

namespace tarvex {
namespace {

namespace fs = std::filesystem;

class RacePlaybackTest : public testing::WindowTest {
protected:
    void SetUp() override {
        make_folder("playback");
        write_config();
        ASSERT_TRUE(testing::write_monza_replay(dir / "four.vcr", 4, 3));
        window = std::make_unique<MainView>(folders, &dialogs);
        window->start_up({(dir / "config.ini").string(), {(dir / "four.vcr").string()}, true});
        track = window->findChild<SurfaceWidget*>(QStringLiteral("trackView"));
        ASSERT_NE(track, nullptr);
        ASSERT_EQ(window->state().program.race.num_cars, 4);
    }
    // A panel of the test's own over the window's state, with a wall clock the test moves.
    std::unique_ptr<RacePlaybackPanel> panel_with_wall_clock() {
        return std::make_unique<RacePlaybackPanel>(window.get(), window->state(), window->views(), *track,
                                                   [this] { return wall; });
    }
    void key(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(target, &press);
    }

    SurfaceWidget* track = nullptr;
    double wall = 500;
};

// The colour of the window's map at a world position.
QRgb map_pixel(SurfaceWidget* track, double x, double z) {
    const QPointF p = track->to_pixels(x, z);
    return track->picture().pixel(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))) &
           0xFFFFFF;
}

TEST_F(RacePlaybackTest, RaceTimeDrawsEveryCarWhereItsSamplesSay) {
    const RaceData& race = window->state().program.race;
    window->render_window(); // lays the window out as a screenshot does
    const QImage closed = track->picture();
    // A close view, so that the dots lie apart: 600 m across the circle.
    set_view_window(*track, -300, 300, -300, 300);
    RacePlaybackPanel& playback = window->race_playback();
    playback.show_paused_at(150);
    EXPECT_TRUE(playback.menu_item()->isChecked());
    const RaceProgress progress(race);
    // The fastest laps took red, green, RGB(70,70,255) and yellow.
    const QRgb colours[] = {0xFF0000, 0x00FF00, 0x4646FF, 0xFFFF00};
    for (int car = 1; car <= 4; ++car) {
        SCOPED_TRACE(car);
        const CarAtTime at = progress.car_at(car, 150);
        ASSERT_EQ(at.state, CarState::running);
        EXPECT_EQ(map_pixel(track, at.x, at.z), colours[car - 1]);
    }
    // The running order beside it, and the same picture in the --race-time screenshot.
    QTableWidget* order = playback.order_table();
    ASSERT_EQ(order->rowCount(), 4);
    EXPECT_EQ(order->item(0, 2)->text(), QStringLiteral("Driver 1"));
    EXPECT_NEAR(order->item(1, 4)->text().toDouble(), 150.0 / 60, 0.01); // "+2.500": 150 s x 1 / 60
    const QImage shot = window_with_playback(*window, playback);
    EXPECT_GT(shot.width(), window->width());
    const CarAtTime first = progress.car_at(1, 150);
    const QPoint in_window = track->mapTo(window.get(), track->to_pixels(first.x, first.z).toPoint());
    EXPECT_EQ(shot.pixel(in_window) & 0xFFFFFF, 0xFF0000u);

    // Closed, the map draws as it did before the panel opened.
    playback.close_playback();
    EXPECT_FALSE(playback.menu_item()->isChecked());
    EXPECT_FALSE(window->state().view.map_overlay);
    set_view_window(*track, -1500, 1500, -1500, 1500);
    window->state().view.cursor_pos = -999;
    window->views().redraw_track();
    const QImage reopened = track->picture();
    ASSERT_EQ(reopened.size(), closed.size());
    int differing = 0;
    for (int y = 0; y < closed.height(); ++y)
        for (int x = 0; x < closed.width(); ++x) differing += reopened.pixel(x, y) != closed.pixel(x, y);
    EXPECT_EQ(differing, 0);
    if (differing) {
        closed.save(QString::fromStdString((fs::temp_directory_path() / "closed.png").string()));
        reopened.save(QString::fromStdString((fs::temp_directory_path() / "reopened.png").string()));
    }
}

TEST_F(RacePlaybackTest, OpensFromTheViewMenuAfterItsDesignedItems) {
    QMenu* view = window->findChild<QMenu*>(QStringLiteral("MnuView"));
    ASSERT_NE(view, nullptr);
    const QList<QAction*> items = view->actions();
    ASSERT_GT(items.size(), 8);
    EXPECT_EQ(items[6]->objectName(), QStringLiteral("MnuViewDistance"));
    EXPECT_TRUE(items[7]->isSeparator());
    const auto found = std::find_if(items.begin(), items.end(),
                                    [](QAction* a) { return a->text() == QStringLiteral("Race Playback"); });
    ASSERT_NE(found, items.end());
    EXPECT_GT(found - items.begin(), 7);
    QAction* item = window->race_playback().menu_item();
    ASSERT_EQ(item, *found);
    EXPECT_FALSE(window->race_playback().is_open());
    item->trigger();
    EXPECT_TRUE(window->race_playback().is_open());
    EXPECT_TRUE(window->state().view.map_overlay);
    item->trigger();
    EXPECT_FALSE(window->race_playback().is_open());
    EXPECT_FALSE(window->race_playback().isVisible());
}

TEST_F(RacePlaybackTest, ClockRunsByWallTimeAndPausingSetsTheCursor) {
    auto panel = panel_with_wall_clock();
    panel->open_playback();
    panel->clock().seek(20);
    panel->clock().set_speed(16);
    panel->play();
    wall += 2; // 32 s of race
    panel->frame();
    EXPECT_DOUBLE_EQ(panel->clock().time(), 52);
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("PlaybackTime"))->text(), QStringLiteral("Race time 0:52.0"));
    EXPECT_EQ(panel->findChild<QSlider*>(QStringLiteral("PlaybackSlider"))->value(), 520);

    // Following car 3 keeps it in the middle of the map while playing.
    panel->follow(3);
    wall += 1;
    panel->frame();
    const RaceProgress progress(window->state().program.race);
    const CarAtTime at = progress.car_at(3, 68);
    const ViewWindow w = view_window(*track);
    EXPECT_NEAR((w.x_left + w.x_right) / 2, at.x, 1e-6);
    EXPECT_NEAR((w.y_bottom + w.y_top) / 2, at.z, 1e-6);

    // Pausing puts the graph cursor at that moment of car 3's lap (it began at its first crossing).
    panel->pause();
    const RaceData& race = window->state().program.race;
    ASSERT_GE(race.num_laps[3], 1);
    EXPECT_NEAR(window->state().view.cursor_pos, 68 - race.lap_end_time[3][1], 1e-9);
    wall += 10;
    panel->frame();
    EXPECT_DOUBLE_EQ(panel->clock().time(), 68);
}

TEST_F(RacePlaybackTest, ClickingACarInTheOrderFollowsIt) {
    auto panel = panel_with_wall_clock();
    panel->show_paused_at(100);
    QTableWidget* order = panel->order_table();
    ASSERT_EQ(order->rowCount(), 4);
    emit order->cellClicked(2, 2); // third place: car 3
    EXPECT_EQ(panel->followed_car(), 3);
    EXPECT_EQ(panel->follow_box()->currentData().toInt(), 3);
}

TEST_F(RacePlaybackTest, KeysOnTheMapPlayPauseAndStep) {
    RacePlaybackPanel& playback = window->race_playback();
    // Closed: Space and the bracket keys keep their old meaning (Space does nothing, "[" steps the
    // cursor).
    key(track, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_FALSE(playback.clock().playing());
    playback.show_paused_at(100);
    key(track, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_TRUE(playback.clock().playing());
    key(track, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_FALSE(playback.clock().playing());
    const double paused = playback.clock().time();
    key(track, Qt::Key_BraceRight, Qt::ShiftModifier, QStringLiteral("}"));
    EXPECT_NEAR(playback.clock().time(), paused + 1, 1e-9);
    key(track, Qt::Key_BracketLeft, Qt::ShiftModifier, QStringLiteral("["));
    key(track, Qt::Key_BraceLeft, Qt::ShiftModifier, QStringLiteral("{"));
    EXPECT_NEAR(playback.clock().time(), paused - 1, 1e-9);
    // The plain key is still the graph cursor's.
    const double cursor = window->state().view.cursor_pos;
    key(track, Qt::Key_BracketRight, Qt::NoModifier, QStringLiteral("]"));
    EXPECT_NEAR(window->state().view.cursor_pos, cursor + 0.25, 1e-9);
    EXPECT_NEAR(playback.clock().time(), paused - 1, 1e-9);
}

TEST_F(RacePlaybackTest, ANewLoadRebuildsThePositions) {
    RacePlaybackPanel& playback = window->race_playback();
    playback.show_paused_at(100);
    ASSERT_TRUE(testing::write_monza_replay(dir / "six.vcr", 6, 2));
    window->shell().open_dropped_files({(dir / "six.vcr").string()});
    ASSERT_EQ(window->state().program.race.num_cars, 10); // same circuit: appended
    playback.frame();
    EXPECT_EQ(playback.order_table()->rowCount(), 10);
    EXPECT_EQ(playback.follow_box()->count(), 11); // "none" and ten cars
}

TEST(RaceTimeOption, TakesSecondsWithAPointUnderEveryLocale) {
    struct Case {
        std::vector<std::string> args;
        std::optional<double> race_time;
        bool error;
    };
    const Case cases[] = {
        {{"--race-time", "600", "r.vcr"}, 600, false},
        {{"--screenshot", "a.png", "--race-time", "95.25", "r.vcr"}, 95.25, false},
        {{"--race-time", "-3", "r.vcr"}, -3, false},
        {{"--race-time", "1,5", "r.vcr"}, std::nullopt, true},
        {{"--race-time", "abc"}, std::nullopt, true},
        {{"--race-time", "inf"}, std::nullopt, true},
        {{"--race-time"}, std::nullopt, true},
        {{"r.vcr"}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ProgramOptions options = parse_program_options(c.args);
        EXPECT_EQ(options.race_time, c.race_time);
        EXPECT_EQ(!options.error.empty(), c.error) << options.error;
    }
}

TEST_F(RacePlaybackTest, TheProgramsScreenshotShowsThePanelBesideTheWindow) {
    const fs::path program = TARVEX_PROGRAM;
    const auto shoot = [&](const QStringList& extra, const fs::path& png) {
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args{QStringLiteral("--screenshot"), QString::fromStdString(png.string())};
        args << extra << QString::fromStdString((dir / "four.vcr").string());
        run.start(QString::fromStdString(program.string()), args);
        EXPECT_TRUE(run.waitForFinished(60000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
        return QImage(QString::fromStdString(png.string()));
    };
    const QImage plain = shoot({}, dir / "plain.png");
    const QImage race = shoot({QStringLiteral("--race-time"), QStringLiteral("200")}, dir / "race.png");
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(race.isNull());
    EXPECT_GT(race.width(), plain.width() + 200); // the panel to the right
    // The map (left half of the window's picture) holds the dots: filled discs of the lap colours
    // three pixels across at least, which one-pixel lap lines never make (the cars lie apart at 200 s).
    const auto discs = [](const QImage& picture, int right) {
        int found = 0;
        for (const QRgb colour : {0xFF0000u, 0x00FF00u, 0x4646FFu, 0xFFFF00u}) {
            bool disc = false;
            for (int y = 220; y + 2 < picture.height() && !disc; ++y)
                for (int x = 2; x + 2 < right && !disc; ++x) {
                    disc = true;
                    for (int dy = -1; dy <= 1 && disc; ++dy)
                        for (int dx = -1; dx <= 1 && disc; ++dx)
                            disc = (picture.pixel(x + dx, y + dy) & 0xFFFFFF) == colour;
                }
            found += disc;
        }
        return found;
    };
    EXPECT_EQ(discs(race, plain.width() / 2), 4);
    EXPECT_EQ(discs(plain, plain.width() / 2), 0);
}

} // namespace
} // namespace tarvex
