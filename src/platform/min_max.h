#pragma once
// The smaller and the larger of two numbers, as the layout arithmetic and the table's hot regions
// use them: on a tie (or a NaN) the second number, unlike std::min and std::max.

namespace tarvex {

// The smaller of two numbers: a when a is less than b, otherwise b (b when they are equal).
template <class T> constexpr T min(T a, T b) {
    return a < b ? a : b;
}
// The larger of two numbers: a when a is greater than b, otherwise b.
template <class T> constexpr T max(T a, T b) {
    return a > b ? a : b;
}

} // namespace tarvex
