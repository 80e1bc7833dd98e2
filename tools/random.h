#pragma once
// A small random source whose sequence is the same on every platform and compiler (the standard
// distributions are not), so generated replays depend only on their seed.

#include <cmath>
#include <cstdint>
#include <numbers>

namespace tarvex::tools {

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed ^ 0x9E3779B97F4A7C15ull) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Whole number in [lo, hi].
    int between(int lo, int hi) { return lo + static_cast<int>(uniform() * (hi - lo + 1)); }
    // Standard normal (Box-Muller).
    double normal() {
        const double u = 1.0 - uniform(), v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
    }
    // An independent stream for a part of the work (a car, a lap), so adding draws in one part
    // does not shift the others.
    Random fork(std::uint64_t salt) const { return Random(state_ * 0xD1B54A32D192ED03ull + salt * 0x632BE59BD9B4E019ull); }

private:
    std::uint64_t state_;
};

} // namespace tarvex::tools
