// The lap analysis in the real window, offscreen: "Lap Details..." follows the table, the lap
// chart selects laps, "Delta Time" adds its panel and is stored, the reference lap moves the delta,
// and "Save Picture..." / "Export Telemetry..." write their files.
#include "app/analysis_windows.h"
#include "app/window_fixture.h"
#include "support/temp_dir.h"
#include "app/main_view.h"

#include "app/replay_fixture.h"
#include "exchange/telemetry_csv.h"
#include "platform/qt/surface_widget.h"
#include "platform/qt_application.h"
#include "platform/scripted_dialogs.h"
#include "views/table/timing_table.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tarvex {
namespace {

namespace fs = std::filesystem;

class AnalysisWindowsTest : public testing::WindowTest {
protected:
    // The replay has three cars of four laps. start_up must report running before anything else is
    // touched, and the resize gives the table and graph a known size before tests click on them or
    // read their pictures.
    void SetUp() override {
        make_folder("analysis");
        write_config();
        const fs::path replay = dir / "r.vcr";
        ASSERT_TRUE(testing::write_monza_replay(replay, 3, 4));
        window = std::make_unique<MainView>(folders, &dialogs);
        ASSERT_EQ(window->start_up({(dir / "config.ini").string(), {replay.string()}, false}),
                  StartupResult::running);
        window->resize(900, 700);
    }
    // value(0) yields nullptr when no action has this object name.
    QAction* action(const char* name) { return window->findChildren<QAction*>(QString::fromLatin1(name)).value(0); }
    const RaceData& race() { return window->state().program.race; }
    // Finds the hot region with this key in the views' region list and returns its centre as a
    // table widget point. Only x is converted, from scale units to pixels by (x - scale_left) *
    // pixel_width / scale_width, while y is passed on unchanged. Example: left 100 and right 300
    // give x = 200, and with scale_left 0, scale_width 1000 and pixel_width 500 that is pixel 100.
    // When no region has the key, the test is marked failed and the point (0, 0) is returned.
    QPointF table_point(const std::string& key) {
        auto* table = window->findChild<SurfaceWidget*>(QStringLiteral("table"));
        for (const HotRegion& r : window->views().regions().regions())
            if (r.key == key) {
                const double x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
                return QPointF((x - table->scale_left()) * table->pixel_width() / table->scale_width(), y);
            }
        ADD_FAILURE() << "no region " << key;
        return {};
    }
    // Right click on a lap cell, as the lap popup's commands need.
    void popup_on(int car, int lap) {
        click(window->findChild<SurfaceWidget*>(QStringLiteral("table")), Qt::RightButton,
              table_point(lap_key(car, lap)));
        // The menu is hidden at once. The tests then trigger its actions directly, and those act
        // on the lap the right click chose.
        window->findChild<QMenu*>(QStringLiteral("MnuLapPopUp"))->hide();
    }
};

TEST_F(AnalysisWindowsTest, LapDetailsOpensFromThePopupAndFollowsTheTable) {
    ASSERT_EQ(race().num_cars, 3);
    EXPECT_TRUE(window->state().sector_lines.placed) << "placed when the circuit's first data arrived";
    // Car 2, lap 3 is chosen through the popup before the details window opens, so the window
    // shows that lap.
    popup_on(2, 3);
    action("MnuLapInfo")->trigger();
    LapDetailsDialog* details = window->analysis().details_window();
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->isVisible());
    EXPECT_NE(details->text().find("Driver 2"), std::string::npos) << details->text();
    EXPECT_NE(details->text().find("Lap 3: "), std::string::npos) << details->text();
    EXPECT_NE(details->text().find("Sector 3: "), std::string::npos);

    // A plain left click on another lap cell, with the details window already open, switches it to
    // car 3's lap 2.
    click(window->findChild<SurfaceWidget*>(QStringLiteral("table")), Qt::LeftButton, table_point(lap_key(3, 2)));
    EXPECT_NE(details->text().find("Driver 3"), std::string::npos) << details->text();
    EXPECT_NE(details->text().find("Lap 2: "), std::string::npos);

    // Removing the car leaves the window with nothing to show, never a stale or invalid lap.
    click(window->findChild<SurfaceWidget*>(QStringLiteral("table")), Qt::RightButton,
          table_point(car_key(3, "Driver 3", "Team 3")));
    window->findChild<QMenu*>(QStringLiteral("MnuCarPopup"))->hide();
    // Deletes car 3, the car of the lap the details window is showing.
    action("MnuDeleteCar")->trigger();
    EXPECT_EQ(details->text(), "No lap chosen.");
}

TEST_F(AnalysisWindowsTest, LapChartDrawsAndAClickSelectsTheLap) {
    action("MnuLapChart")->trigger();
    LapChartDialog* chart = window->analysis().chart_window();
    ASSERT_NE(chart, nullptr);
    chart->resize(500, 300);
    chart->redraw();
    SurfaceWidget& surface = chart->surface();
    const QImage picture = surface.picture();
    // The 0xFFFFFF mask drops the alpha byte, so only coloured pixels count. More than 200 of them
    // means the chart drew lines and points, not just a blank surface.
    int lit = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != 0) ++lit;
    EXPECT_GT(lit, 200);

    // Lap 3 of car 2, never selected: a click on its point selects it as the table would.
    ASSERT_EQ(race().lap_colour[2][3], 0);
    // Maps the lap number on x and the lap time on y to the widget point where the chart plots car
    // 2's lap 3.
    const QPointF at = surface.to_pixels(3, race().lap_time[2][3]);
    click(&surface, Qt::LeftButton, at);
    EXPECT_GT(race().lap_colour[2][3], 0);
    click(&surface, Qt::LeftButton, at);
    EXPECT_LT(race().lap_colour[2][3], 0) << "a second click deselects, keeping the colour";
}

TEST_F(AnalysisWindowsTest, DeltaTimeIsAViewOptionStoredAsView_delta) {
    auto* graph = window->findChild<SurfaceWidget*>(QStringLiteral("graphView"));
    // copy() takes a deep copy, so later redraws of the widget cannot change this baseline.
    const QImage without = graph->picture().copy();
    action("MnuViewDelta")->trigger();
    EXPECT_TRUE(action("MnuViewDelta")->isChecked());
    EXPECT_TRUE(window->state().view.delta_time);
    // The check mark is also written to the settings as "True" or "False" under view_delta.
    EXPECT_EQ(window->state().settings.get_setting("view_delta", "?"), "True");
    EXPECT_NE(graph->picture(), without) << "the panel shows";
    action("MnuViewDelta")->trigger();
    EXPECT_EQ(window->state().settings.get_setting("view_delta", "?"), "False");
    EXPECT_EQ(graph->picture(), without) << "off again: the graph exactly as before";

    // "Use as Reference Lap" on a completed lap; the popup offers it only where it can be one.
    popup_on(2, 2);
    EXPECT_TRUE(action("MnuRefLap")->isEnabled());
    action("MnuRefLap")->trigger();
    // reference_lap resolves the stored choice against the race. Here it gives car 2's lap 2
    // rather than the default of car 1's fastest lap.
    EXPECT_EQ(reference_lap(window->state().view.delta_reference, race()), (LapId{2, 2}));
}

TEST_F(AnalysisWindowsTest, SavePictureAndExportTelemetryWriteTheirFiles) {
    const fs::path png = dir / "picture.png", csv = dir / "laps.csv";
    // Queues the path that the next file dialog returns in place of a user's choice.
    dialogs.answer(png.string());
    action("MnuSavePicture")->trigger();
    const std::string bytes = testing::read_file(png);
    ASSERT_GT(bytes.size(), 8u);
    // A PNG file starts with one non-text byte followed by "PNG", so bytes 1 to 3 are checked.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    QImage saved;
    ASSERT_TRUE(saved.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())));
    EXPECT_EQ(saved.size(), window->render_window().size());

    dialogs.answer(csv.string());
    action("MnuExportTelemetry")->trigger();
    const std::string text = testing::read_file(csv);
    // rfind with position 0 only matches at the start, so this checks that the file begins with
    // the header line.
    EXPECT_EQ(text.rfind(std::string(telemetry_csv_header) + "\n", 0), 0u);
    // The whole file must equal what telemetry_csv produces for the selected laps, with car 1's
    // fastest lap as the reference, since no reference lap was chosen in this test.
    EXPECT_EQ(text, telemetry_csv(race(), selected_laps(race()), LapId{1, race().best_lap[1]},
                                  window->state().view.speed_factor));

    // No lap selected: it says so and asks for no file.
    RaceData& race_data = window->state().program.race;
    // The selection is saved, every lap is cleared, and the selection is restored afterwards so
    // the cancel case below still has laps to export.
    const auto selection = race_data.lap_colour;
    for (auto& laps : race_data.lap_colour) laps.fill(0);
    const std::size_t before = dialogs.shown().size();
    action("MnuExportTelemetry")->trigger();
    // Exactly one more dialog, the message, so no file dialog was opened.
    ASSERT_EQ(dialogs.shown().size(), before + 1);
    EXPECT_EQ(dialogs.shown().back().message.text, "No lap is selected. Click a lap in the table to select it.");
    race_data.lap_colour = selection;

    // Cancelled: nothing written, nothing said.
    const std::size_t shown = dialogs.shown().size();
    // No answer stands for a cancelled file dialog.
    dialogs.answer(std::nullopt);
    action("MnuExportTelemetry")->trigger();
    EXPECT_EQ(dialogs.shown().size(), shown + 1); // only the file dialog
}

} // namespace
} // namespace tarvex
