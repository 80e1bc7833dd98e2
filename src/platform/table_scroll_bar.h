#pragma once
// The timing table's scroll bars (tableVertScroll, tableHscroll): a whole-number value within a
// range whose maximum every redraw sets. The Qt window wraps its QScrollBar; MemoryTableScrollBar
// keeps the numbers for tests.

#include <algorithm>
#include <functional>

namespace tarvex {

class TableScrollBar {
public:
    virtual ~TableScrollBar() = default;
    virtual int value() const = 0;
    virtual int minimum() const = 0;
    virtual int maximum() const = 0;
    // Sets the value, held within the range. The change event fires only when the value changes.
    virtual void set_value(int value) = 0;
    // Sets the maximum; a value above it drops to it. This call fires no change event: the caller
    // reads the value again when it needs it.
    virtual void set_maximum(int maximum) = 0;
};

class MemoryTableScrollBar : public TableScrollBar {
public:
    MemoryTableScrollBar(int minimum = 0, int maximum = 0, int value = 0)
        : minimum_(minimum), maximum_(std::max(minimum, maximum)),
          value_(std::clamp(value, minimum_, maximum_)) {}

    int value() const override { return value_; }
    int minimum() const override { return minimum_; }
    int maximum() const override { return maximum_; }
    void set_value(int value) override {
        value = std::clamp(value, minimum_, maximum_);
        if (value == value_) return;
        value_ = value;
        if (on_change) on_change();
    }
    void set_maximum(int maximum) override {
        maximum_ = std::max(minimum_, maximum);
        value_ = std::min(value_, maximum_);
    }

    // Runs after every change of the value through set_value (the Change event).
    std::function<void()> on_change;

private:
    int minimum_, maximum_, value_;
};

} // namespace tarvex
