// The desktop habits through the real window, offscreen: the mouse wheel over the table, the graph
// and the map moves the same state their own controls move, within the same limits; the zoom-in
// key; "Fit Circuit" and its option; the menus' keys; the smallest window still shows every control.
#include "app/main_view.h"
#include "app/window_fixture.h"

#include "app/replay_fixture.h"
#include "platform/qt/surface_widget.h"
#include "platform/qt_application.h"
#include "platform/scripted_dialogs.h"
#include "views/graph/graph_navigation.h"
#include "views/graph/view_window.h"
#include "views/track/map_fit.h"
#include "views/track/track_navigation.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace tarvex {
namespace {

namespace fs = std::filesystem;

class DesktopHabitsTest : public testing::WindowTest {
protected:
    void SetUp() override {
        make_folder("habits");
        fs::create_directories(dir / "tracks");
    }
    // Opens the window with extra settings lines and a replay of `cars` cars on the command line.
    void open(int cars, const std::string& settings = "") {
        write_config(settings);
        const fs::path replay = dir / "race.vcr";
        ASSERT_TRUE(testing::write_monza_replay(replay, cars));
        window = std::make_unique<MainView>(folders, &dialogs);
        ASSERT_EQ(window->start_up({(dir / "config.ini").string(), {replay.string()}, false}),
                  StartupResult::running);
        table = window->findChild<SurfaceWidget*>(QStringLiteral("table"));
        graph = window->findChild<SurfaceWidget*>(QStringLiteral("graphView"));
        track = window->findChild<SurfaceWidget*>(QStringLiteral("trackView"));
        vertical = window->findChild<QScrollBar*>(QStringLiteral("tableVertScroll"));
        horizontal = window->findChild<QScrollBar*>(QStringLiteral("tableHscroll"));
        graph_bar = window->findChild<QScrollBar*>(QStringLiteral("graphviewhscroll"));
    }
    // notches > 0: the wheel turned away from the user.
    static void wheel(QWidget* widget, QPointF at, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &event);
    }
    static void type(QWidget* widget, char key) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(key)));
        QCoreApplication::sendEvent(widget, &press);
    }
    static ViewWindow window_of(const SurfaceWidget* s) { return view_window(*s); }
    static QPointF middle(const QWidget* w) { return QPointF(w->width() / 2.0, w->height() / 2.0); }

    SurfaceWidget *table = nullptr, *graph = nullptr, *track = nullptr;
    QScrollBar *vertical = nullptr, *horizontal = nullptr, *graph_bar = nullptr;
};

TEST_F(DesktopHabitsTest, WheelOverTheTableMovesItsScrollBarsWithinTheirRange) {
    open(14);
    // The smallest window: the table is narrow, so both bars have a range.
    window->resize(1, 1);
    ASSERT_GT(vertical->maximum(), 3 * 22);
    ASSERT_GT(horizontal->maximum(), 0);
    vertical->setValue(0); // a load leaves the table scrolled to its end
    const QImage top = table->picture();

    wheel(table, middle(table), -1);
    EXPECT_EQ(vertical->value(), 3 * 22);
    EXPECT_NE(table->picture(), top) << "the bar's change event redrew the table";
    wheel(table, middle(table), 1);
    EXPECT_EQ(vertical->value(), 0);
    EXPECT_EQ(table->picture(), top);
    wheel(table, middle(table), 2);
    EXPECT_EQ(vertical->value(), 0) << "held at the top";
    wheel(table, middle(table), -1000);
    EXPECT_EQ(vertical->value(), vertical->maximum());

    // Shift+wheel: columns.
    wheel(table, middle(table), -1, Qt::ShiftModifier);
    EXPECT_EQ(horizontal->value(), std::min(3 * 40, horizontal->maximum()));
    EXPECT_EQ(vertical->value(), vertical->maximum());
    wheel(table, middle(table), 5, Qt::ShiftModifier);
    EXPECT_EQ(horizontal->value(), 0);
}

TEST_F(DesktopHabitsTest, WheelOverTheGraphScrollsThroughItsBarAndCtrlZoomsWithinTheLimits) {
    open(3);
    const ViewWindow start = window_of(graph);
    ASSERT_EQ(graph_bar->value(), 0);
    const double top = graph->scale_top(), height = graph->scale_height();

    // The wheel moves the bar; the bar's change rule moves the window's left edge.
    wheel(graph, middle(graph), -2);
    EXPECT_EQ(graph_bar->value(), 2 * graph_wheel_scroll_step);
    EXPECT_EQ(graph->scale_left(), 2 * graph_wheel_scroll_step);
    EXPECT_EQ(graph->scale_width(), start.width());
    wheel(graph, middle(graph), 1000);
    EXPECT_EQ(graph_bar->value(), graph_scroll_min);
    EXPECT_EQ(graph->scale_left(), graph_scroll_min);
    wheel(graph, middle(graph), -1000);
    EXPECT_EQ(graph_bar->value(), graph_scroll_max);
    EXPECT_EQ(graph->scale_top(), top);
    EXPECT_EQ(graph->scale_height(), height);

    // Ctrl+wheel zooms x about the pointer: what lies under it stays under it.
    graph_bar->setValue(0);
    const QPointF pointer(graph->width() * 0.25, graph->height() * 0.5);
    const double under = graph->to_logical(pointer).x();
    wheel(graph, pointer, 1, Qt::ControlModifier);
    EXPECT_NEAR(graph->scale_width(), start.width() * 0.75, 1e-9);
    EXPECT_NEAR(graph->to_logical(pointer).x(), under, 1e-9);
    EXPECT_EQ(graph->scale_height(), height);
    EXPECT_EQ(graph_bar->value(), graph_scroll_value(graph->scale_left()));

    // Never narrower than the smallest zoom box, never wider than the wheel's limit; the bar's
    // value stays within its range, as after "-".
    wheel(graph, pointer, 100, Qt::ControlModifier);
    EXPECT_NEAR(graph->scale_width(), graph_min_zoom_box, 1e-12);
    wheel(graph, pointer, -100, Qt::ControlModifier);
    EXPECT_NEAR(graph->scale_width(), graph_max_wheel_width, 1e-9);
    EXPECT_GE(graph_bar->value(), graph_scroll_min);
    EXPECT_LE(graph_bar->value(), graph_scroll_max);
}

TEST_F(DesktopHabitsTest, ZoomInKeyHalvesTheGraphAboutTheCursorAndTheMapAboutItsCentre) {
    open(3);
    window->state().view.cursor_pos = 12;
    const ViewWindow g = window_of(graph);
    type(graph, '+');
    EXPECT_NEAR(window_of(graph).width(), g.width() / 2, 1e-9);
    EXPECT_NEAR(window_of(graph).height(), g.height() / 2, 1e-9);
    EXPECT_NEAR(graph->scale_left() + graph->scale_width() / 2, 12, 1e-9);
    // "-" then grows it again by 4/3, as designed.
    type(graph, '-');
    EXPECT_NEAR(window_of(graph).width(), g.width() / 2 * 4 / 3, 1e-9);

    const ViewWindow m = window_of(track);
    type(track, '=');
    const ViewWindow half = window_of(track);
    EXPECT_NEAR(half.width(), m.width() / 2, 1e-9);
    EXPECT_NEAR(half.height(), m.height() / 2, 1e-9);
    EXPECT_NEAR(half.x_left + half.x_right, m.x_left + m.x_right, 1e-9);
    EXPECT_NEAR(half.y_bottom + half.y_top, m.y_bottom + m.y_top, 1e-9);
}

TEST_F(DesktopHabitsTest, WheelOverTheMapZoomsAboutThePointerSquareWithinLimits) {
    open(3);
    const ViewWindow start = window_of(track);
    ASSERT_NEAR(start.width(), 3000, 1e-9);
    const QPointF pointer(track->width() * 0.3, track->height() * 0.7);
    const QPointF under = track->to_logical(pointer);

    wheel(track, pointer, 1);
    const ViewWindow in = window_of(track);
    EXPECT_NEAR(in.width(), 2250, 1e-9);
    EXPECT_NEAR(in.height(), 2250, 1e-9) << "square";
    EXPECT_GT(in.y_top, in.y_bottom) << "y grows upwards";
    EXPECT_NEAR(track->to_logical(pointer).x(), under.x(), 1e-9);
    EXPECT_NEAR(track->to_logical(pointer).y(), under.y(), 1e-9);

    wheel(track, pointer, 100);
    EXPECT_NEAR(window_of(track).width(), map_min_wheel_width, 1e-9);
    EXPECT_NEAR(window_of(track).height(), map_min_wheel_width, 1e-9);
    wheel(track, pointer, -100);
    EXPECT_NEAR(window_of(track).width(), map_max_wheel_width, 1e-6);
    EXPECT_NEAR(window_of(track).height(), map_max_wheel_width, 1e-6);
}

// The road of the fixture's 200 m circle (14 m wide, so the outline lies under the cars and is drawn
// as shipped), followed by what the test adds.
std::string circle_road_outline(const std::string& more) {
    const double mx = (29.15 + 46.52) / 2, mz = (-46.12 + 27.26) / 2;
    const double dx = 46.52 - 29.15, dz = 27.26 + 46.12;
    const double len = std::sqrt(dx * dx + dz * dz);
    const double cx = mx - 200 * dx / len, cz = mz - 200 * dz / len;
    std::string text = "road\r\n";
    for (const double r : {193.0, 207.0})
        for (int i = 0; i < 120; ++i) {
            const double a = 2 * std::acos(-1.0) * i / 120, b = 2 * std::acos(-1.0) * (i + 1) / 120;
            text += std::to_string(cx + r * std::cos(a)) + "," + std::to_string(cz + r * std::sin(a)) + "," +
                    std::to_string(cx + r * std::cos(b)) + "," + std::to_string(cz + r * std::sin(b)) + "\r\n";
        }
    return text + more;
}

TEST_F(DesktopHabitsTest, FitCircuitShowsTheWholeOutlineAndTheOptionFitsEveryNewCircuit) {
    // The Monza outline, wider than the map's fixed +-1500 window.
    std::ofstream(dir / "tracks" / "monz.dat", std::ios::binary)
        << circle_road_outline("-2600,-900,2400,-700\r\n2400,-700,2300,1100\r\n-9,-9,-9,-9\r\n");
    open(3);
    EXPECT_NEAR(window_of(track).width(), 3000, 1e-9) << "the designed reset stays the default";
    QAction* fit = window->findChild<QAction*>(QStringLiteral("MnuFitCircuit"));
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->shortcut(), QKeySequence(Qt::Key_0));
    fit->trigger();
    const ViewWindow w = window_of(track);
    for (const auto& [x, z] : {std::pair{-2600, -900}, std::pair{2400, -700}, std::pair{2300, 1100}}) {
        EXPECT_GT(x, w.x_left);
        EXPECT_LT(x, w.x_right);
        EXPECT_GT(z, w.y_bottom);
        EXPECT_LT(z, w.y_top);
    }
    EXPECT_NEAR(w.width() / track->width(), w.height() / track->height(), 1e-9);
    EXPECT_NEAR(w.width(), 5000 * (1 + 2 * map_fit_margin), 1e-6);

    // The option: ticked, stored, and the next load of a new circuit fits the map.
    QAction* option = window->findChild<QAction*>(QStringLiteral("MnuFitOnLoad"));
    ASSERT_NE(option, nullptr);
    EXPECT_FALSE(option->isChecked());
    option->trigger();
    EXPECT_TRUE(option->isChecked());
    EXPECT_EQ(window->state().settings.get_setting("view_fit_on_load", ""), "True");
    window->views().reset_track_map();
    EXPECT_NEAR(window_of(track).width(), 3000, 1e-9);
    window->views().redraw_track();
    EXPECT_NEAR(window_of(track).width(), w.width(), 1e-9);
}

TEST_F(DesktopHabitsTest, FitOnLoadFromTheSettingsFitsTheFirstReplay) {
    std::ofstream(dir / "tracks" / "monz.dat", std::ios::binary)
        << circle_road_outline("-2600,-900,2400,-700\r\n-9,-9,-9,-9\r\n");
    open(3, "view_fit_on_load : True\r\n");
    EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("MnuFitOnLoad"))->isChecked());
    EXPECT_NEAR(window_of(track).width(), 5000 * (1 + 2 * map_fit_margin), 1e-6);
}

TEST_F(DesktopHabitsTest, MenusHaveMnemonicsAndTheDesktopsKeys) {
    window = std::make_unique<MainView>(folders, &dialogs);
    QStringList mnemonics;
    for (QAction* a : window->menuBar()->actions()) {
        if (!a->isVisible()) continue;
        const QKeySequence key = QKeySequence::mnemonic(a->text());
        EXPECT_FALSE(key.isEmpty()) << a->text().toStdString();
        EXPECT_FALSE(mnemonics.contains(key.toString())) << "two menus on " << key.toString().toStdString();
        mnemonics << key.toString();
    }
    EXPECT_EQ(mnemonics.size(), 4);
    const auto shortcut = [&](const char* name) {
        return window->findChild<QAction*>(QString::fromLatin1(name))->shortcut();
    };
    EXPECT_EQ(shortcut("MnuReplay"), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(shortcut("MnuExit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(shortcut("MnuAbout"), QKeySequence(Qt::Key_F1));
}

TEST_F(DesktopHabitsTest, TheSmallestWindowStillLaysOutAndShowsEveryControl) {
    open(3);
    window->resize(1, 1);
    EXPECT_EQ(window->size(), window->minimum_window_size());
    const MainLayout laid_out = window->layout_twips();
    // One pixel wider: the resize handler still lays the window out (nothing is left frozen).
    window->resize(window->width() + 30, window->height() + 30);
    EXPECT_GT(window->layout_twips().table.width, laid_out.table.width);
    window->resize(1, 1);
    const QRect client = window->centralWidget()->rect();
    for (const char* name : {"table", "tableVertScroll", "tableHscroll", "trackView", "graphView", "graphviewhscroll"}) {
        const QWidget* control = window->findChild<QWidget*>(QString::fromLatin1(name));
        const QRect at = control->geometry();
        EXPECT_TRUE(client.contains(at)) << name << " lies outside the window";
        EXPECT_GE(std::min(at.width(), at.height()), 12) << name;
    }
    // The views keep their shape: the map square, the graph at least a third of the width.
    EXPECT_EQ(track->width(), track->height());
    EXPECT_GT(graph->width(), window->width() / 3);
}

} // namespace
} // namespace tarvex
