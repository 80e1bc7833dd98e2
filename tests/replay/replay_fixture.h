/*
 * Shared helpers for the replay tests: builders for replays whose cars have set names and vehicle
 * files, a snapshot of the race data, and hooks that record each call the loading path makes. The
 * builders return a ReplayWriter holding a header and car records but no samples, so each test
 * appends its own samples or raw bytes. A snapshot taken before a refused load and compared after
 * it shows whether the load wrote anything. RecordingHooks keeps the named steps in one ordered
 * list, with progress and messages in lists of their own.
 */
#pragma once
// Small replays built in code, and a snapshot of the race data to prove a refused load changed
// nothing.

#include "replay/loading.h"
#include "replay_writer.h"
#include "support/temp_dir.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvex::testing {

// Default strings for a single car; cars(n) builds distinct ones.
struct FixtureCar {
    std::string driver = "J. Smith";
    std::string team = "#7 Blue Team";
    std::string vehicle_file = "season00\\vehicles\\mclaren\\g01gpxa.veh";
};

// A replay with the given cars and no samples.
inline tools::ReplayWriter replay_with_cars(const std::string& track_header, const std::vector<FixtureCar>& cars,
                                            const std::string& ai_file = "season00\\tracks\\monz.aiw") {
    tools::ReplayWriter w;
    // The car count is written as a 16-bit value cast from the vector size.
    w.header(track_header, ai_file, static_cast<std::int16_t>(cars.size()));
    // The third string is the same for every car, while the driver, team and vehicle file come
    // from the FixtureCar.
    for (const auto& car : cars) w.car({car.driver, car.team, "third", car.vehicle_file});
    return w;
}

// Car i is "Driver i" of "#i Team i", so the loader names it "Driver 1 - #1 Team 1" for i = 1.
inline std::vector<FixtureCar> cars(int n) {
    std::vector<FixtureCar> out;
    for (int i = 1; i <= n; ++i)
        out.push_back({"Driver " + std::to_string(i), "#" + std::to_string(i) + " Team " + std::to_string(i),
                       "season00\\vehicles\\car" + std::to_string(i) + ".veh"});
    return out;
}

// Everything a load may change, to compare before and after.
struct RaceSnapshot {
    // Only the start line's x1 is kept from the line, which is enough to show that a circuit
    // change was applied.
    int num_cars;
    std::string current_track, track_header, ai_file, track_stem;
    std::vector<std::string> names, validations;
    std::vector<int> samples;
    std::vector<float> data;
    double line_x1;
    bool operator==(const RaceSnapshot&) const = default;
};

inline RaceSnapshot snapshot(const RaceData& race) {
    // The braces follow the field order; the four empty lists are filled by the loop below.
    RaceSnapshot s{race.num_cars, race.current_track, race.track_header, race.ai_file, race.track_stem,
                   {}, {}, {}, {}, race.start_line_x1};
    // Covers slot 0 up to and including max_cars, so writes to hidden slots beyond num_cars are
    // caught too.
    for (int c = 0; c <= max_cars; ++c) {
        s.names.push_back(race.car_name[c]);
        s.validations.push_back(race.car_validation[c]);
        s.samples.push_back(race.num_samples[c]);
        // At most samples 0 to 3 of each slot, four values each, which is enough to show a change
        // without copying every sample.
        for (int i = 0; i <= race.num_samples[c] && i <= 3; ++i)
            for (int k = 0; k < 4; ++k) s.data.push_back(race.car_data(k, i, c));
    }
    return s;
}

// Hooks that remember what the loading path asked for, in order.
class RecordingHooks : public LoadingHooks {
public:
    // Named steps in call order; progress and messages are kept apart so that they do not disturb
    // the order checks.
    std::vector<std::string> events;
    std::vector<Message> messages;
    std::vector<int> progress;
    // Returned for every car; a test may change it before loading.
    std::string validation = "VEH: ok";

    void show_progress(int percent) override { progress.push_back(percent); }
    void hide_progress() override { events.push_back("hide_progress"); }
    void reset_track_map() override { events.push_back("reset_track_map"); }
    std::string validate_car(const ProgramState& state, int slot) override {
        // Records the slot and the name at the time of the call, which shows whether the name was
        // set before validation.
        events.push_back("validate " + std::to_string(slot) + " " + state.race.car_name[slot]);
        return validation;
    }
    void read_ai_line(const std::string& dir, const std::string& ai_file) override {
        events.push_back("ai_line " + dir + ai_file);
    }
    void redraw_table() override { events.push_back("table"); }
    void redraw_track() override { events.push_back("track"); }
    void redraw_graph() override { events.push_back("graph"); }
    void scroll_table_to_end() override { events.push_back("scroll_end"); }
    void show_message(const Message& m) override { messages.push_back(m); }
};

} // namespace tarvex::testing
