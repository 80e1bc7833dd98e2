#pragma once
// The program's font names ("Arial", "Small Fonts") on the installed faces: Arial where it is
// installed, else a metric-compatible face (Liberation Sans on Debian).

#include "platform/drawing_surface.h"

#include <QFont>

namespace tarvex {

// Registers the substitutions once; call after the application object exists.
void install_font_substitutions();

// The Qt font for a surface font; the point size becomes a whole pixel size at dots_per_inch.
QFont qt_font(const Font& font, double dots_per_inch);

} // namespace tarvex
