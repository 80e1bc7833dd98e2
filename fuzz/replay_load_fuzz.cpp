// Replay loading into an empty program, the way File > Load Replay, the command line and the
// hotlap client run it: a refused file leaves everything as it was, an accepted one holds race
// data within its bounds.

#include "fuzz_support.h"

#include "replay/loading.h"

#include <memory>

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto state = std::make_unique<ProgramState>();
    fuzz::reset(*state);
    const std::string path = fuzz::input_file(data, size, "input.vcr");
    const fuzz::RaceFingerprint before = fuzz::fingerprint(*state);
    LoadingHooks quiet;
    if (!read_replay_and_all(*state, path, quiet)) FUZZ_CHECK(fuzz::fingerprint(*state) == before);
    FUZZ_CHECK(!state->flags.loading);
    fuzz::check_race(state->race);
    return 0;
}
