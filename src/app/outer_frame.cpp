#include "app/outer_frame.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace tarvex {

namespace {

// How long start-up waits for the window manager to frame the window.
constexpr int frame_wait_ms = 1000;
// The title bar's height assumed while the frame is not known.
constexpr int usual_title_bar = 30;

bool has_window_manager_frames() {
    return QGuiApplication::platformName() != QStringLiteral("offscreen");
}

std::vector<PixelRect> available_screens() {
    std::vector<PixelRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect r = screen->availableGeometry();
        screens.push_back({r.left(), r.top(), r.width(), r.height()});
    }
    return screens;
}

} // namespace

OuterFrame::OuterFrame(QWidget& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
}

QMargins OuterFrame::frame_margins() const {
    const QRect outer = window_.frameGeometry(), inner = window_.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void OuterFrame::wait_until_framed() {
    QWindow* handle = window_.windowHandle();
    if (!window_.isVisible() || !handle) return;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < frame_wait_ms &&
           (!handle->isExposed() || (has_window_manager_frames() && frame_margins().isNull()))) {
        QEventLoop pause;
        QTimer::singleShot(10, &pause, &QEventLoop::quit);
        pause.exec();
    }
}

void OuterFrame::apply(const QRect& outer) {
    // Events run while waiting: a shutdown then (a termination signal) stores this frame, not the
    // window's size before it was applied.
    pending_ = outer;
    wait_until_framed();
    pending_.reset();
    apply_now(outer);
}

void OuterFrame::apply_now(const QRect& outer) {
    const QMargins m = frame_margins();
    QRect frame = outer;
    if (window_.isVisible()) {
        const PixelRect placed =
            place_on_screens({outer.left(), outer.top(), outer.width(), outer.height()}, available_screens(),
                             m.top() > 0 ? m.top() : usual_title_bar);
        frame = QRect(placed.left, placed.top, placed.width, placed.height);
    }
    // move() places a window's frame; resize() sets the size inside it.
    window_.move(frame.topLeft());
    window_.resize(std::max(1, frame.width() - m.left() - m.right()),
                   std::max(1, frame.height() - m.top() - m.bottom()));
    if (m.isNull() && window_.isVisible() && has_window_manager_frames())
        waiting_for_frame_ = outer;
    else
        waiting_for_frame_.reset();
}

QRect OuterFrame::to_store() const {
    if (pending_) return *pending_;
    if (waiting_for_frame_) return *waiting_for_frame_;
    if (!(window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return window_.frameGeometry();
    // normalGeometry() is the restored window's inside; its frame is the one it had then.
    return window_.normalGeometry().marginsAdded(normal_margins_);
}

bool OuterFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        const QMargins m = frame_margins();
        if (!(window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && !m.isNull())
            normal_margins_ = m;
        if (waiting_for_frame_ && !m.isNull()) {
            const QRect outer = *waiting_for_frame_;
            waiting_for_frame_.reset();
            QTimer::singleShot(0, this, [this, outer] { apply_now(outer); });
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tarvex
