/*
 * Keeps the playback's race time. Every change of time, speed or span re-anchors the clock by
 * pairing the current wall time with the current race time, and update computes the time from the
 * last anchor. Calling update before each change banks the time already run at the old settings.
 */
#include "views/playback/race_clock.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

RaceClock::RaceClock(WallClock now) : now_(std::move(now)) {}

double RaceClock::held(double time) const {
    // A NaN or infinite time goes to the start of the span.
    if (!std::isfinite(time)) return first_;
    // The upper bound never drops below first_, so clamp gets a valid range even before a span is
    // set.
    return std::clamp(time, first_, std::max(first_, last_));
}

void RaceClock::anchor() {
    anchor_wall_ = now_();
    anchor_time_ = time_;
}

void RaceClock::set_span(double first, double last) {
    first_ = std::isfinite(first) ? first : 0;
    // A last time before first, or a non-finite one, collapses the span to a single point.
    last_ = std::isfinite(last) ? std::max(first_, last) : first_;
    time_ = held(time_);
    anchor();
}

double RaceClock::update() {
    if (!playing_) return time_;
    // A wall clock that goes back would otherwise move the race backwards, so elapsed time is
    // never negative.
    const double elapsed = std::max(0.0, now_() - anchor_wall_);
    const double time = anchor_time_ + elapsed * speed_;
    // Reaching or passing the end stops exactly at last_ and stops playing.
    if (time >= last_) {
        time_ = last_;
        playing_ = false;
    } else {
        time_ = held(time);
    }
    return time_;
}

void RaceClock::play() {
    if (playing_) return;
    if (time_ >= last_) time_ = first_;
    // A span of zero length never starts playing.
    playing_ = last_ > first_;
    anchor();
}

void RaceClock::pause() {
    // The time reached so far is taken before playing stops, so a later play resumes from there.
    update();
    playing_ = false;
}

void RaceClock::set_speed(int speed) {
    if (std::find(playback_speeds.begin(), playback_speeds.end(), speed) == playback_speeds.end()) return;
    // The elapsed time is banked at the old speed first: from an anchor at 100 s, 2 s at x4 gives
    // 108, and x16 runs on from 108.
    update();
    speed_ = speed;
    anchor();
}

void RaceClock::seek(double time) {
    update();
    time_ = held(time);
    anchor();
}

} // namespace tarvex
