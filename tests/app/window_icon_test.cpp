// The icon every window carries and the desktop identity that ties the windows to their menu
// entry: both come from files outside the code (the rendered PNGs built in as resources, the
// desktop entry's name), so a renamed file or a lost resource would only show as a blank icon.
#include "app/window_icon.h"

#include "platform/qt_application.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>

#include <filesystem>

namespace tarvex {
namespace {

// Whether the picture shows the lap: some opaque red pixels (the driving line) on the dark,
// opaque background, and transparent corners outside the rounded square.
bool shows_the_lap_trace(const QImage& picture) {
    int red = 0, background = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.alpha() < 200) continue;
            if (c.red() > 180 && c.green() < 120 && c.blue() < 120) ++red;
            if (c.red() < 80 && c.green() < 80 && c.blue() < 100) ++background;
        }
    }
    const int area = picture.width() * picture.height();
    return red > area / 100 && background > area / 4 && picture.pixelColor(0, 0).alpha() == 0;
}

TEST(WindowIcon, EveryWindowCarriesTheLapTraceAtEachRenderedSize) {
    testing::qt_application();
    set_desktop_identity();
    const QIcon icon = QGuiApplication::windowIcon();
    for (const int size : {48, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage picture = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(picture.size(), QSize(size, size));
        EXPECT_TRUE(shows_the_lap_trace(picture));
    }
}

TEST(WindowIcon, TheDesktopIdentityNamesTheShippedMenuEntryAndIcon) {
    testing::qt_application();
    set_desktop_identity();
    const std::string id = QGuiApplication::desktopFileName().toStdString();
    const std::filesystem::path linux_data = TARVEX_LINUX_DATA_DIR;
    EXPECT_TRUE(std::filesystem::is_regular_file(linux_data / (id + ".desktop"))) << id;
    EXPECT_TRUE(std::filesystem::is_regular_file(linux_data / (id + ".svg"))) << id;
    EXPECT_TRUE(std::filesystem::is_regular_file(linux_data / (id + ".metainfo.xml"))) << id;
}

} // namespace
} // namespace tarvex
