#pragma once
// Where every car is at a race time, and the running order. A car's progress is its laps completed
// (from the lap crossings of lap analysis) plus the share of a lap it has covered since: within a
// lap that later ends, the distance still to go to that crossing; in the last, unfinished lap, the
// distance covered since the last crossing. So the order changes mid-lap when a car passes, and a
// car behind the line at the start counts as behind. Distances skip invalid (pit) positions, whose
// jumps to -1000000 would otherwise count as kilometres driven.
//
// Built once per load (one walk over the samples); a look-up at a time is a bisection per car.

#include "replay/race_data.h"

#include <optional>
#include <string>
#include <vector>

namespace tarvex {

enum class CarState { running, pit, out };

struct CarAtTime {
    int car = 0;
    CarState state = CarState::out; // out: no sample at that time (retired, finished or not started)
    double x = 0, z = 0;            // world position, interpolated; only when running
    int laps = 0;                   // laps completed
    double progress = 0;            // laps completed plus the share of a lap covered since
};

struct OrderEntry {
    int position = 0;
    CarAtTime car;
    // Seconds behind the leader, and behind the car one place ahead, at the point of the lap this
    // car has reached. None for the leader, for cars that are out, and while the car has not yet
    // reached the point where the other one started (just after a standing start).
    std::optional<double> gap, interval;
};

// The graph cursor at a moment of the car's current lap: the time since the lap began, or in
// distance mode the distance since (units of 100 m). None when the car has no sample then.
std::optional<double> cursor_in_current_lap(const RaceData& race, int car, double time, bool graph_vs_distance);

class RaceProgress {
public:
    explicit RaceProgress(const RaceData& race);

    // The session's span: the first and the last sample of all loaded cars (0, 0 without samples).
    double first_time() const { return first_; }
    double last_time() const { return last_; }

    CarAtTime car_at(int car, double time) const;
    // When the car first reached a progress, interpolated between samples; none if it never did
    // (not yet, or it was already past it at its first sample).
    std::optional<double> time_reaching(int car, double progress) const;
    // Every loaded car, the one furthest on first (equal progress: the lower slot first).
    std::vector<OrderEntry> running_order(double time) const;

    // Whether this was built from race data that still holds the same cars and samples.
    bool matches(const RaceData& race) const { return signature_ == signature_of(race); }

private:
    static std::string signature_of(const RaceData& race);
    int num_cars() const { return static_cast<int>(cars_.size()) - 1; }

    const RaceData& race_;
    struct Car {
        std::vector<double> progress; // per sample 1..n (index 0 unused)
    };
    std::vector<Car> cars_; // slots 0..num_cars
    double first_ = 0, last_ = 0;
    std::string signature_;
};

} // namespace tarvex
