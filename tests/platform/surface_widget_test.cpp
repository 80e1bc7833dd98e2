#include "platform/qt/surface_widget.h"

#include "platform/qt/fonts.h"
#include "platform/qt/qt_scroll_bar.h"
#include "platform/qt/qt_text.h"
#include "platform/qt_application.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <algorithm>
#include <utility>
#include <vector>

namespace tarvex {
namespace {

class SurfaceWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface.resize(400, 400);
        surface.set_background(rgb(0, 0, 0));
        surface.clear();
    }
    QRgb at(int x, int y) { return surface.picture().pixel(x, y) & 0xFFFFFF; }
    int lit_pixels(const QRect& area) {
        const QImage image = surface.picture();
        int lit = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0) ++lit;
        return lit;
    }
    QApplication& app = testing::qt_application();
    SurfaceWidget surface;
};

TEST_F(SurfaceWidgetTest, RubberBandInvertsAndDrawingItTwiceRestores) {
    surface.set_scale(0, 0, 400, 400);
    surface.set_pen_colour(rgb(255, 0, 155));
    surface.set_draw_mode(DrawMode::not_xor);
    surface.box(100, 100, 200, 150, false);
    EXPECT_EQ(at(100, 120), qRgb(0, 255, 100) & 0xFFFFFF);
    EXPECT_EQ(at(150, 150), qRgb(0, 255, 100) & 0xFFFFFF);
    EXPECT_EQ(at(150, 120), 0u) << "an outline only";
    surface.box(100, 100, 200, 150, false);
    EXPECT_EQ(lit_pixels(QRect(0, 0, 400, 400)), 0);
    surface.set_draw_mode(DrawMode::copy);
    surface.line(0, 10, 50, 10);
    EXPECT_EQ(at(20, 10), qRgb(255, 0, 155) & 0xFFFFFF);
}

TEST_F(SurfaceWidgetTest, LogicalWindowMapsLinearlyWithYUpwards) {
    surface.set_scale(-2000, 2000, 4000, -4000);
    surface.set_pen_colour(rgb(255, 255, 255));
    surface.point(0, 0);
    surface.point(1000, 1000);
    EXPECT_NE(at(200, 200), 0u);
    EXPECT_NE(at(300, 100), 0u);
    EXPECT_EQ(lit_pixels(QRect(0, 0, 400, 400)), 2);
    const QPointF logical = surface.to_logical(QPointF(300, 100));
    EXPECT_DOUBLE_EQ(logical.x(), 1000);
    EXPECT_DOUBLE_EQ(logical.y(), 1000);
    EXPECT_DOUBLE_EQ(surface.current_x(), 1000);
}

TEST_F(SurfaceWidgetTest, BadgeEllipseIsFilledAndFlattened) {
    surface.set_scale(0, 0, 400, 400);
    surface.set_pen_colour(rgb(255, 255, 0));
    surface.set_fill(rgb(255, 255, 0), FillStyle::solid);
    surface.filled_ellipse(200, 200, 100, 0.65);
    EXPECT_EQ(at(200, 200), qRgb(255, 255, 0) & 0xFFFFFF);
    EXPECT_NE(at(295, 200), 0u);
    EXPECT_NE(at(200, 262), 0u);
    EXPECT_EQ(at(200, 270), 0u) << "65 pixels high each way, not 100";
}

TEST_F(SurfaceWidgetTest, TextSitsBelowItsPointAndMeasuresInLogicalUnits) {
    surface.set_scale(0, 0, 400, 400);
    surface.set_font(Font{"Arial", 12, true, false});
    surface.set_pen_colour(rgb(255, 255, 255));
    const double width = surface.text_width("Monza");
    const double height = surface.text_height("Monza");
    EXPECT_GT(width, 30);
    EXPECT_LT(width, 60);
    EXPECT_GT(height, 14);
    surface.text(50, 50, "Monza");
    EXPECT_DOUBLE_EQ(surface.current_x(), 50 + width);
    EXPECT_DOUBLE_EQ(surface.current_y(), 50);
    EXPECT_GT(lit_pixels(QRect(50, 50, static_cast<int>(width) + 1, static_cast<int>(height) + 1)), 30);
    EXPECT_EQ(lit_pixels(QRect(0, 0, 400, 48)), 0) << "nothing above the text's top";
    EXPECT_EQ(lit_pixels(QRect(0, 0, 48, 400)), 0) << "nothing left of its start";
    // Twice the logical width on the same pixels: twice the measured width.
    surface.set_scale(0, 0, 800, 400);
    EXPECT_NEAR(surface.text_width("Monza"), 2 * width, 1e-9);
}

TEST_F(SurfaceWidgetTest, ArialAndSmallFontsMapOntoInstalledFaces) {
    const QFont arial = qt_font(Font{"Arial", 8, false, false}, 96);
    EXPECT_EQ(arial.pixelSize(), 11);
    const QString family = QFontInfo(arial).family();
    EXPECT_TRUE(family == "Arial" || family == "Liberation Sans" || family == "Arimo")
        << family.toStdString();
    const QString small = QFontInfo(qt_font(Font{"Small Fonts", 7, false, false}, 96)).family();
    EXPECT_FALSE(small.isEmpty());
    EXPECT_EQ(qt_font(Font{"Arial", 16, true, false}, 96).pixelSize(), 21);
}

TEST_F(SurfaceWidgetTest, PicturePersistsWhenTheWidgetGrows) {
    surface.set_scale(0, 0, 400, 400);
    surface.set_pen_colour(rgb(0, 255, 0));
    surface.line(10, 10, 30, 10);
    surface.resize(500, 450);
    const QImage picture = surface.picture();
    EXPECT_EQ(picture.size(), QSize(500, 450));
    EXPECT_EQ(picture.pixel(20, 10) & 0xFFFFFF, qRgb(0, 255, 0) & 0xFFFFFF);
}

TEST_F(SurfaceWidgetTest, MousePositionsArriveInLogicalUnits) {
    surface.set_scale(-5, 396, 30, -306);
    QSignalSpy down(&surface, &SurfaceWidget::mouse_down);
    QSignalSpy up(&surface, &SurfaceWidget::mouse_up);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(200, 100), QPointF(200, 100), Qt::RightButton,
                      Qt::RightButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&surface, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 400), QPointF(0, 400), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&surface, &release);
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down[0][0].toInt(), 2);
    EXPECT_EQ(down[0][1].toInt(), 1);
    EXPECT_DOUBLE_EQ(down[0][2].toDouble(), -5 + 200 * 30 / 400.0);
    EXPECT_DOUBLE_EQ(down[0][3].toDouble(), 396 - 100 * 306 / 400.0);
    ASSERT_EQ(up.count(), 1);
    EXPECT_EQ(up[0][0].toInt(), 1);
    EXPECT_DOUBLE_EQ(up[0][3].toDouble(), 90);
}

// The surface hands lines to the painter in batches, joins 1-pixel lines that continue one another
// into one polyline, fills wide lines itself, leaves out lines beyond the picture and writes text
// it has measured before: the picture is that of a plain painter drawing each connected run of
// 1-pixel lines as one polyline, with every wide line filled on its own in between.
TEST_F(SurfaceWidgetTest, BatchedAndCulledDrawingGivesThePixelsOfConnectedRuns) {
    surface.set_scale(-100, 500, 600, -600); // y upwards, part of the world off the picture
    QImage reference(400, 400, QImage::Format_RGB32);
    reference.fill(Qt::black);
    QPainter p(&reference);
    const auto pixel = [&](double x, double y) { return surface.to_pixels(x, y); };
    const auto pen = [&](Rgb colour, int width) {
        QPen q(QColor(red_of(colour), green_of(colour), blue_of(colour)));
        q.setWidth(width);
        q.setCosmetic(width == 1);
        q.setCapStyle(Qt::RoundCap);
        q.setJoinStyle(Qt::RoundJoin);
        p.setPen(q);
        surface.set_pen_colour(colour);
        surface.set_pen_width(width);
    };
    struct Line {
        double x1, y1, x2, y2;
    };
    // A spiral leaving the picture on every side and coming back: the lines wholly beyond an edge
    // are left out, which splits the run without changing a pixel inside the picture.
    std::vector<Line> spiral;
    QPolygonF spiral_pixels;
    for (int i = 0; i < 400; ++i) {
        const double a = i * 0.05, b = (i + 1) * 0.05;
        spiral.push_back({200 + i * std::cos(a), 200 + i * std::sin(a), 200 + (i + 1) * std::cos(b),
                          200 + (i + 1) * std::sin(b)});
        if (i == 0) spiral_pixels << pixel(spiral.back().x1, spiral.back().y1);
        spiral_pixels << pixel(spiral.back().x2, spiral.back().y2);
    }
    // Lines on their own, wholly or just beyond each edge, and one crossing the picture.
    const Line single[] = {{-110, 0, -104, 300}, {-102, 0, -101, 300}, {600, -200, 700, 900},
                           {0, 502, 300, 503},   {0, -104, 400, -120}, {-150, 250, 700, 260}};
    const struct {
        Rgb colour;
        int width;
    } pens[] = {{rgb(255, 0, 0), 1}, {rgb(0, 255, 0), 5}, {rgb(70, 70, 255), 2}};
    for (const auto& style : pens) {
        pen(style.colour, style.width);
        // Wide lines are filled one by one (held to Qt's own in FillRoundCappedLine below).
        const auto wide_line = [&](QPointF a, QPointF b) {
            fill_round_capped_line(reference, a, b, style.width / 2.0, qRgb(red_of(style.colour), green_of(style.colour),
                                                                            blue_of(style.colour)));
        };
        for (const Line& l : spiral) surface.line(l.x1, l.y1, l.x2, l.y2);
        if (style.width == 1) {
            p.drawPolyline(spiral_pixels);
        } else {
            for (const Line& l : spiral) wide_line(pixel(l.x1, l.y1), pixel(l.x2, l.y2));
        }
        for (const Line& l : single) {
            surface.line(l.x1, l.y1, l.x2, l.y2);
            if (style.width == 1)
                p.drawLine(pixel(l.x1, l.y1), pixel(l.x2, l.y2));
            else
                wide_line(pixel(l.x1, l.y1), pixel(l.x2, l.y2));
        }
        // Text in between ends a batch; a text drawn again is laid out once.
        for (int k = 0; k < 2; ++k) {
            surface.text(0, 450 - 40 * k, "Lap 12");
            QFont font = qt_font(surface.font(), surface.logicalDpiY());
            p.setFont(font);
            const QPointF at = pixel(0, 450 - 40 * k);
            p.drawText(QPointF(at.x(), at.y() + QFontMetricsF(font).ascent()), QStringLiteral("Lap 12"));
        }
    }
    // Texts a replay may carry, in each of the table's fonts, at fractions of a pixel.
    const char* texts[] = {"", "   P I T  ", "1.23.457", "J\xfcrgen M\xfcller - #7 \xc9quipe", "tab\there",
                           "line\nbreak", "\xa9 \x80 \x99", "ffi fl"};
    const Font fonts[] = {{"Arial", 8, false, false}, {"Arial", 12, true, false}, {"Arial", 8, false, true},
                          {"Small Fonts", 7, false, false}};
    pen(rgb(255, 255, 255), 1);
    double y = 480;
    for (const Font& f : fonts) {
        surface.set_font(f);
        const QFont font = qt_font(f, surface.logicalDpiY());
        p.setFont(font);
        double x = -90;
        for (const char* text : texts) {
            surface.text(x, y, text);
            const QPointF at = pixel(x, y);
            p.drawText(QPointF(at.x(), at.y() + QFontMetricsF(font).ascent()), to_qt(text));
            x += 61.3;
            if (x > 450) x = -90.7, y -= 17.1;
        }
        y -= 23.7;
    }
    p.end();
    EXPECT_EQ(surface.picture(), reference);
}

// Distance from p to the segment a-b.
double distance_to_segment(QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double length2 = QPointF::dotProduct(d, d);
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0) : 0.0;
    const QPointF nearest = a + t * d;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// The same white line on black square pictures: filled by fill_round_capped_line, and drawn by Qt.
std::pair<QImage, QImage> both_wide_lines(int side, double ratio, QPointF a, QPointF b, int width) {
    QImage ours(side, side, QImage::Format_RGB32);
    ours.setDevicePixelRatio(ratio);
    ours.fill(Qt::black);
    QImage qts = ours.copy();
    fill_round_capped_line(ours, a * ratio, b * ratio, width * ratio / 2, qRgb(255, 255, 255));
    QPainter p(&qts);
    QPen pen(Qt::white);
    pen.setWidth(width);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(a, b);
    p.end();
    return {ours, qts};
}

// A wide line fills exactly the pixels whose centres lie within half the pen's width of it, and
// those are Qt's own round-capped line but for pixels along its edge.
TEST(FillRoundCappedLine, FillsThePixelsWithinTheRadiusAndMatchesQtsWideLines) {
    QApplication& app = testing::qt_application();
    (void)app;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> place(-12, 72), step(-5, 5);
    long qt_lit = 0, differ = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const double ratio = trial % 4 == 3 ? 2 : trial % 4 == 2 ? 1.5 : 1;
        const int width = 2 + trial % 5;
        // Short lines as laps draw them, longer ones, flat, upright and single points, in and out.
        QPointF a(place(random), place(random));
        QPointF b = a + QPointF(step(random), step(random)) * (trial % 3 == 0 ? 6 : 1);
        if (trial % 7 == 0) b = a;
        if (trial % 11 == 0) b.setY(a.y());
        if (trial % 13 == 0) b.setX(a.x());
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ": (" << a.x() << ", " << a.y() << ") to ("
                                          << b.x() << ", " << b.y() << "), width " << width << ", ratio " << ratio);
        const auto [ours, qts] = both_wide_lines(static_cast<int>(60 * ratio), ratio, a, b, width);
        const auto lit = [](const QImage& image, int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) != 0; };
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                // Sampled a hair above and left of the centre: ties go to the bottom and right.
                const double hair = 1.0 / 1024;
                const double d = distance_to_segment(QPointF(x + 0.5 - hair, y + 0.5 - hair), a * ratio, b * ratio);
                const double radius = width * ratio / 2;
                if (a == b)
                    ASSERT_FALSE(lit(ours, x, y)) << "a line of no length, as Qt's: nothing";
                else if (std::fabs(d - radius) > 1e-9)
                    ASSERT_EQ(lit(ours, x, y), d < radius) << x << ", " << y;
                qt_lit += lit(qts, x, y);
                if (lit(ours, x, y) == lit(qts, x, y)) continue;
                ++differ;
                // Only along the edge of Qt's line: a neighbour of the pixel differs from it there.
                bool edge = false;
                for (int ny = std::max(0, y - 1); ny <= std::min(qts.height() - 1, y + 1); ++ny)
                    for (int nx = std::max(0, x - 1); nx <= std::min(qts.width() - 1, x + 1); ++nx)
                        edge = edge || lit(qts, nx, ny) != lit(qts, x, y);
                ASSERT_TRUE(edge) << x << ", " << y;
            }
    }
    EXPECT_LT(differ, qt_lit / 50) << "differ " << differ << " of " << qt_lit;

    // Lines on whole pixels put pixel centres exactly on their edges: across the middle of each,
    // the same pixels as Qt's (a 3-pixel line on y = 20 takes rows 19 to 21).
    for (int width = 2; width <= 5; ++width)
        for (const bool upright : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "width " << width << (upright ? " upright" : " flat"));
            const QPointF a = upright ? QPointF(20, 10) : QPointF(10, 20), b = upright ? QPointF(20, 30) : QPointF(30, 20);
            const auto [ours, qts] = both_wide_lines(40, 1, a, b, width);
            for (int k = 0; k < 40; ++k) {
                const int x = upright ? k : 20, y = upright ? 20 : k;
                EXPECT_EQ(ours.pixel(x, y), qts.pixel(x, y)) << x << ", " << y;
            }
        }

    // Nothing to fill, and nothing written outside the image, whatever the numbers.
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::black);
    const QImage blank = small.copy();
    const double nan = std::nan("");
    fill_round_capped_line(small, QPointF(nan, 2), QPointF(3, 3), 2, qRgb(255, 0, 0));
    fill_round_capped_line(small, QPointF(2, 2), QPointF(3, 3), 0, qRgb(255, 0, 0));
    fill_round_capped_line(small, QPointF(-50, -50), QPointF(-40, -20), 3, qRgb(255, 0, 0));
    fill_round_capped_line(small, QPointF(1, 1e300), QPointF(2, 1e300), 3, qRgb(255, 0, 0));
    fill_round_capped_line(small, QPointF(1, -1e300), QPointF(2, -1e300), 3, qRgb(255, 0, 0));
    fill_round_capped_line(small, QPointF(1e300, 1), QPointF(1e300, 2), 3, qRgb(255, 0, 0));
    fill_round_capped_line(small, QPointF(-1e300, 1), QPointF(-1e300, 2), 3, qRgb(255, 0, 0));
    EXPECT_EQ(small, blank);
    fill_round_capped_line(small, QPointF(-1e300, 4), QPointF(1e300, 4), 1, qRgb(255, 0, 0));
    fill_round_capped_line(small, QPointF(-1e9, -1e9), QPointF(1e9, 1e9), 1e6, qRgb(255, 0, 0));
    EXPECT_EQ(small.pixel(7, 7) & 0xFFFFFF, 0xFF0000u);
}

TEST(QtScrollBarTest, ANewMaximumPullsTheValueDownSilently) {
    testing::qt_application();
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 100);
    bar.setValue(80);
    QtScrollBar wrapped(&bar);
    QSignalSpy changed(&bar, &QScrollBar::valueChanged);
    wrapped.set_maximum(50);
    EXPECT_EQ(wrapped.value(), 50);
    EXPECT_EQ(changed.count(), 0);
    wrapped.set_maximum(-10);
    EXPECT_EQ(wrapped.maximum(), 0);
    wrapped.set_maximum(100);
    wrapped.set_value(30);
    EXPECT_EQ(changed.count(), 1);
    wrapped.set_value(30);
    EXPECT_EQ(changed.count(), 1) << "no change event without a change";
}

} // namespace
} // namespace tarvex
