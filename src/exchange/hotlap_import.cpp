#include "exchange/hotlap_import.h"

#include "exchange/hotlap_file.h"
#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "replay/circuits.h"
#include "replay/lap_analysis.h"

#include <cmath>
#include <new>
#include <variant>

namespace tarvex {

namespace {

// Checks a read hotlap against the race data; the message when it cannot be added.
std::optional<Message> refusal_of(const RaceData& race, const HotlapFile& file, bool same_circuit,
                                  const std::string& file_name) {
    if (!find_circuit(to_upper_ansi(file.track_header)))
        return Message{unknown_track_message(file.track_header), MessageIcon::none};
    // Another circuit clears the race data first, so only an appended car can be one too many.
    if (same_circuit && race.num_cars >= max_cars)
        return Message{"Ooops... replay contains too many cars", MessageIcon::critical};
    if (file.samples.empty())
        return Message{"The hotlap file " + file_name + " holds no usable sample, so it adds no car." +
                           std::string(line_break) + "Nothing was imported.",
                       MessageIcon::warning};
    return std::nullopt;
}

} // namespace

bool import_hotlap(ProgramState& state, const std::string& path, LoadingHooks& hooks) {
    const RunningLoad running;
    RaceData& race = state.race;
    const std::string file_name = utf8_to_ansi(path);
    const FileBytes bytes = read_whole_file(path);
    if (!bytes.ok()) {
        hooks.show_message(
            {"Cannot read the hotlap file " + file_name + std::string(line_break) + utf8_to_ansi(bytes.error),
             MessageIcon::critical});
        return false;
    }
    // A validation block may claim as many values as the file has room for: its allocation can fail.
    std::variant<HotlapFile, HotlapRefusal> parsed = HotlapRefusal{};
    try {
        parsed = parse_hotlap_file(bytes.bytes, file_name);
    } catch (const std::bad_alloc&) {
        hooks.show_message({"Cannot read the hotlap file " + file_name + std::string(line_break) +
                                "There is not enough memory.",
                            MessageIcon::critical});
        return false;
    }
    if (auto* refused = std::get_if<HotlapRefusal>(&parsed)) {
        hooks.show_message(refused->message);
        return false;
    }
    HotlapFile& file = std::get<HotlapFile>(parsed);
    // Nothing is loaded yet after start-up: the first file always identifies its circuit.
    const bool same_circuit = !race.current_track.empty() && file.circuit == race.current_track;
    if (auto message = refusal_of(race, file, same_circuit, file_name)) {
        hooks.show_message(*message);
        return false;
    }

    // The file is good: from here on nothing refuses it.
    race.track_header = to_upper_ansi(file.track_header);
    race.ai_file = file.ai_file;
    if (!same_circuit) {
        race.clear();
        hooks.reset_track_map();
        race.current_track = file.circuit;
        set_track_data(race, file.track_header);
    }

    const int c = race.num_cars + 1;
    race.car_track[c] = file.circuit;
    race.car_name[c] = std::move(file.car_name);
    race.car_vehicle_file[c].clear(); // a hotlap carries no vehicle file
    race.car_validation[c] = std::move(file.validation);
    race.time_order[c] = race.distance_order[c] = SampleOrder::unknown;
    int n = 0;
    for (const HotlapSample& s : file.samples) {
        float* sample = race.sample(++n, c);
        sample[sample_time] = s.time;
        sample[sample_x] = stored_position(s.x);
        sample[sample_y] = 0;
        sample[sample_z] = stored_position(s.z);
    }
    race.num_samples[c] = static_cast<std::int16_t>(n);
    race.num_cars = c;
    // A slot freed by a removed car still holds that car's colours; the new car starts unselected.
    race.lap_colour[c].fill(0);

    analyse_laps(race, c);
    race.lap_colour[c][race.best_lap[c]] = state.colours.next_colour();
    hooks.read_ai_line(state.flags.f1_2000_dir, race.ai_file);
    hooks.fit_track_outline(race);
    hooks.redraw_table();
    hooks.redraw_track();
    hooks.redraw_graph();
    return true;
}

} // namespace tarvex
