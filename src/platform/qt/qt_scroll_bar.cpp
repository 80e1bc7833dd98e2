/*
 * Sets the wrapped QScrollBar's maximum while its signals are blocked.
 */
#include "platform/qt/qt_scroll_bar.h"

#include <QSignalBlocker>

namespace tarvex {

void QtScrollBar::set_maximum(int maximum) {
    const QSignalBlocker blocker(bar_);
    // Clamped up: a maximum of 3 with minimum 5 becomes 5.
    bar_->setMaximum(maximum < bar_->minimum() ? bar_->minimum() : maximum);
}

} // namespace tarvex
