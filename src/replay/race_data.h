#pragma once
// The race data: everything loaded, the cars of one circuit with their samples, names and laps,
// plus the circuit-wide values. Allocated once at full size (slots 0..22, samples 0..30000,
// laps 0..30) and never resized; slot 0 is never filled.

#include "platform/colour.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

inline constexpr int max_cars = 22;
inline constexpr int max_samples = 30000;
inline constexpr int max_laps = 30;

inline constexpr int sample_time = 0;
inline constexpr int sample_x = 1;
inline constexpr int sample_y = 2; // height
inline constexpr int sample_z = 3;

// A sample whose x is at or below this is the pit flag: the replay marks a car standing in the pits
// with such invalid positions, and a lap holding one is a pit lap.
inline constexpr double pit_flag_x = -99999;

// A position as it is stored: anything below -1000000, not a number or infinite becomes -1000000
// (an invalid position, which marks its lap as a pit lap; an infinite one would make every distance
// after it infinite).
inline float stored_position(float v) {
    constexpr float lowest_position = -1000000.0f;
    return (!std::isfinite(v) || v < lowest_position) ? lowest_position : v;
}

// Whether a car's sample times (or distances) never run back, every one a number.
enum class SampleOrder : std::int8_t { unknown, nondecreasing, unordered };

class RaceData {
public:
    template <class T> using PerCar = std::array<T, max_cars + 1>;
    template <class T> using PerLap = std::array<std::array<T, max_laps + 1>, max_cars + 1>;

    RaceData();

    // Per car.
    PerCar<std::int16_t> num_samples{};
    PerCar<std::string> car_name;         // "driver - #7 team"
    PerCar<std::string> car_track;        // circuit of the file the car came from
    PerCar<std::string> car_vehicle_file; // relative to the game folder
    PerCar<std::string> car_validation;
    PerCar<int> num_laps{};
    PerCar<int> best_lap{};
    PerCar<double> best_lap_time{};
    // Found by the lap analysis, which reads every sample anyway, so that the views can bisect a
    // car's samples without reading them all again on every redraw. Whatever changes a car's
    // samples sets both back to unknown until the analysis runs again.
    PerCar<SampleOrder> time_order{};
    PerCar<SampleOrder> distance_order{};

    // Per sample: k = sample_time, sample_x, sample_y, sample_z; i = 0..30000; c = 0..22.
    float& car_data(int k, int i, int c) { return samples_[sample_index(i, c) * 4 + k]; }
    float car_data(int k, int i, int c) const { return samples_[sample_index(i, c) * 4 + k]; }
    // The four components of sample i of car c, contiguous.
    float* sample(int i, int c) { return &samples_[sample_index(i, c) * 4]; }
    const float* sample(int i, int c) const { return &samples_[sample_index(i, c) * 4]; }
    float& car_speed(int i, int c) { return speed_[sample_index(i, c)]; }
    float car_speed(int i, int c) const { return speed_[sample_index(i, c)]; }
    float& car_dist(int i, int c) { return dist_[sample_index(i, c)]; }
    float car_dist(int i, int c) const { return dist_[sample_index(i, c)]; }
    // Car c's distances from sample 0 on, contiguous.
    const float* car_dists(int c) const { return &dist_[sample_index(0, c)]; }

    // Per lap.
    PerLap<double> lap_end_time{};
    PerLap<double> lap_end_dist{};
    PerLap<double> lap_time{};
    PerLap<std::int16_t> lap_flag{}; // -1: the lap holds an invalid (pit) position
    PerLap<Rgb> lap_colour{};        // > 0 selected, < 0 hidden keeping its colour, 0 never selected

    // Circuit-wide.
    int num_cars = 0;
    std::string current_track;
    std::string track_header;
    std::string ai_file;
    std::string track_stem;
    double start_line_x1 = 0, start_line_z1 = 0, start_line_x2 = 0, start_line_z2 = 0;

    // Clear: num_cars = 0 and exactly num_samples, lap_end_time, car_data, best_lap, num_laps,
    // best_lap_time and lap_colour reset (and the sample orders unknown); the other arrays keep
    // their contents.
    void clear();

    // Copies everything of slot from into slot to (samples 0..30000, laps 0..30).
    void copy_slot(int from, int to);

private:
    static std::size_t sample_index(int i, int c) {
        return static_cast<std::size_t>(c) * (max_samples + 1) + static_cast<std::size_t>(i);
    }
    std::vector<float> samples_;
    std::vector<float> speed_;
    std::vector<float> dist_;
};

// Program-wide values the loading code consults.
struct ProgramFlags {
    std::string f1_2000_dir;          // lower case, ends in a separator
    std::string config_file;
    bool hotlap_mode = false;         // the client was asked for on the command line
    bool hotlap_client_active = false; // the client is handing a replay to the loading path
    bool loading = false;             // a replay is being read
};

} // namespace tarvex
