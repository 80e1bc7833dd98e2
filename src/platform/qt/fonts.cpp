/*
 * Maps the program's font descriptions onto Qt fonts, registering fallback faces for names an
 * installation may lack and turning point sizes into pixel sizes.
 */
#include "platform/qt/fonts.h"

#include <QString>
#include <QStringList>

#include <cmath>

namespace tarvex {

void install_font_substitutions() {
    // The static flag makes the registration happen once per process, however often it is called.
    static bool done = false;
    if (done) return;
    done = true;
    QFont::insertSubstitutions(
        QStringLiteral("Arial"),
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
    // "Small Fonts" is a small bitmap face; a narrow sans face reads best at its sizes.
    QFont::insertSubstitutions(QStringLiteral("Small Fonts"),
                               {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("DejaVu Sans")});
}

QFont qt_font(const Font& font, double dots_per_inch) {
    QFont f(QString::fromStdString(font.name));
    f.setStyleHint(QFont::SansSerif);
    // A point is 1/72 inch: 8 points at 96 dpi give 8*96/72 = 10.67, rounded to 11 pixels; a
    // result of 0 or less becomes 1.
    const int pixels = static_cast<int>(std::lround(font.size * dots_per_inch / 72.0));
    f.setPixelSize(pixels > 0 ? pixels : 1);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}

} // namespace tarvex
