// tarvex-fuzz-seeds DIR: writes the generated seed inputs of the replay and hotlap harnesses into
// DIR/<harness>/ (the committed corpus in fuzz/corpus was made with it). Besides ordinary files it
// writes every hostile file that ever found a fault: huge, infinite and not-a-number sample times,
// sample spacing just under five minutes on a full grid, out-of-range race numbers.

#include "exchange/exchange_fixtures.h"
#include "replay/circuits.h"

#include <filesystem>
#include <iostream>
#include <limits>

using namespace tarvex;
namespace fs = std::filesystem;

namespace {

const float infinite = std::numeric_limits<float>::infinity();
const float not_a_number = std::numeric_limits<float>::quiet_NaN();

// Cars circling through Monza's start/finish line every 0.1 s for `seconds`; `time_of` may
// replace a sample's time (sample index k from 10, time k / 10).
template <class TimeOf>
tools::ReplayWriter circling(int cars, double seconds, TimeOf time_of, std::string team_prefix = "#") {
    const Circuit& circuit = testing::circuit_by_code("MONZ");
    tools::ReplayWriter w;
    w.header("GAME\\SEASON00\\MONZ_RACE", "season00\\tracks\\monz.aiw", static_cast<std::int16_t>(cars));
    for (int i = 1; i <= cars; ++i)
        w.car({"Driver " + std::to_string(i), team_prefix + std::to_string(i) + " Team", "", "car.veh"});
    for (int k = 10; k <= static_cast<int>(seconds * 10); ++k)
        for (int i = 1; i <= cars; ++i) {
            float x, z;
            testing::CircleCar{0.3 + 0.01 * i}.position(circuit, k / 10.0, x, z);
            w.sample(i, time_of(k, static_cast<float>(k / 10.0)), x, 1.5f, z);
        }
    return w;
}

tools::ReplayWriter circling(int cars, double seconds) {
    return circling(cars, seconds, [](int, float t) { return t; });
}

// A full grid whose cars cross the line with 299.9 s between samples: every crossing's refinement
// walks segments just under five minutes long.
tools::ReplayWriter slow_segments() {
    const Circuit& circuit = testing::circuit_by_code("MONZ");
    const double mx = (circuit.x1 + circuit.x2) / 2, mz = (circuit.z1 + circuit.z2) / 2;
    const double ux = circuit.z2 - circuit.z1, uz = -(circuit.x2 - circuit.x1); // across the line
    const double len = std::hypot(ux, uz);
    tools::ReplayWriter w;
    w.header("GAME\\SEASON00\\MONZ_RACE", "season00\\tracks\\monz.aiw", max_cars);
    for (int i = 1; i <= max_cars; ++i) w.car({"Driver", "#" + std::to_string(i) + " Team", "", "car.veh"});
    const double along[] = {-2000, -1000, -10, 30, 1000, 2000, 2500};
    for (int i = 1; i <= max_cars; ++i)
        for (int k = 0; k < 7; ++k)
            w.sample(i, static_cast<float>(k * 299.9), static_cast<float>(mx + along[k] * ux / len), 0,
                     static_cast<float>(mz + along[k] * uz / len));
    return w;
}

void save(const fs::path& dir, const std::string& name, const std::string& bytes) {
    fs::create_directories(dir);
    testing::write_bytes((dir / name).string(), bytes);
}

void save(const fs::path& dir, const std::string& name, const tools::ReplayWriter& w) {
    save(dir, name, std::string(w.bytes().begin(), w.bytes().end()));
}

// A hotlap of Imola whose samples around the crossing at 62.8 s get `value` as time.
std::string hotlap(float value, int first, int last, std::string_view name = "Ann Other - #9 Red Team") {
    testing::HotlapBuilder b;
    b.header(name);
    const Circuit& circuit = testing::circuit_by_code("IMOL");
    for (int k = 1; k <= 633; ++k) {
        float x, z;
        testing::CircleCar{0.0}.position(circuit, k / 10.0, x, z);
        b.sample(k >= first && k <= last ? value : static_cast<float>(k / 10.0), x, z);
    }
    return b.validation("Not Checked", 63.3f).bytes();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: tarvex-fuzz-seeds DIR\n";
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path replays = out / "replay_load";
    save(replays, "two_cars.vcr", circling(2, 100));
    save(replays, "full_grid.vcr", circling(max_cars, 3)); // the 22nd car's marker is 0x18000D95
    save(replays, "slow_segments_full_grid.vcr", slow_segments());
    const struct {
        const char* name;
        float value;
        int first, last;
    } hostile[] = {
        // The car crosses the line at 59.73 s (sample 597).
        {"hang_infinite_time.vcr", infinite, 596, 599},
        {"hang_nan_time.vcr", not_a_number, 596, 599},
        {"hang_1e20_time.vcr", 1e20f, 598, 598},
        {"hang_two_1e25_times.vcr", 1e25f, 597, 598},
        {"hang_3.4e38_after_100.vcr", 3.4e38f, 110, 1000000},
        {"hang_1e30_times.vcr", 1e30f, 597, 599},
        {"backwards_times.vcr", -5.0f, 596, 599},
    };
    for (const auto& h : hostile)
        save(replays, h.name, circling(1, 70, [&](int k, float t) { return k >= h.first && k <= h.last ? h.value : t; }));
    save(replays, "ub_race_number_1e400.vcr", circling(1, 2, [](int, float t) { return t; }, "#1e400 x"));
    save(replays, "ub_race_number_20_nines.vcr",
         circling(1, 2, [](int, float t) { return t; }, "#99999999999999999999 x"));
    {
        tools::ReplayWriter w = testing::replay_with_cars("MONZ", testing::cars(1));
        w.sample(1, 1, infinite, 0, 0);
        w.sample(1, 2, 5, infinite, -infinite);
        w.sample(1, 3, 3.4e38f, 1, 1);
        save(replays, "infinite_positions.vcr", w);
    }
    save(replays, "too_many_cars.vcr", testing::replay_with_cars("MONZ", testing::cars(23)));
    {
        tools::ReplayWriter w;
        w.header("MONZ", "a.aiw", -1);
        save(replays, "negative_car_count.vcr", w);
    }

    const fs::path hotlaps = out / "hotlap_import";
    save(hotlaps, "lap.lap", hotlap(0, 0, -1));
    save(hotlaps, "hang_infinite_time.lap", hotlap(infinite, 627, 629));
    save(hotlaps, "hang_two_equal_huge_times.lap", hotlap(1e25f, 628, 629));
    save(hotlaps, "hang_largest_float_times.lap", hotlap(std::numeric_limits<float>::max(), 628, 633));
    save(hotlaps, "ub_race_number_1e400.lap", hotlap(0, 0, -1, "Ann Other - #1e400 Red Team"));
    std::cout << "seeds written to " << out << "\n";
    return 0;
}
