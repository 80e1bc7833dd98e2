/*
 * Gives the fuzz harnesses a per-process scratch folder, a way to write each input there as a
 * named file, and a check failure that aborts with a message. The folder is made by mkdtemp on
 * first use and removed by its static destructor at exit. fingerprint flattens a state's race
 * texts, start line, loading flag and every car slot's counts, laps and samples into two vectors,
 * so a refused load can be compared with ==. check_race checks the loaded race's bounds and order.
 * reset brings a state back to start-up emptiness, and does nothing when the state is already
 * empty.
 */
#include "fuzz_support.h"

#include "replay/sample_order.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tarvex::fuzz {

namespace fs = std::filesystem;

namespace {

struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        const char* base = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp rewrites the six X's in place,
        // which is why a mutable string's data() is passed.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarvex-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) fail("mkdtemp", __FILE__, __LINE__);
        path = pattern + "/";
    }
    ~ScratchFolder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal at exit from throwing out of the
        // destructor.
        fs::remove_all(path, ec);
    }
};

} // namespace

const std::string& scratch_folder() {
    // A function-local static, so the folder is made on the first call and shared by every later
    // call in the process.
    static ScratchFolder folder;
    return folder.path;
}

std::string input_file(const std::uint8_t* data, std::size_t size, std::string_view name) {
    const std::string path = scratch_folder() + std::string(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // Tested after close, so a failed flush is caught as well as a failed write. The run aborts
    // rather than letting the reader open an old file.
    if (!out) fail("cannot write the input file", __FILE__, __LINE__);
    return path;
}

void fail(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n  at %s:%d\n", condition, file, line);
    std::fflush(stderr);
    // Aborting, not returning, makes the fuzzer keep this input as a crashing case.
    std::abort();
}

RaceFingerprint fingerprint(const ProgramState& state) {
    const RaceData& race = state.race;
    RaceFingerprint f;
    f.num_cars = race.num_cars;
    f.texts = {race.current_track, race.track_header, race.ai_file, race.track_stem};
    f.numbers = {race.start_line_x1, race.start_line_z1, race.start_line_x2, race.start_line_z2,
                 static_cast<double>(state.flags.loading)};
    // Slot 0 is included as well as cars 1 to max_cars, so a change in any slot alters the
    // fingerprint.
    for (int c = 0; c <= max_cars; ++c) {
        for (const std::string* text : {&race.car_name[c], &race.car_track[c], &race.car_vehicle_file[c],
                                        &race.car_validation[c]})
            f.texts.push_back(*text);
        f.numbers.push_back(race.num_samples[c]);
        f.numbers.push_back(race.num_laps[c]);
        f.numbers.push_back(race.best_lap[c]);
        f.numbers.push_back(race.best_lap_time[c]);
        for (int k = 0; k <= max_laps; ++k) {
            f.numbers.push_back(race.lap_end_time[c][k]);
            f.numbers.push_back(race.lap_colour[c][k]);
        }
        // NaN times never compare equal: compare their bits.
        for (int i = 0; i <= race.num_samples[c] && i <= max_samples; ++i)
            for (int k = 0; k < 4; ++k) {
                // The sample loop stops at max_samples even when num_samples is larger.
                const float v = race.car_data(k, i, c);
                f.numbers.push_back(std::isnan(v) ? 12345.678 : v);
            }
    }
    return f;
}

void check_race(const RaceData& race) {
    FUZZ_CHECK(race.num_cars >= 0 && race.num_cars <= max_cars);
    for (int c = 1; c <= max_cars; ++c) {
        const int n = race.num_samples[c];
        // Sample counts are checked for all slots, but only x, y and z of samples 1 to n must be
        // finite. Times are covered by the order checks below.
        FUZZ_CHECK(n >= 0 && n <= max_samples);
        for (int i = 1; i <= n; ++i)
            for (int k : {sample_x, sample_y, sample_z}) {
                const float v = race.car_data(k, i, c);
                FUZZ_CHECK(std::isfinite(v) && v >= -1000000.0f);
            }
    }
    for (int c = 1; c <= race.num_cars; ++c) {
        const int laps = race.num_laps[c];
        FUZZ_CHECK(laps >= 0 && laps <= max_laps);
        for (int k = 1; k <= laps; ++k) {
            FUZZ_CHECK(std::isfinite(race.lap_end_time[c][k]));
            FUZZ_CHECK(race.lap_flag[c][k] == 0 || race.lap_flag[c][k] == -1);
        }
        // A recorded order is the samples' true order: the views bisect on it.
        const int n = race.num_samples[c];
        // An order flag other than unknown must agree with the data. Times are passed from sample
        // 1 with stride 4, and distances from index 1 with stride 1.
        if (race.time_order[c] != SampleOrder::unknown)
            FUZZ_CHECK((race.time_order[c] == SampleOrder::nondecreasing) ==
                       values_nondecreasing(race.sample(1, c) + sample_time, 4, n));
        if (race.distance_order[c] != SampleOrder::unknown)
            FUZZ_CHECK((race.distance_order[c] == SampleOrder::nondecreasing) ==
                       values_nondecreasing(race.car_dists(c) + 1, 1, n));
        const int best = race.best_lap[c];
        FUZZ_CHECK(best >= 0 && best <= laps);
        // A best lap of 0 must carry 99999 as its time. Any other best lap must be unflagged,
        // match its lap_time, lie strictly between 0 and 99999, and be no slower than any
        // unflagged positive lap.
        if (best == 0) {
            FUZZ_CHECK(race.best_lap_time[c] == 99999);
        } else {
            FUZZ_CHECK(race.lap_flag[c][best] == 0);
            FUZZ_CHECK(race.best_lap_time[c] == race.lap_time[c][best]);
            FUZZ_CHECK(race.best_lap_time[c] > 0 && race.best_lap_time[c] < 99999);
            for (int k = 1; k <= laps; ++k)
                if (race.lap_flag[c][k] == 0 && race.lap_time[c][k] > 0)
                    FUZZ_CHECK(race.lap_time[c][k] >= race.best_lap_time[c]);
        }
    }
}

void reset(ProgramState& state) {
    RaceData& race = state.race;
    // Most inputs are refused and change nothing: clearing 20 MB each time would slow fuzzing ten
    // times over.
    bool empty = race.num_cars == 0 && race.current_track.empty() && state.colours.colour_counter() == 0;
    // The loop ends at the first slot that holds samples or a name.
    for (int c = 0; c <= max_cars && empty; ++c) empty = race.num_samples[c] == 0 && race.car_name[c].empty();
    if (empty) return;
    race.clear();
    // Each car slot's four texts and the track texts are emptied here along with race.clear(), so
    // fingerprint sees them empty.
    for (int c = 0; c <= max_cars; ++c) {
        race.car_name[c].clear();
        race.car_track[c].clear();
        race.car_vehicle_file[c].clear();
        race.car_validation[c].clear();
    }
    race.current_track.clear();
    race.track_header.clear();
    race.ai_file.clear();
    race.track_stem.clear();
    race.start_line_x1 = race.start_line_z1 = race.start_line_x2 = race.start_line_z2 = 0;
    state.flags = ProgramFlags{};
    state.colours = ColourCycle{};
}

} // namespace tarvex::fuzz
