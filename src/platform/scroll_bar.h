#pragma once
// The graph's horizontal scroll bar graphviewhscroll. Its value is a whole number that stands for
// the graph window's left edge. The window implements ScrollBar with its own scroll bar control;
// ScrollBarModel stands in for it in tests and the command-line tool.

#include <functional>

namespace tarvex {

// Fixed properties of graphviewhscroll: range -20 to 110, arrows move 1, the track moves 10,
// value 0 when the window opens. The range never changes at run time.
inline constexpr int graph_scroll_min = -20;
inline constexpr int graph_scroll_max = 110;
inline constexpr int graph_scroll_small_change = 1;
inline constexpr int graph_scroll_large_change = 10;
inline constexpr int graph_scroll_start_value = 0;

class ScrollBar {
public:
    virtual ~ScrollBar() = default;
    virtual int value() const = 0;
    // Moves the bar to value (held within its range). When the value actually changes, the bar's
    // change event fires before this returns, exactly as when the user moves it.
    virtual void set_value(int value) = 0;
};

// A scroll bar without a window: holds the value within [min, max] and calls on_change whenever
// the value changes.
class ScrollBarModel : public ScrollBar {
public:
    ScrollBarModel(int min = graph_scroll_min, int max = graph_scroll_max,
                   int value = graph_scroll_start_value);

    int value() const override { return value_; }
    void set_value(int value) override;
    int minimum() const { return min_; }
    int maximum() const { return max_; }

    std::function<void()> on_change;

private:
    int min_, max_, value_;
};

} // namespace tarvex
