#pragma once
// Fixtures for the lap exchange tests: replays of cars that drive circles through a circuit's
// start/finish line, a builder for hand-made hotlap files, and a whole comparison of two race
// data sets.

#include "replay/circuits.h"
#include "replay/loading.h"
#include "replay/program_state.h"
#include "replay/replay_fixture.h"
#include "replay_writer.h"
#include "support/temp_dir.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace tarvex::testing {

// The path of `name` in the folder, as text.
inline std::string path_in(const TempDir& dir, const std::string& name) {
    return (dir / name).string();
}

// The names of the entries in the folder.
inline std::vector<std::string> entries_of(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename());
    return names;
}

inline void write_bytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline const Circuit& circuit_by_code(std::string_view code) {
    for (const auto& circuit : circuit_table())
        if (circuit.code == code) return circuit;
    return circuit_table()[0];
}

// A car that drives a circle of 300 m radius at 30 m/s (a lap of 62.83 s), passing through the
// middle of the circuit's start/finish line at right angles. `phase` (radians) is where it stands
// at time 0; just past the line (0.3) makes its first crossing come after about 60 s.
struct CircleCar {
    double phase = 0.3;
    double radius = 300;
    double speed = 30;

    void position(const Circuit& circuit, double t, float& x, float& z) const {
        const double mx = (circuit.x1 + circuit.x2) / 2, mz = (circuit.z1 + circuit.z2) / 2;
        const double len = std::hypot(circuit.x2 - circuit.x1, circuit.z2 - circuit.z1);
        const double ux = (circuit.x2 - circuit.x1) / len, uz = (circuit.z2 - circuit.z1) / len;
        const double nx = uz, nz = -ux;
        const double theta = phase + speed / radius * t;
        x = static_cast<float>(mx + radius * ux - radius * std::cos(theta) * ux +
                               radius * std::sin(theta) * nx);
        z = static_cast<float>(mz + radius * uz - radius * std::cos(theta) * uz +
                               radius * std::sin(theta) * nz);
    }
};

// A replay of `cars` circling cars on the circuit: samples every 0.1 s from 1 s to `duration`,
// the cars interleaved as the game writes them. Car i is "Driver i" of "#i Team i".
inline tools::ReplayWriter circle_replay(std::string_view code, int cars, double duration = 200) {
    const Circuit& circuit = circuit_by_code(code);
    tools::ReplayWriter w;
    w.header("GAME\\SEASON00\\" + std::string(code) + "_RACE",
             "season00\\tracks\\" + std::string(circuit.stem) + ".aiw", static_cast<std::int16_t>(cars));
    for (int i = 1; i <= cars; ++i)
        w.car({"Driver " + std::to_string(i) + "*x", "#" + std::to_string(i) + " Team " + std::to_string(i),
               "", "season00\\cars\\car" + std::to_string(i) + ".veh"});
    w.zeros(16);
    for (int k = 10; k <= static_cast<int>(duration * 10); ++k) {
        const double t = k / 10.0;
        for (int i = 1; i <= cars; ++i) {
            float x, z;
            CircleCar{0.3 + 0.01 * i}.position(circuit, t, x, z);
            w.sample(i, static_cast<float>(t), x, 1.5f, z);
            w.zeros(3);
        }
    }
    return w;
}

// Writes the hotlap layout piece by piece, for hand-made and damaged files.
class HotlapBuilder {
public:
    HotlapBuilder& string(std::string_view text) {
        w_.counted_string(text);
        return *this;
    }
    HotlapBuilder& length(std::int32_t n, std::string_view bytes) {
        w_.counted_string_with_length(n, bytes);
        return *this;
    }
    HotlapBuilder& i32(std::int32_t v) {
        w_.u32(static_cast<std::uint32_t>(v));
        return *this;
    }
    HotlapBuilder& f32(float v) {
        w_.f32(v);
        return *this;
    }
    HotlapBuilder& sample(float t, float x, float z) { return f32(t).f32(x).f32(z); }
    // Banner, car name, circuit, track header, AI line file, lap time text, lap time, reserved.
    HotlapBuilder& header(std::string_view car_name = "Ann Other - #9 Red Team",
                          std::string_view circuit = "Imola",
                          std::string_view track_header = "GAME\\IMOL_HOTLAP",
                          std::string_view ai_file = "season00\\tracks\\imol.aiw") {
        return string("banner")
            .string(car_name)
            .string(circuit)
            .string(track_header)
            .string(ai_file)
            .string("Lap time=1.02.830")
            .f32(62.83f)
            .i32(0);
    }
    // The samples of a circling car from -0.5 s to 63.3 s relative to a lap start at the line.
    HotlapBuilder& circle_lap(std::string_view code = "IMOL") {
        const Circuit& circuit = circuit_by_code(code);
        const CircleCar car{0.0};
        for (int k = -5; k <= 633; ++k) {
            float x, z;
            car.position(circuit, k / 10.0, x, z);
            if (k != 0) sample(static_cast<float>(k / 10.0), x, z);
        }
        return *this;
    }
    // The end marker and a validation block for `text` with the last relative time.
    HotlapBuilder& validation(std::string_view text, float last) {
        f32(-9999.0f).i32(static_cast<std::int32_t>(text.size()));
        for (char ch : text)
            f32(static_cast<float>(static_cast<double>(last) * static_cast<unsigned char>(ch)));
        return *this;
    }
    std::string bytes() const { return {w_.bytes().begin(), w_.bytes().end()}; }
    void save(const std::string& path) const { write_bytes(path, bytes()); }

private:
    tools::ReplayWriter w_;
};

inline std::unique_ptr<ProgramState> loaded_state(const TempDir& dir, std::string_view code, int cars) {
    auto state = std::make_unique<ProgramState>();
    state->flags.f1_2000_dir = "c:\\games\\f1-2000\\";
    const std::string path = path_in(dir, std::string(code) + "_" + std::to_string(cars) + ".vcr");
    circle_replay(code, cars).save(path);
    LoadingHooks quiet;
    read_replay_and_all(*state, path, quiet);
    return state;
}

// The first field in which two race data sets differ, or "" when they are the same throughout.
inline std::string race_difference(const RaceData& a, const RaceData& b) {
#define TARVEX_SAME(field)                                                                                   \
    if (!(a.field == b.field)) return #field;
    TARVEX_SAME(num_samples)
    TARVEX_SAME(car_name)
    TARVEX_SAME(car_track)
    TARVEX_SAME(car_vehicle_file)
    TARVEX_SAME(car_validation)
    TARVEX_SAME(num_laps)
    TARVEX_SAME(best_lap)
    TARVEX_SAME(best_lap_time)
    TARVEX_SAME(lap_end_time)
    TARVEX_SAME(lap_end_dist)
    TARVEX_SAME(lap_time)
    TARVEX_SAME(lap_flag)
    TARVEX_SAME(lap_colour)
    TARVEX_SAME(num_cars)
    TARVEX_SAME(current_track)
    TARVEX_SAME(track_header)
    TARVEX_SAME(ai_file)
    TARVEX_SAME(track_stem)
    TARVEX_SAME(start_line_x1)
    TARVEX_SAME(start_line_z1)
    TARVEX_SAME(start_line_x2)
    TARVEX_SAME(start_line_z2)
#undef TARVEX_SAME
    constexpr std::size_t samples = static_cast<std::size_t>(max_cars + 1) * (max_samples + 1);
    if (std::memcmp(a.sample(0, 0), b.sample(0, 0), samples * 4 * sizeof(float)) != 0) return "car_data";
    for (int c = 0; c <= max_cars; ++c) {
        for (int i = 0; i <= max_samples; ++i) {
            if (std::bit_cast<std::uint32_t>(a.car_speed(i, c)) !=
                std::bit_cast<std::uint32_t>(b.car_speed(i, c)))
                return "car_speed";
            if (std::bit_cast<std::uint32_t>(a.car_dist(i, c)) !=
                std::bit_cast<std::uint32_t>(b.car_dist(i, c)))
                return "car_dist";
        }
    }
    return "";
}

} // namespace tarvex::testing
