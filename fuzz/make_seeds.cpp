// tarvex-fuzz-seeds DIR: writes the generated seed inputs of the replay and hotlap harnesses into
// DIR/<harness>/ (the committed corpus in fuzz/corpus was made with it). Besides ordinary files it
// writes every hostile file that ever found a fault: huge, infinite and not-a-number sample times,
// sample spacing just under five minutes on a full grid, out-of-range race numbers.

#include "hostile_replays.h"

#include <filesystem>
#include <iostream>
#include <limits>

using namespace tarvex;
namespace fs = std::filesystem;

namespace {

const float infinite = std::numeric_limits<float>::infinity();
const float not_a_number = std::numeric_limits<float>::quiet_NaN();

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
    save(replays, "two_cars.vcr", fuzz::circling(2, 100));
    save(replays, "full_grid.vcr", fuzz::circling(max_cars, 3)); // the 22nd car's marker is 0x18000D95
    save(replays, "slow_segments_full_grid.vcr", fuzz::slow_segments());
    const struct {
        const char* name;
        float value;
        int first, last;
    } hostile[] = {
        // The car crosses the line at 59.73 s (sample 597).
        {"hang_infinite_time.vcr", infinite, 596, 599},
        {"hang_nan_time.vcr", not_a_number, 596, 599},
        {"hang_two_1e20_times.vcr", 1e20f, 597, 598},
        {"hang_two_1e25_times.vcr", 1e25f, 597, 598},
        {"hang_3.4e38_after_100.vcr", 3.4e38f, 110, 1000000},
        {"hang_1e30_times.vcr", 1e30f, 597, 599},
        {"backwards_times.vcr", -5.0f, 596, 599},
    };
    for (const auto& h : hostile)
        save(replays, h.name, fuzz::circling(1, 70, [&](int k, float t) { return k >= h.first && k <= h.last ? h.value : t; }));
    save(replays, "ub_race_number_1e400.vcr", fuzz::circling(1, 2, [](int, float t) { return t; }, "#1e400 x"));
    save(replays, "ub_race_number_20_nines.vcr",
         fuzz::circling(1, 2, [](int, float t) { return t; }, "#99999999999999999999 x"));
    {
        tools::ReplayWriter w = testing::replay_with_cars("MONZ", testing::cars(1));
        w.sample(1, 1, infinite, 0, 0);
        w.sample(1, 2, 5, infinite, -infinite);
        w.sample(1, 3, 3.4e38f, 1, 1);
        save(replays, "infinite_positions.vcr", w);
    }
    {
        // Laps whose positions jump to huge finite values: distances and drawing coordinates far
        // beyond any circuit.
        const Circuit& circuit = testing::circuit_by_code("MONZ");
        tools::ReplayWriter w = testing::replay_with_cars("GAME\\MONZ_RACE", testing::cars(1));
        for (int k = 10; k <= 1300; ++k) {
            float x, z;
            testing::CircleCar{0.31}.position(circuit, k / 10.0, x, z);
            if (k >= 900 && k <= 902) x = k == 901 ? -3.4e38f : 3.4e38f, z = 1e30f;
            w.sample(1, static_cast<float>(k / 10.0), x, 1.5f, z);
        }
        save(replays, "huge_positions_in_a_lap.vcr", w);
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
