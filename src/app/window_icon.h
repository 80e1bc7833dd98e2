#pragma once
// The program's identity on the desktop: its icon (a lap trace) on every window, and the name of
// its menu entry, so docks and task bars match the windows to io.github.tarvex.Tarvex.desktop.

namespace tarvex {

// Call once, after the QApplication exists.
void set_desktop_identity();

} // namespace tarvex
