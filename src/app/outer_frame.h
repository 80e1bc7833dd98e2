#pragma once
// The main window's outer frame (title bar and borders included), the geometry "config.ini" stores.
// Under a window manager the frame's share is only known once the manager has framed the shown
// window, some moments after show(): OuterFrame applies a stored frame after that (waiting briefly
// with events running) and again when the frame arrives later, so what start-up applies and what
// shutdown stores are the same quantity and restarts neither creep nor grow.

#include "app/window_placement.h"

#include <QMargins>
#include <QObject>
#include <QRect>

#include <optional>

class QWidget;

namespace tarvex {

class OuterFrame : public QObject {
public:
    explicit OuterFrame(QWidget& window);

    // Applies an outer frame (logical pixels of the desktop). A shown window is first kept
    // reachable on the screens (window_placement.h).
    void apply(const QRect& outer);
    // The outer frame to store: while maximised or full screen, the restored window's frame.
    QRect to_store() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMargins frame_margins() const;
    void wait_until_framed();
    void apply_now(const QRect& outer);

    QWidget& window_;
    std::optional<QRect> pending_;           // being applied, waiting for the window to be framed
    std::optional<QRect> waiting_for_frame_; // applied before the frame was known
    QMargins normal_margins_;                // the frame's share while not maximised
};

} // namespace tarvex
