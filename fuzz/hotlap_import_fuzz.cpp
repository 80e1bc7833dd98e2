// "Import Hotlap..." of a hotlap file, into an empty program and onto a loaded race of the same
// circuit (Imola): a refused file changes nothing, an accepted one adds exactly one car.

#include "fuzz_support.h"

#include "exchange/exchange_fixtures.h"
#include "exchange/hotlap_import.h"

#include <memory>

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto state = std::make_unique<ProgramState>();
    static const std::string loaded = [] {
        const std::string path = fuzz::scratch_folder() + "loaded.vcr";
        testing::circle_replay("IMOL", 2, 120).save(path);
        return path;
    }();
    const std::string path = fuzz::input_file(data, size, "input.lap");
    LoadingHooks quiet;
    for (bool onto_a_race : {false, true}) {
        fuzz::reset(*state);
        if (onto_a_race) FUZZ_CHECK(read_replay_and_all(*state, loaded, quiet));
        const fuzz::RaceFingerprint before = fuzz::fingerprint(*state);
        const std::string track_before = state->race.current_track;
        if (import_hotlap(*state, path, quiet)) {
            const int expected = state->race.current_track == track_before ? before.num_cars + 1 : 1;
            FUZZ_CHECK(state->race.num_cars == expected);
            FUZZ_CHECK(state->race.num_samples[expected] > 0);
        } else {
            FUZZ_CHECK(fuzz::fingerprint(*state) == before);
        }
        fuzz::check_race(state->race);
    }
    return 0;
}
