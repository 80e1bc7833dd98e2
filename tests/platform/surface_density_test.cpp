// SurfaceWidget on screens of different pixel density: three offscreen screens side by side, with
// device pixel ratios of 1, 2 and 1.5. Its own test program, as the screens are fixed when the
// application starts.

#include "platform/qt/fonts.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/surface_widget.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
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
            {"name": "dense", "x": 800, "y": 0, "width": 800, "height": 600, "logicalDpi": 96},
            {"name": "fractional", "x": 1600, "y": 0, "width": 800, "height": 600, "logicalDpi": 96}]})";
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray::fromStdString(config.string()));
        // Qt's own per-screen scaling, as on a desktop with a 4K screen beside an ordinary one.
        qputenv("QT_SCREEN_SCALE_FACTORS", "1;2;1.5");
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
    ASSERT_EQ(screens.size(), 3);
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

// Brightness of a picture's rectangle (device pixels) and where its weight lies.
struct Ink {
    double total = 0, x = 0, y = 0; // sum of grey values, and their centre
};

Ink ink(const QImage& image, const QRect& area) {
    Ink i;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const double v = qGray(image.pixel(x, y));
            i.total += v, i.x += v * x, i.y += v * y;
        }
    if (i.total > 0) i.x /= i.total, i.y /= i.total;
    return i;
}

// Texts are drawn from glyphs laid out once. At a pixel ratio of 1 they have the pixels of drawText
// (SurfaceWidgetTest); at other ratios drawText rounds glyph positions in another order, so each
// text must carry the same ink as drawText's, centred within a fifth of a device pixel.
TEST(SurfaceDensity, TextsMatchDrawTextAtEveryRatio) {
    QApplication& app = two_screen_application();
    const auto screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 3);
    const char* texts[] = {"Monza", "1.23.457", "   P I T  ", "J\xfcrgen - #7 \xc9quipe", "velocity (kph)"};
    const Font fonts[] = {{"Arial", 8, false, false}, {"Arial", 12, true, false}, {"Small Fonts", 7, false, false}};
    // One text per cell, every cell wider than its text: two columns of cells, eight rows.
    constexpr double cell_width = 190, cell_height = 30;
    const auto cell_of = [&](std::size_t k) { return QPointF((k % 2) * cell_width, (k / 2) * cell_height); };
    for (QScreen* screen : screens) {
        SurfaceWidget surface;
        surface.setScreen(screen);
        surface.move(screen->geometry().topLeft() + QPoint(50, 50));
        surface.resize(380, 240);
        surface.show();
        app.processEvents();
        surface.resize(380, 240); // the offscreen platform keeps the device size; a desktop the logical one
        app.processEvents();
        const double ratio = surface.devicePixelRatioF();
        SCOPED_TRACE(ratio);
        EXPECT_EQ(ratio, screen->devicePixelRatio());
        surface.set_background(rgb(0, 0, 0));
        surface.clear();
        surface.set_scale(0, 0, 380, 240);
        surface.set_pen_colour(rgb(255, 255, 255));

        QImage reference(surface.picture().size(), QImage::Format_RGB32);
        reference.setDevicePixelRatio(ratio);
        reference.fill(Qt::black);
        QPainter p(&reference);
        p.setPen(Qt::white);
        for (std::size_t row = 0; row < std::size(fonts); ++row) {
            surface.set_font(fonts[row]);
            const QFont font = qt_font(fonts[row], surface.logicalDpiY());
            p.setFont(font);
            for (std::size_t column = 0; column < std::size(texts); ++column) {
                // A fraction of a pixel into the cell.
                const QPointF at = cell_of(row * std::size(texts) + column) + QPointF(1.7, 3.3);
                surface.text(at.x(), at.y(), texts[column]);
                p.drawText(QPointF(at.x(), at.y() + QFontMetricsF(font).ascent()), to_qt(texts[column]));
            }
        }
        p.end();
        const QImage drawn = surface.picture();
        for (std::size_t row = 0; row < std::size(fonts); ++row)
            for (std::size_t column = 0; column < std::size(texts); ++column) {
                SCOPED_TRACE(::testing::Message() << texts[column] << " in " << fonts[row].name << " "
                                                  << fonts[row].size);
                // The cell's whole device pixels.
                const QPointF corner = cell_of(row * std::size(texts) + column) * ratio;
                const QRect cell(static_cast<int>(std::ceil(corner.x())), static_cast<int>(std::ceil(corner.y())),
                                 static_cast<int>(std::floor(cell_width * ratio)) - 1,
                                 static_cast<int>(std::floor(cell_height * ratio)) - 1);
                const Ink ours = ink(drawn, cell), theirs = ink(reference, cell);
                if (ratio == 1) {
                    EXPECT_EQ(ours.total, theirs.total);
                } else {
                    EXPECT_NEAR(ours.total, theirs.total, theirs.total * 0.02);
                }
                EXPECT_NEAR(ours.x, theirs.x, 0.2);
                EXPECT_NEAR(ours.y, theirs.y, 0.2);
                if (column > 0) EXPECT_GT(theirs.total, 0);
            }
    }
}

} // namespace
} // namespace tarvex
