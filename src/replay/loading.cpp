/*
 * Reads a replay file into the race data, then runs the follow-up work the whole load needs.
 * read_replay has the header parsed and checked first, and changes nothing until the file is
 * accepted. It then clears the race on a circuit change, appends the file's cars after those
 * already loaded, and fills their samples while reporting progress. read_replay_and_all wraps it,
 * turns an out-of-memory failure into a message, and afterwards reads the AI line, analyses and
 * colours every car and redraws. A counter of running loads, kept in a signal-safe type, lets a
 * signal handler see whether a load is under way.
 */
#include "replay/loading.h"

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "replay/circuits.h"
#include "replay/lap_analysis.h"
#include "replay/replay_reader.h"

#include <cmath>
#include <csignal>
#include <new>

namespace tarvex {

namespace {

// Counts nested loads; volatile sig_atomic_t lets a signal handler read it.
volatile std::sig_atomic_t running_loads = 0;

struct LoadingFlag {
    // Sets the flag for the whole scope and clears it on every exit, exceptions included.
    explicit LoadingFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~LoadingFlag() { flag_ = false; }
    bool& flag_;
};

} // namespace

RunningLoad::RunningLoad() {
    running_loads = running_loads + 1;
}

RunningLoad::~RunningLoad() {
    running_loads = running_loads - 1;
}

bool load_is_running() {
    return running_loads > 0;
}

std::string directory_of(std::string_view path) {
    const auto last = path.find_last_of("/\\");
    // A path with no separator keeps only its first character: "race.rep" gives "r", and an empty
    // path gives an empty string.
    if (last == std::string_view::npos) return std::string(path.substr(0, 1));
    return std::string(path.substr(0, last + 1));
}

std::optional<Message> read_replay(ProgramState& state, const std::string& path, LoadingHooks& hooks) {
    RaceData& race = state.race;
    const RunningLoad running;
    hooks.process_events();
    LoadingFlag loading(state.flags.loading);

    const FileBytes file = read_whole_file(path);
    if (!file.ok())
        return Message{"Cannot open the replay " + path + std::string(line_break) + file.error, MessageIcon::critical};
    const std::span<const std::uint8_t> bytes(file.bytes);

    // Everything that can refuse the file is checked before the race data changes.
    // A file of another circuit clears the loaded cars, so all 22 slots are free for it.
    auto parsed = parse_replay_header(bytes, [&](const Circuit& circuit) {
        // The number of cars the race will keep: all of them on the same circuit, none on another,
        // since those are about to be cleared.
        return circuit.name == race.current_track ? race.num_cars : 0;
    });
    if (auto* message = std::get_if<Message>(&parsed)) return *message;
    const ReplayHeader& header = std::get<ReplayHeader>(parsed);
    const std::string upper_header = to_upper_ansi(header.track_header);
    const std::string circuit_name(header.circuit->name);
    const bool same_circuit = circuit_name == race.current_track;

    // The file is good: from here on nothing refuses it.
    race.ai_file = header.ai_file;
    race.track_header = upper_header;
    if (!same_circuit) {
        race.clear();
        hooks.reset_track_map();
    }
    race.current_track = circuit_name;
    set_track_data(race, header.track_header);

    // New cars go after the ones kept: with 3 cars loaded and 2 in the file, they take slots 4 and
    // 5.
    const int offset = race.num_cars;
    // Every slot after the kept cars starts from zero samples with unknown orders, so the new cars
    // count their samples from 1.
    for (int c = race.num_cars + 1; c <= max_cars; ++c) {
        race.num_samples[c] = 0;
        race.time_order[c] = race.distance_order[c] = SampleOrder::unknown;
    }
    race.num_cars += header.car_count;
    for (int i = 1; i <= header.car_count; ++i) {
        const ReplayCarRecord& car = header.cars[static_cast<std::size_t>(i - 1)];
        const int c = offset + i;
        race.car_name[c] = car.string1 + " - " + car.string2;
        race.car_track[c] = race.current_track;
        race.car_vehicle_file[c] = car.vehicle_file;
        race.lap_colour[c].fill(0); // a slot freed by Remove keeps the old car's colours
        race.car_validation[c] =
            state.flags.hotlap_client_active ? hooks.validate_car(state, c) : std::string("Not Checked");
    }

    hooks.redraw_table();
    hooks.process_events();
    hooks.show_progress(0);

    int shown_percent = 0;
    const double length = static_cast<double>(bytes.size());
    scan_sample_area(bytes, header.sample_area, [&](int car, float t, float x, float y, float z, std::size_t next) {
        const int c = offset + car;
        // A slot beyond 22 or a car's 30001st sample has no room: the record is passed over.
        if (c <= max_cars && race.num_samples[c] < max_samples) {
            const int i = ++race.num_samples[c];
            float* s = race.sample(i, c);
            s[sample_time] = t;
            s[sample_x] = stored_position(x);
            s[sample_y] = stored_position(y);
            s[sample_z] = stored_position(z);
        }
        // next is the byte offset after this record. In a 2,000,000-byte file, next = 1,010,000
        // gives 50. Progress is shown and events run only when the percentage rises.
        const int percent = static_cast<int>(100.0 * static_cast<double>(next) / length);
        if (percent > shown_percent) {
            shown_percent = percent;
            hooks.show_progress(percent);
            hooks.process_events();
        }
    });

    hooks.hide_progress();
    hooks.scroll_table_to_end();
    return std::nullopt;
}

bool read_replay_and_all(ProgramState& state, const std::string& path, LoadingHooks& hooks) {
    const RunningLoad running;
    hooks.process_events();
    std::optional<Message> refused;
    try {
        refused = read_replay(state, path, hooks);
    } catch (const std::bad_alloc&) {
        // The large allocations (the file, its header's pieces) all come before the race data changes.
        refused = Message{"Cannot load the replay " + path + std::string(line_break) + "There is not enough memory.",
                          MessageIcon::critical};
    }
    if (refused) {
        hooks.show_message(*refused);
        return false;
    }
    hooks.process_events();
    hooks.read_ai_line(state.flags.f1_2000_dir, state.race.ai_file);
    hooks.process_events();
    RaceData& race = state.race;
    for (int c = 1; c <= race.num_cars; ++c) analyse_laps(race, c);
    // read_replay never sets best_lap, so the colouring has to follow the analysis. Every car, old
    // and new, takes the next colour of the cycle in slot order.
    for (int c = 1; c <= race.num_cars; ++c) race.lap_colour[c][race.best_lap[c]] = state.colours.next_colour();
    hooks.fit_track_outline(race);
    hooks.redraw_table();
    hooks.redraw_track();
    hooks.redraw_graph();
    return true;
}

} // namespace tarvex
