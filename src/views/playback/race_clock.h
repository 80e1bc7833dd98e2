#pragma once
// The race clock of the playback: a race time inside the session's span that runs at x1, x4, x16
// or x64 while playing. The time follows the wall clock (injected), not the number of timer ticks,
// so a slow frame makes the next step longer instead of slowing the race down.

#include <array>
#include <functional>

namespace tarvex {

inline constexpr std::array<int, 4> playback_speeds{1, 4, 16, 64};

class RaceClock {
public:
    // Seconds of wall time from any fixed origin; it must never run backwards.
    using WallClock = std::function<double()>;

    explicit RaceClock(WallClock now);

    // The span from the first to the last sample of all loaded cars; the time is held inside it.
    void set_span(double first, double last);
    double first() const { return first_; }
    double last() const { return last_; }

    // The race time as of the last read of the wall clock (update, play, pause, seek, step).
    double time() const { return time_; }
    bool playing() const { return playing_; }
    int speed() const { return speed_; }

    // Reads the wall clock; while playing, the time becomes the time at the last anchor plus the wall
    // time since then times the speed. Reaching the end of the span pauses there. Returns the time.
    double update();
    // Starts playing; at the end of the span it starts again from the beginning.
    void play();
    void pause();
    void toggle() { playing_ ? pause() : play(); }
    // One of playback_speeds; other values are ignored. The race time stays where it is.
    void set_speed(int speed);
    // Moves to a race time (held inside the span); playing goes on from there.
    void seek(double time);
    void step(double seconds) { seek(update() + seconds); }

private:
    void anchor();
    double held(double time) const;

    WallClock now_;
    double first_ = 0, last_ = 0;
    double time_ = 0;
    double anchor_wall_ = 0, anchor_time_ = 0;
    bool playing_ = false;
    int speed_ = 1;
};

} // namespace tarvex
