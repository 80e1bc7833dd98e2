#include "app/window_icon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QString>

namespace tarvex {

void set_desktop_identity() {
    const QString id = QStringLiteral("io.github.tarvex.Tarvex");
    // The PNGs rendered from data/linux/io.github.tarvex.Tarvex.svg, built into the program so a
    // build tree and a portable copy show the icon too.
    QIcon icon;
    for (const int size : {48, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1/%2.png").arg(size).arg(id), QSize(size, size));
    QGuiApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(id);
}

} // namespace tarvex
