// The real program on a real X desktop (Xvfb + openbox, started by each test): window geometry
// across restarts under a window manager, drawing at a device pixel ratio of 2, and pictures that
// do not depend on the locale. Skipped only when no X server can be started.

#include "platform/ini_settings.h"
#include "platform/ansi_text.h"
#include "platform/qt_application.h"
#include "standin_install.h"
#include "support/temp_dir.h"
#include "support/x_session.h"

#include <QImage>
#include <QProcess>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>

namespace tarvex {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::XSession;

const char* const geometry_keys[] = {"form.left", "form.top", "form.width", "form.height"};

class DesktopX : public ::testing::Test {
protected:
    XSession x;
    TempDir dir;
    fs::path program = dir / "tarvex"; // a copy: the config.ini beside it is the test's own
    fs::path game = dir / "F1 2000";

    void SetUp() override {
        if (!x.ok()) GTEST_SKIP() << "no X server could be started: " << x.why_not();
        testing::qt_application();
        fs::copy_file(TARVEX_PROGRAM, program);
        const fs::path data = fs::path(TARVEX_PROGRAM).parent_path();
        fs::create_directory_symlink(data / "tracks", dir / "tracks");
        fs::create_directory_symlink(data / "templates", dir / "templates");
    }

    void write_config(const std::string& lines) {
        std::ofstream(dir / "config.ini", std::ios::binary)
            << "[TARVEX]\r\nf1_2000_dir : " << game.string() << "/\r\n"
            << lines;
    }
    std::string stored(const char* key) {
        IniSettings settings;
        settings.load_settings((dir / "config.ini").string());
        return std::string(trim_blanks(settings.get_setting(key, "?")));
    }
    std::vector<std::string> stored_geometry() {
        std::vector<std::string> values;
        for (const char* key : geometry_keys)
            values.push_back(stored(key));
        return values;
    }

    // The whole screen as the user sees it.
    QImage grab_screen(const std::string& name) {
        const fs::path file = dir / name;
        x.run("xwd -root -silent | /usr/bin/convert xwd:- '" + file.string() + "'");
        return QImage(QString::fromStdString(file.string()));
    }

    QProcessEnvironment environment(const std::map<QString, QString>& extra = {}) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(x.display()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        for (const auto& [key, value] : extra)
            env.insert(key, value);
        return env;
    }

    // Starts the program, waits until its window shows, lets `while_shown` act on the window
    // (its X id), then ends the program as a logout does (SIGTERM: an ordinary close).
    void run_once(const std::function<void(const std::string&)>& while_shown = {},
                  const std::map<QString, QString>& extra = {}, const QStringList& arguments = {}) {
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.setProcessEnvironment(environment(extra));
        run.start(QString::fromStdString(program.string()), arguments);
        ASSERT_TRUE(run.waitForStarted(30000));
        const std::string window = x.run("timeout 60 xdotool search --sync --onlyvisible --pid " +
                                         std::to_string(run.processId()) + " 2>/dev/null | head -n 1");
        ASSERT_FALSE(window.empty()) << "no window appeared: " << run.readAll().toStdString();
        run.waitForFinished(1500); // start-up applies the geometry once the frame is known
        const std::string id = window.substr(0, window.find('\n'));
        if (while_shown) while_shown(id);
        run.terminate();
        ASSERT_TRUE(run.waitForFinished(60000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
    }

    // `tarvex --screenshot` of the demo race on this display, as PNG bytes.
    std::string screenshot(const std::map<QString, QString>& extra, const std::string& name) {
        const fs::path shot = dir / name;
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.setProcessEnvironment(environment(extra));
        run.start(QString::fromStdString(program.string()),
                  {QStringLiteral("--screenshot"), QString::fromStdString(shot.string()),
                   QString::fromStdString((game / "replay" / "mnca_race.vcr").string())});
        EXPECT_TRUE(run.waitForFinished(120000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
        std::ifstream in(shot, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void make_game() {
        tools::InstallOptions options;
        options.quick = true;
        ASSERT_FALSE(tools::make_installation(game, options));
    }
};

TEST_F(DesktopX, GeometryStoredAtShutdownIsTheGeometryAppliedAtStartUp) {
    write_config("form.left :  3900\r\nform.top :  1860\r\nform.width :  11925\r\nform.height :  10035\r\n");
    const std::vector<std::string> first = {"3900", "1860", "11925", "10035"};
    for (int restart = 1; restart <= 3; ++restart) {
        run_once();
        EXPECT_EQ(stored_geometry(), first) << "after restart " << restart;
    }
}

TEST_F(DesktopX, AWindowOutOfReachOrLargerThanTheScreenComesBackOntoIt) {
    // Title bar far above the screen, and wider and taller than the 1280 x 1024 screen.
    write_config("form.left :  3000\r\nform.top : -4500\r\nform.width :  30000\r\nform.height :  24000\r\n");
    run_once();
    const std::vector<std::string> placed = stored_geometry();
    EXPECT_GE(text_to_number(placed[1]), 0) << "the title bar is on the screen";
    EXPECT_LE(text_to_number(placed[2]), 1280 * 15);
    EXPECT_LE(text_to_number(placed[3]), 1024 * 15);
    run_once();
    EXPECT_EQ(stored_geometry(), placed) << "the placed geometry holds";
}

TEST_F(DesktopX, MaximisedAtCloseComesBackAsTheRestoredWindow) {
    write_config("form.left :  1500\r\nform.top :  1500\r\nform.width :  11925\r\nform.height :  10035\r\n");
    std::string maximised;
    run_once([&](const std::string& window) {
        // As the title bar's maximise button does: the window manager maximises it.
        x.run("wmctrl -i -r " + window + " -b add,maximized_vert,maximized_horz");
        x.run("sleep 1");
        maximised = x.run("xprop -id " + window + " _NET_WM_STATE");
    });
    ASSERT_NE(maximised.find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos) << maximised;
    EXPECT_EQ(stored_geometry(), (std::vector<std::string>{"1500", "1500", "11925", "10035"}));
    run_once();
    EXPECT_EQ(stored_geometry(), (std::vector<std::string>{"1500", "1500", "11925", "10035"}));
}

// Aligned 2 x 2 device-pixel blocks inside rect (logical pixels) that are not one colour: detail
// finer than a logical pixel. A picture drawn at 1x and scaled up has none.
int blocks_finer_than_a_pixel(const QImage& image, const QRect& rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb a = image.pixel(2 * x, 2 * y);
            if (image.pixel(2 * x + 1, 2 * y) != a || image.pixel(2 * x, 2 * y + 1) != a ||
                image.pixel(2 * x + 1, 2 * y + 1) != a)
                ++count;
        }
    return count;
}

TEST_F(DesktopX, AtScaleFactorTwoTheGraphAndTheMapCarryDetailFinerThanAPixel) {
    make_game();
    write_config("");
    const std::string one = screenshot({}, "one.png");
    const std::string two = screenshot({{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}}, "two.png");
    QImage at1, at2;
    ASSERT_TRUE(at1.loadFromData(reinterpret_cast<const uchar*>(one.data()), static_cast<int>(one.size())));
    ASSERT_TRUE(at2.loadFromData(reinterpret_cast<const uchar*>(two.data()), static_cast<int>(two.size())));
    ASSERT_EQ(at2.size(), at1.size() * 2) << "the screenshot has the device pixels";
    // Inside the map and the graph (default layout, away from their edges and the menu bar).
    const QRect map(40, 260, 360, 330), graph(480, 260, 260, 300);
    EXPECT_GT(blocks_finer_than_a_pixel(at2, map), 100);
    EXPECT_GT(blocks_finer_than_a_pixel(at2, graph), 100);
    // The same places at scale 1 show the same drawing: lap colours in both.
    int coloured = 0;
    for (int y = graph.top(); y <= graph.bottom(); ++y)
        for (int x = graph.left(); x <= graph.right(); ++x)
            if (qRed(at1.pixel(x, y)) > 200 && qGreen(at1.pixel(x, y)) < 60) ++coloured;
    EXPECT_GT(coloured, 50) << "the red trace is in the graph";
}

TEST_F(DesktopX, AtScaleFactorTwoTheRubberBandFollowsTheMouseOneDevicePixelThin) {
    make_game();
    write_config(""); // the default window, shrunk onto the 640 x 512 (logical) screen
    QImage before, held, after;
    run_once(
        [&](const std::string&) {
            before = grab_screen("before.png");
            // Device pixels of the screen, inside the graph.
            x.run("xdotool mousemove 700 560 sleep 0.3 mousedown 1 sleep 0.2 mousemove 800 620 sleep 0.2 "
                  "mousemove 900 700 sleep 0.5");
            held = grab_screen("held.png");
            x.run("xdotool mouseup 1 sleep 1");
            after = grab_screen("after.png");
        },
        {{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}},
        {QString::fromStdString((game / "replay" / "mnca_race.vcr").string())});
    ASSERT_FALSE(before.isNull() || held.isNull() || after.isNull()) << "xwd and convert took no pictures";
    // The band's left edge runs down x = 700 from y = 560 to 700 (the mouse, to the device pixel);
    // the pixels beside it are untouched. The band at x = 800 (an earlier mouse position) is gone.
    int edge = 0, beside = 0, stale = 0;
    for (int y = 570; y <= 690; ++y) {
        edge += held.pixel(700, y) != before.pixel(700, y);
        beside += (held.pixel(699, y) != before.pixel(699, y)) + (held.pixel(701, y) != before.pixel(701, y));
        stale += held.pixel(800, y) != before.pixel(800, y);
    }
    EXPECT_GT(edge, 110);
    EXPECT_LT(beside, 20);
    EXPECT_LT(stale, 25); // only where the traces cross the column
    // Releasing the button zooms the graph into the box: its picture changes.
    int changed = 0;
    for (int y = 470; y < 900; y += 4)
        for (int x_at = 560; x_at < 1230; x_at += 4)
            changed += after.pixel(x_at, y) != before.pixel(x_at, y);
    EXPECT_GT(changed, 1000);
}

TEST_F(DesktopX, AGermanSessionDrawsTheSamePictureAsTheCLocale) {
    ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8")) << "scripts/setup generates the de_DE.UTF-8 locale";
    std::setlocale(LC_ALL, "C");
    make_game();
    write_config("view_mph : False\r\n");
    const std::string c = screenshot({{QStringLiteral("LC_ALL"), QStringLiteral("C")}}, "c.png");
    const std::string german = screenshot({{QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8")},
                                           {QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8")}},
                                          "de.png");
    ASSERT_FALSE(c.empty());
    EXPECT_TRUE(c == german) << "the pictures differ: " << (dir / "c.png") << " " << (dir / "de.png");
}

} // namespace
} // namespace tarvex
