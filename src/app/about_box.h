#pragma once
// The About window: a picture, "Tarvex for F1-2000", the version line, two lines of text and OK.

class QWidget;

namespace tarvex {

void show_about_box(QWidget* parent);

} // namespace tarvex
