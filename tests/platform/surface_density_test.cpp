// SurfaceWidget on screens of different pixel density: two offscreen screens, the second with a
// device pixel ratio of 2, side by side. Its own test program, as the screens are fixed when the
// application starts.

#include "platform/qt/fonts.h"
#include "platform/qt/surface_widget.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>

#include <fstream>
#include <gtest/gtest.h>

namespace tarvex {
namespace {

QApplication& two_screen_application() {
    static testing::TempDir dir;
    static QApplication* app = [] {
        const auto config = dir / "screens.json";
        std::ofstream(config) << R"({"screens": [
            {"name": "plain", "x": 0, "y": 0, "width": 800, "height": 600, "logicalDpi": 96},
            {"name": "dense", "x": 800, "y": 0, "width": 800, "height": 600, "logicalDpi": 96}]})";
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray::fromStdString(config.string()));
        // Qt's own per-screen scaling, as on a desktop with a 4K screen beside an ordinary one.
        qputenv("QT_SCREEN_SCALE_FACTORS", "1;2");
        qunsetenv("QT_SCALE_FACTOR");
        static int argc = 1;
        static char name[] = "tarvex-density-tests";
        static char* argv[] = {name, nullptr};
        auto* created = new QApplication(argc, argv);
        install_font_substitutions();
        return created;
    }();
    return *app;
}

// Device pixels of the picture that are lit inside a logical rectangle.
int lit(const QImage& image, const QRect& logical, double ratio) {
    int count = 0;
    for (int y = static_cast<int>(logical.top() * ratio);
         y < static_cast<int>((logical.bottom() + 1) * ratio); ++y)
        for (int x = static_cast<int>(logical.left() * ratio);
             x < static_cast<int>((logical.right() + 1) * ratio); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) != 0;
    return count;
}

void draw(SurfaceWidget& surface) {
    surface.set_background(rgb(0, 0, 0));
    surface.clear();
    surface.set_scale(0, 0, 200, 100);
    surface.set_pen_colour(rgb(255, 255, 0));
    surface.set_pen_width(1);
    surface.line(10, 20, 190, 20); // one pixel: one device pixel thin at any ratio
    surface.set_pen_width(3);
    surface.line(10, 60, 190, 60); // three pixels: scale with the ratio
}

TEST(SurfaceDensity, DrawsInDevicePixelsAndRedrawsWhenTheWindowMovesToADenserScreen) {
    QApplication& app = two_screen_application();
    const auto screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    ASSERT_EQ(screens[1]->devicePixelRatio(), 2);

    SurfaceWidget surface;
    surface.setScreen(screens[0]);
    surface.resize(200, 100);
    surface.move(screens[0]->geometry().topLeft() + QPoint(100, 100));
    surface.show();
    app.processEvents();
    draw(surface);
    QImage plain = surface.picture();
    ASSERT_EQ(plain.devicePixelRatio(), 1);
    EXPECT_EQ(plain.size(), QSize(200, 100));
    const int thin_plain = lit(plain, QRect(10, 15, 180, 10), 1),
              wide_plain = lit(plain, QRect(10, 55, 180, 10), 1);

    QSignalSpy changed(&surface, &SurfaceWidget::resolution_changed);
    surface.setScreen(screens[1]); // as when the window is dragged onto the other screen
    surface.move(screens[1]->geometry().topLeft() + QPoint(100, 100));
    app.processEvents();
    surface.resize(200, 100); // the offscreen platform keeps the device size; a desktop the logical one
    app.processEvents();
    EXPECT_EQ(changed.count(), 1) << "the views are asked to draw again";
    EXPECT_EQ(lit(surface.picture(), QRect(0, 0, 200, 100), 2), 0) << "the old picture is not scaled up";
    draw(surface);
    const QImage dense = surface.picture();
    EXPECT_EQ(dense.devicePixelRatio(), 2);
    EXPECT_EQ(dense.size(), QSize(400, 200)) << "the same logical size in device pixels";
    EXPECT_EQ(surface.pixel_width(), 200) << "coordinates stay logical";
    // The 1-pixel line keeps one device pixel of thickness (twice as long); the 3-pixel line is
    // three logical pixels thick (four times the device pixels).
    EXPECT_NEAR(lit(dense, QRect(10, 15, 180, 10), 2), 2 * thin_plain, 4);
    EXPECT_NEAR(lit(dense, QRect(10, 55, 180, 10), 2), 4 * wide_plain, wide_plain / 5);
}

} // namespace
} // namespace tarvex
