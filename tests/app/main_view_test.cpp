// The real window, offscreen: its menus and controls, a replay from the command line, clicks on the
// table, and the program's --screenshot run.
#include "app/main_view.h"

#include "app/replay_fixture.h"
#include "app/window_fixture.h"
#include "platform/ansi_text.h"
#include "platform/ini_settings.h"
#include "platform/qt/surface_widget.h"
#include "platform/qt_application.h"
#include "platform/scripted_dialogs.h"
#include "replay_generator.h"
#include "standin_install.h"
#include "views/table/timing_table.h"

#include <map>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace tarvex {
namespace {

namespace fs = std::filesystem;

// Runs each test on the real MainView against its own folder and config.ini. SetUp prepares both
// before any test builds a window, and start() then runs the window's start-up on that config.
class MainViewTest : public testing::WindowTest {
protected:
    void SetUp() override {
        make_folder("window");
        write_config();
    }

    QAction* action(const char* name) {
        // Uses findChildren rather than findChild because several actions can share one object
        // name, as the six MnuColour items do. A missing name records a failure and yields
        // nullptr.
        const auto found = window->findChildren<QAction*>(QString::fromLatin1(name));
        EXPECT_FALSE(found.isEmpty()) << name;
        return found.isEmpty() ? nullptr : found.front();
    }
    QMenu* menu(const char* name) { return window->findChild<QMenu*>(QString::fromLatin1(name)); }
    // Captions come in menu order; an action without text appears as an empty string, as the View
    // menu's eighth entry does.
    QStringList captions(const char* menu_name) {
        QStringList out;
        for (QAction* a : menu(menu_name)->actions())
            out << a->text();
        return out;
    }
    StartupResult start(std::vector<std::string> arguments = {}) {
        return window->start_up({(dir / "config.ini").string(), std::move(arguments), false});
    }
};

TEST_F(MainViewTest, MenusCarryTheirNamesCaptionsAndStates) {
    window = std::make_unique<MainView>(folders, &dialogs);
    EXPECT_EQ(captions("MnuFile"),
              (QStringList{"Import Replay...", "Import Hotlap...", "Export ASCII", "Save Picture...",
                           "Export Telemetry...", "Exit"}));
    // The designed items first; added features follow them.
    EXPECT_EQ(captions("MnuView").mid(0, 8),
              (QStringList{"View AI Line", "(Load AI Line...)", "Wide Lap traces (1.8m)",
                           "Wide Telemetry traces", "Wide Track outline", "Mph", "vs. Distance", ""}));
    // Added items are only looked for, not placed, so new ones can follow the designed eight in
    // any order.
    for (const char* added : {"Fit Circuit", "Fit Circuit on Load", "Delta Time", "Lap Chart..."})
        EXPECT_TRUE(captions("MnuView").contains(added)) << added;
    EXPECT_EQ(captions("MnuCarPopup"), (QStringList{"Remove"}));
    EXPECT_EQ(captions("MnuLapPopUp"),
              (QStringList{"Lap Details...", "Toggle Lap On/Off", "Export as Hotlap...", "Use as Reference Lap",
                           "Colour"}));
    EXPECT_EQ(captions("MnuColourTop"), (QStringList{"Red", "Green", "Blue", "Yellow", "Magenta", "Cyan"}));
    EXPECT_EQ(captions("MnuHotlapping"),
              (QStringList{"Hotlap mode...", "Enter Password", "Keycodes Visible"}));
    EXPECT_EQ(captions("MnuHelp"), (QStringList{"About", "Relocate F1-2000 exe"}));
    EXPECT_EQ(menu("MnuHotlapping")->title().remove(QLatin1Char('&')), "Hotlap");
    EXPECT_EQ(menu("MnuCarPopup")->title(), "Outing popup");

    EXPECT_FALSE(action("MnuAscii")->isVisible());
    EXPECT_FALSE(action("MnuAIload")->isVisible());
    EXPECT_FALSE(action("MnuAIload")->isEnabled());
    EXPECT_TRUE(action("MnuLapInfo")->isVisible());
    EXPECT_TRUE(action("MnuLapInfo")->isEnabled());
    EXPECT_FALSE(action("MnuViewDelta")->isChecked());
    EXPECT_FALSE(menu("MnuCarPopup")->menuAction()->isVisible());
    EXPECT_FALSE(menu("MnuLapPopUp")->menuAction()->isVisible());
    EXPECT_TRUE(menu("MnuView")->menuAction()->isVisible());
    EXPECT_FALSE(action("MnuPassword")->isEnabled());
    EXPECT_TRUE(action("MnuKeycodes")->isChecked());
    EXPECT_TRUE(action("MnuTrack_Widelines")->isChecked()) << "as designed, until start-up restores it";
    EXPECT_TRUE(action("MnuGraph_widelines")->isChecked());
    EXPECT_FALSE(action("MnuViewMph")->isChecked());
    // The six colour items share the name MnuColour and tell themselves apart by an "index"
    // property from 1 to 6, which picks the matching caption of MnuColourTop.
    const auto colours = window->findChildren<QAction*>(QStringLiteral("MnuColour"));
    ASSERT_EQ(colours.size(), 6);
    for (QAction* a : colours)
        EXPECT_EQ(a->text(), captions("MnuColourTop").at(a->property("index").toInt() - 1));

    for (const char* name : {"table", "tableVertScroll", "tableHscroll", "ProgressLabel", "trackView",
                             "graphView", "graphviewhscroll"})
        EXPECT_NE(window->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("ProgressLabel"))->isHidden());
    const QScrollBar* graph_scroll = window->findChild<QScrollBar*>(QStringLiteral("graphviewhscroll"));
    // The graph's scroll range, -20 to 110, is already set on a window that has not yet started
    // up.
    EXPECT_EQ(graph_scroll->minimum(), -20);
    EXPECT_EQ(graph_scroll->maximum(), 110);
}

TEST_F(MainViewTest, StartUpRestoresTheWindowAndLoadsTheCommandLine) {
    const fs::path replay = dir / "two cars.vcr";
    ASSERT_TRUE(testing::write_monza_replay(replay, 2));
    window = std::make_unique<MainView>(folders, &dialogs);
    // The replay path, as the only argument, is loaded during start-up; the empty dialog list
    // shows that no question or error was raised.
    ASSERT_EQ(start({replay.string()}), StartupResult::running);
    EXPECT_TRUE(dialogs.shown().empty());

    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Tarvex for F1-2000")));
    EXPECT_FALSE(action("MnuTrack_Widelines")->isChecked()) << "restored from the settings";
    EXPECT_FALSE(action("MnuGraph_widelines")->isChecked());
    EXPECT_TRUE(action("MnuKeycodes")->isChecked());

    // The default geometry laid out: the table 11175 twips wide, the map a square of 6135.
    const double twips = 1440.0 / window->logicalDpiX();
    // 11925 is the default form width, and the table is 750 twips narrower.
    EXPECT_EQ(window->layout_twips().table.width, 11925 - 750);
    EXPECT_NEAR(window->findChild<QWidget*>(QStringLiteral("table"))->width() * twips, 11175, twips);
    const QWidget* track = window->findChild<QWidget*>(QStringLiteral("trackView"));
    EXPECT_EQ(track->width(), track->height());
    EXPECT_NEAR(track->width() * twips, 6135, twips);

    const RaceData& race = window->state().program.race;
    ASSERT_EQ(race.num_cars, 2);
    EXPECT_EQ(race.current_track, "Monza");
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("ProgressLabel"))->isHidden());
    EXPECT_FALSE(window->state().program.flags.loading);

    // The table shows the rows: yellow badges on black.
    auto* table = window->findChild<SurfaceWidget*>(QStringLiteral("table"));
    const QImage picture = table->picture();
    // Counts exact yellow in the leftmost 60 pixel columns, where the rows' badges are drawn; the
    // mask drops the alpha byte that QImage::pixel returns.
    int yellow = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < 60; ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) == 0xFFFF00) ++yellow;
    EXPECT_GT(yellow, 50);

    // The map draws the circuit's name and the selected laps.
    const QImage map = window->findChild<SurfaceWidget*>(QStringLiteral("trackView"))->picture();
    // Any pixel that is not pure black counts.
    int lit = 0;
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x)
            if ((map.pixel(x, y) & 0xFFFFFF) != 0) ++lit;
    EXPECT_GT(lit, 100);
}

TEST_F(MainViewTest, ClicksOnTheTableSelectLapsAndOpenPopups) {
    const fs::path replay = dir / "r.vcr";
    ASSERT_TRUE(testing::write_monza_replay(replay, 2));
    window = std::make_unique<MainView>(folders, &dialogs);
    ASSERT_EQ(start({replay.string()}), StartupResult::running);
    auto* table = window->findChild<SurfaceWidget*>(QStringLiteral("table"));
    const RaceData& race = window->state().program.race;

    // A hot region's x is in the table's scale units and is mapped to widget pixels as (x -
    // scale_left) x pixel_width / scale_width, while its y is used as it stands. An unknown key
    // fails the test and gives the origin.
    const auto centre_of = [&](const std::string& key) {
        for (const HotRegion& r : window->views().regions().regions())
            if (r.key == key) {
                const double x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
                return QPointF((x - table->scale_left()) * table->pixel_width() / table->scale_width(), y);
            }
        ADD_FAILURE() << "no region " << key;
        return QPointF();
    };
    const Rgb before = race.lap_colour[1][1];
    click(table, Qt::LeftButton, centre_of(lap_key(1, 1)));
    // A left click on a lap toggles it: a colour of 0 becomes rgb(70, 70, 255), and any other
    // colour is negated, a negative colour being a hidden lap.
    EXPECT_EQ(race.lap_colour[1][1], before == 0 ? rgb(70, 70, 255) : -before);

    // A right click on car 2's cell records car 2, with lap 0, as the popup's target.
    click(table, Qt::RightButton, centre_of(car_key(2, "Driver 2", "Team 2")));
    EXPECT_EQ(window->views().table().popup_car(), 2);
    EXPECT_EQ(window->views().table().popup_lap(), 0);
    // The popup is hidden and then Remove is triggered directly, which leaves one of the two cars.
    menu("MnuCarPopup")->hide();
    action("MnuDeleteCar")->trigger();
    EXPECT_EQ(race.num_cars, 1);
}

TEST_F(MainViewTest, DroppedReplaysLoadAndOtherFilesAreRefused) {
    const fs::path a = dir / "A.VCR", b = dir / "b.vcr";
    ASSERT_TRUE(testing::write_monza_replay(a, 2));
    ASSERT_TRUE(testing::write_monza_replay(b, 1));
    window = std::make_unique<MainView>(folders, &dialogs);
    ASSERT_EQ(start(), StartupResult::running);

    // A drag that holds only a file that is not a replay is refused at drag-enter.
    QMimeData text_only;
    text_only.setUrls({QUrl::fromLocalFile(QString::fromStdString((dir / "notes.txt").string()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text_only, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());

    QMimeData replays;
    replays.setUrls({QUrl::fromLocalFile(QString::fromStdString(a.string())),
                     QUrl::fromLocalFile(QString::fromStdString(b.string()))});
    QDragEnterEvent enter_replays(QPoint(10, 10), Qt::CopyAction, &replays, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter_replays);
    EXPECT_TRUE(enter_replays.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &replays, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    // The two replays hold 2 cars and 1 car, so all three load, with no dialog shown.
    EXPECT_EQ(window->state().program.race.num_cars, 3);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(MainViewTest, KeycodesSwitchWritesItsSettingAndRedraws) {
    window = std::make_unique<MainView>(folders, &dialogs);
    ASSERT_EQ(start(), StartupResult::running);
    // Triggering the action flips its checked state, and the new value is stored as the text
    // "False". Closing the window writes the settings to config.ini, which is read back below.
    action("MnuKeycodes")->trigger();
    EXPECT_FALSE(window->state().view.keycodes_visible);
    EXPECT_FALSE(action("MnuKeycodes")->isChecked());
    EXPECT_EQ(window->state().settings.get_setting("view_keycodes", "?"), "False");
    action("MnuViewMph")->trigger();
    EXPECT_TRUE(action("MnuViewMph")->isChecked());
    EXPECT_EQ(window->state().view.speed_unit, "mph");
    window->close();
    IniSettings written;
    written.load_settings((dir / "config.ini").string());
    EXPECT_EQ(written.get_setting("view_keycodes", "?"), "False");
    EXPECT_EQ(written.get_setting("view_mph", "?"), "True");
}

TEST_F(MainViewTest, ScreenshotRendersTheStoredSizeWithoutADialog) {
    // A real circuit: cars at racing speed, so traces lie inside the graph's start-up window.
    tools::ReplaySpec spec;
    // Six cars, so every lap colour for cars 1 to 6 appears; there are no pit stops or
    // retirements.
    spec.circuit = "mnca", spec.cars = 6, spec.laps = 2, spec.pit_stops = 0, spec.retirements = 0;
    const fs::path replay = dir / "for the screenshot.vcr";
    {
        tools::ReplayWriter w;
        w.raw(tools::generate_replay(spec).bytes);
        ASSERT_TRUE(w.save(replay.string()));
    }
    const fs::path shot = dir / "window.png";
    // The program reads the config.ini beside it; the picture has the size stored there.
    const fs::path program = TARVEX_PROGRAM;
    IniSettings stored;
    stored.load_settings((program.parent_path() / "config.ini").string());
    // Sizes are stored in twips; 11925 x 10035 is used when the file holds none.
    const double width = text_to_number(stored.get_setting("form.width", "11925"));
    const double height = text_to_number(stored.get_setting("form.height", "10035"));
    // Whether config.ini existed is compared after the run: the screenshot run must neither create
    // nor remove it.
    const auto config_before = fs::exists(program.parent_path() / "config.ini");

    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QString::fromStdString(program.string()),
              {QStringLiteral("--screenshot"), QString::fromStdString(shot.string()),
               QString::fromStdString(replay.string())});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
    EXPECT_EQ(fs::exists(program.parent_path() / "config.ini"), config_before)
        << "a screenshot writes nothing";

    QImage picture(QString::fromStdString(shot.string()));
    ASSERT_FALSE(picture.isNull());
    // Twips become pixels at 15 per pixel, rounded to nearest, so the default 11925 x 10035 gives
    // a 795 x 669 picture.
    EXPECT_EQ(picture.width(), static_cast<int>(width / 15 + 0.5));
    EXPECT_EQ(picture.height(), static_cast<int>(height / 15 + 0.5));
    // The table area (below the menu bar, left part) shows rows: badges and lap times.
    int yellow = 0, lit = 0;
    // A 745 x 173 pixel box starting at (16, 20), the table's area below the menu bar.
    for (int y = 20; y < 20 + 173 && y < picture.height(); ++y)
        for (int x = 16; x < 16 + 745 && x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y) & 0xFFFFFF;
            if (p == 0xFFFF00) ++yellow;
            if (p != 0) ++lit;
        }
    EXPECT_GT(yellow, 100);
    EXPECT_GT(lit, 2000);
    // Below the table, the map (left) and the graph (right) draw every car's fastest lap in its
    // colour (red, green, RGB(70,70,255), yellow, magenta, cyan for cars 1 to 6).
    const QRgb lap_colours[] = {0xFF0000, 0x00FF00, 0x4646FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
    std::map<QRgb, int> map_pixels, graph_pixels;
    for (int y = 215; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y) & 0xFFFFFF;
            // Pixels from y 215 downward are split at 53% of the width: the left part counts for
            // the map, the right part for the graph.
            ++(x < picture.width() * 0.53 ? map_pixels : graph_pixels)[p];
        }
    int map_colours = 0, graph_colours = 0, map_total = 0;
    for (QRgb c : lap_colours) {
        map_total += map_pixels[c];
        map_colours += map_pixels[c] > 0;
        // A graph colour must cover more than 50 pixels to count, while a map colour needs only
        // one, because the map's lines overlap.
        graph_colours += graph_pixels[c] > 50;
    }
    EXPECT_EQ(graph_colours, 6); // every trace shows
    EXPECT_GE(map_colours, 4);   // the lines lie on one another; the last cars' lines cover the first
    EXPECT_GT(map_total, 300);
}

// Whether the process has installed its own handler for signal (its "SigCgt" mask in /proc).
TEST_F(MainViewTest, TheAiLineIsDrawnFromAGameFolderWithACyrillicName) {
    // The game folder's path holds non-ASCII bytes and a space, and it reaches the window only
    // through config.ini.
    const fs::path game = dir / "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B" / "F1 2000"; // "Igry", UTF-8
    tools::InstallOptions options;
    options.quick = true;
    // make_installation gives an empty result on success and a message otherwise.
    ASSERT_FALSE(tools::make_installation(game, options));
    std::ofstream(dir / "config.ini", std::ios::binary)
        << "[TARVEX]\r\nf1_2000_dir : " << game.string() << "/\r\nview_AI_line : True\r\n";
    window = std::make_unique<MainView>(folders, &dialogs);
    ASSERT_EQ(start({(game / "replay" / "mnca_race.vcr").string()}), StartupResult::running);
    ASSERT_GT(window->state().program.race.num_cars, 0);
    // Hide every lap: the laps follow the AI line and would cover it.
    for (auto& car : window->state().program.race.lap_colour)
        for (auto& colour : car)
            colour = colour > 0 ? -colour : colour;
    const auto ai_pixels = [&] {
        window->views().redraw_track();
        const QImage map = window->findChild<SurfaceWidget*>(QStringLiteral("trackView"))->picture();
        int count = 0;
        for (int y = 0; y < map.height(); ++y)
            for (int x = 0; x < map.width(); ++x)
                count += map.pixel(x, y) == qRgb(100, 40, 40);
        return count;
    };
    EXPECT_GT(ai_pixels(), 200);
    window->state().view.view_ai_line = false;
    EXPECT_EQ(ai_pixels(), 0);
    // The folder read from config.ini, trailing slash included, is not rewritten by start-up.
    EXPECT_EQ(window->state().program.flags.f1_2000_dir, game.string() + "/") << "kept as it is";
}

// The SigCgt line of /proc/<pid>/status is a hex mask with bit n-1 set for each signal n the
// process catches; for SIGTERM (15) that is bit 14, 0x4000. A missing file or line gives false.
bool catches_signal(qint64 pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

TEST_F(MainViewTest, TerminationSignalRunsTheShutdownAndWritesTheSettings) {
    // A copy of the program in the test's folder, so the config.ini beside it is the test's own.
    const fs::path program = dir / "tarvex";
    fs::copy_file(TARVEX_PROGRAM, program);
    const fs::path replay = dir / "race.vcr";
    ASSERT_TRUE(testing::write_monza_replay(replay, 2));
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the copy run without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(environment);
    run.start(QString::fromStdString(program.string()), {QString::fromStdString(replay.string())});
    ASSERT_TRUE(run.waitForStarted(30000));
    // Waits up to 600 x 50 ms = 30 s for the handler, because a SIGTERM sent before it exists
    // would end the process by the default action instead of through the shutdown.
    for (int i = 0; i < 600 && !catches_signal(run.processId(), SIGTERM); ++i)
        run.waitForFinished(50);
    ASSERT_TRUE(catches_signal(run.processId(), SIGTERM));
    // On Unix QProcess::terminate sends SIGTERM; a normal exit with code 0 shows the handler ran
    // the shutdown.
    run.terminate(); // SIGTERM
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << run.readAll().toStdString();
    EXPECT_EQ(run.exitCode(), 0);
    IniSettings written;
    written.load_settings((dir / "config.ini").string());
    // After the shutdown the file holds f1_2000_dir, the default form width of 11925, the form's
    // position and the view options.
    EXPECT_EQ(written.get_setting("f1_2000_dir", "?"), "c:\\f1\\");
    EXPECT_EQ(written.get_setting("form.width", "?"), "11925");
    EXPECT_NE(written.get_setting("form.left", "?"), "?");
    EXPECT_NE(written.get_setting("graphview_widelines", "?"), "?"); // the view options reached the file
}

} // namespace
} // namespace tarvex
