// A replay appended to a loaded race of the same circuit (two cars of Monza): a refused file
// leaves the loaded race exactly as it was; an accepted one never passes 22 cars.

#include "fuzz_support.h"

#include "exchange/exchange_fixtures.h"
#include "replay/loading.h"

#include <memory>

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto state = std::make_unique<ProgramState>();
    static const std::string loaded = [] {
        const std::string path = fuzz::scratch_folder() + "loaded.vcr";
        testing::circle_replay("MONZ", 2, 120).save(path);
        return path;
    }();
    static fuzz::RaceFingerprint as_loaded;
    LoadingHooks quiet;
    // Loaded again only when the last input changed it (most inputs are refused).
    if (as_loaded.num_cars == 0 || fuzz::fingerprint(*state) != as_loaded) {
        fuzz::reset(*state);
        FUZZ_CHECK(read_replay_and_all(*state, loaded, quiet));
        as_loaded = fuzz::fingerprint(*state);
    }
    const std::string path = fuzz::input_file(data, size, "input.vcr");
    const fuzz::RaceFingerprint& before = as_loaded; // the race is as loaded: just checked
    if (!read_replay_and_all(*state, path, quiet)) FUZZ_CHECK(fuzz::fingerprint(*state) == before);
    fuzz::check_race(state->race);
    return 0;
}
