/*
 * Keeps an integer value clamped to a fixed range and calls on_change only when set_value actually
 * changes it.
 */
#include "platform/scroll_bar.h"

#include <algorithm>

namespace tarvex {

ScrollBarModel::ScrollBarModel(int min, int max, int value)
    : min_(min), max_(std::max(min, max)), value_(std::clamp(value, min_, max_)) {}

void ScrollBarModel::set_value(int value) {
    const int held = std::clamp(value, min_, max_);
    if (held == value_) return;
    value_ = held;
    if (on_change) on_change();
}

} // namespace tarvex
