// "Import Hotlap..." of a hotlap file, into an empty program and onto a loaded race of the same
// circuit (Imola): a refused file changes nothing, an accepted one adds exactly one car.

#include "fuzz_support.h"

#include "exchange/exchange_fixtures.h"
#include "exchange/hotlap_import.h"

#include <memory>

using namespace tarvex;

namespace {

// before: the state's fingerprint as it is now.
void import_into(ProgramState& state, const std::string& path, const fuzz::RaceFingerprint& before) {
    LoadingHooks quiet;
    const std::string track_before = state.race.current_track;
    if (import_hotlap(state, path, quiet)) {
        const int expected = state.race.current_track == track_before ? before.num_cars + 1 : 1;
        FUZZ_CHECK(state.race.num_cars == expected);
        FUZZ_CHECK(state.race.num_samples[expected] > 0);
    } else {
        FUZZ_CHECK(fuzz::fingerprint(state) == before);
    }
    fuzz::check_race(state.race);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto empty = std::make_unique<ProgramState>();
    static const auto with_race = std::make_unique<ProgramState>();
    static const std::string loaded = [] {
        const std::string path = fuzz::scratch_folder() + "loaded.vcr";
        testing::circle_replay("IMOL", 2, 120).save(path);
        return path;
    }();
    static fuzz::RaceFingerprint as_loaded;
    const std::string path = fuzz::input_file(data, size, "input.lap");

    fuzz::reset(*empty);
    import_into(*empty, path, fuzz::fingerprint(*empty));

    // The race is loaded again only when the last input changed it (most inputs are refused).
    if (as_loaded.num_cars == 0 || fuzz::fingerprint(*with_race) != as_loaded) {
        fuzz::reset(*with_race);
        LoadingHooks quiet;
        FUZZ_CHECK(read_replay_and_all(*with_race, loaded, quiet));
        as_loaded = fuzz::fingerprint(*with_race);
    }
    import_into(*with_race, path, as_loaded); // the race is as loaded: just checked
    return 0;
}
