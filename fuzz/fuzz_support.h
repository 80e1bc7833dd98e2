#pragma once
// Shared pieces of the fuzz harnesses: the input handed over as a file (the readers take paths),
// a check that stops the run with a message, and the invariants a loaded race always holds.

#include "replay/program_state.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::fuzz {

// Writes the input to a file called `name` in this process's own temporary folder and gives its
// path. The same name is overwritten by the next input.
std::string input_file(const std::uint8_t* data, std::size_t size, std::string_view name);

// This process's temporary folder (made on first use, removed at exit).
const std::string& scratch_folder();

[[noreturn]] void fail(const char* condition, const char* file, int line);

// Everything a refused load must leave exactly as it was, reduced to numbers and texts.
struct RaceFingerprint {
    int num_cars = 0;
    std::vector<std::string> texts;
    std::vector<double> numbers;
    bool operator==(const RaceFingerprint&) const = default;
};
RaceFingerprint fingerprint(const ProgramState& state);

// Bounds and consistency of loaded race data: at most 22 cars, 30000 samples and 30 laps a car,
// positions finite and not below -1000000, the fastest lap one of the car's unflagged laps.
void check_race(const RaceData& race);

// Empties the state as it is after start-up, without allocating it again.
void reset(ProgramState& state);

} // namespace tarvex::fuzz

#define FUZZ_CHECK(condition) ((condition) ? (void)0 : ::tarvex::fuzz::fail(#condition, __FILE__, __LINE__))
