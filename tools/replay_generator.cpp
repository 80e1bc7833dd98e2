/*
 * Generates a synthetic replay file together with the truth a reader should decode from it.
 * generate_replay draws the field, the grid order and each car's drive plan from a seeded Random,
 * and simulates each car with CarMotion twice: once to find the winner's flag and trim every run
 * to it, then for the final runs. It then samples positions at frame times, derives crossings,
 * laps and invalid spans into ReplayTruth, and writes a ReplayWriter header followed by raw frame
 * bytes. truth_json writes that truth as JSON, and make_benchmark_replay runs one fixed large race
 * spec.
 */
#include "replay_generator.h"
#include "c_numbers.h"

#include "circuit_geometry.h"
#include "game_files.h"
#include "race_sim.h"
#include "random.h"
#include "replay_writer.h"

#include "replay/circuits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace tarvex::tools {

namespace {

constexpr double lap_rule = 45;        // lap analysis: a crossing counts 45 s after the last one
constexpr double rule_margin = 2;      // crossings keep this far from the 45 s limit
constexpr int max_samples = 29500;     // per car, below the reader's 30000

// Relative pace of the teams of 2000 (1 = fastest).
double team_pace(std::string_view folder) {
    struct Row {
        std::string_view folder;
        double pace;
    };
    constexpr Row rows[] = {{"ferrari", 1.000},  {"mclaren", 0.999}, {"jordan", 0.984},  {"williams", 0.982},
                            {"bar", 0.980},      {"benetton", 0.975}, {"jaguar", 0.974},  {"arrows", 0.972},
                            {"sauber", 0.968},   {"prost", 0.962},    {"minardi", 0.953}};
    for (const Row& r : rows)
        if (r.folder == folder) return r.pace;
    // Folders missing from the table get a pace of 0.97.
    return 0.97;
}

struct Entrant {
    const SeasonCar* car;
    std::string driver;      // string 1 as written (with "*" for a player)
    std::string driver_name; // without the "*"
    double grip = 1.55, power = 1000;
    double line_amp[2], line_wave[2], line_phase[2];
    int team_index = 0;
};

// Only ASCII letters are raised; bytes of 0x80 and above are left as they are.
std::string upper(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

std::string capitalised(const std::string& stem) {
    std::string text = stem;
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// A track header in one of the forms replays carry: the code in varied places and letter case.
std::string track_header_for(const Circuit& circuit, Random& rng, ReplayKind kind) {
    const std::string stem(circuit.stem), code(circuit.code), name(circuit.name);
    const std::string session = kind == ReplayKind::hotlap ? "Hotlap" : "Race";
    const std::string candidates[] = {
        code,
        "season00\\tracks\\" + stem + "\\" + stem + ".gmt",
        "F1 2000 " + session + " - " + name + " (" + code + ")",
        stem + "_" + (kind == ReplayKind::hotlap ? "qual" : "race") + "_replay",
        "REPLAY 2000 TRACK=" + capitalised(stem) + " " + upper(session),
        "Grand Prix " + name + " / " + stem,
    };
    const int pick = rng.between(0, 5);
    // The header must name this circuit and no earlier one of the table.
    const Circuit* found = find_circuit(upper(candidates[pick]));
    if (found && found->stem == circuit.stem) return candidates[pick];
    return code;
}

void append_f32(std::vector<std::uint8_t>& out, float value) {
    std::uint32_t bits;
    // The float's bits are copied and written low byte first.
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void append_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void append_u16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The normal draw is clamped to ±2.5, so a spread of 0.004 changes a value by at most 1%.
double smooth_noise(Random& rng, double spread) { return std::clamp(rng.normal(), -2.5, 2.5) * spread; }

} // namespace

std::string ai_line_game_path(const std::string& stem) { return "season00\\tracks\\" + stem + ".aiw"; }

GeneratedReplay generate_replay(const ReplaySpec& spec) {
    const CircuitGeometry* circuit = circuit_geometry(spec.circuit);
    const Circuit* table_row = nullptr;
    // The header may name a different circuit from the geometry; the table row and the AI file
    // follow the named one, and the loop keeps the last matching row.
    const std::string& named = spec.header_circuit.empty() ? spec.circuit : spec.header_circuit;
    for (const Circuit& c : circuit_table())
        if (c.stem == named) table_row = &c;
    if (!circuit || !table_row) throw std::invalid_argument("unknown circuit " + spec.circuit);
    const bool hotlap = spec.kind == ReplayKind::hotlap;
    const int car_count = hotlap ? 1 : spec.cars;
    if (car_count < 1 || car_count > 22) throw std::invalid_argument("1 to 22 cars");
    if (spec.laps < 1 || spec.laps > 28) throw std::invalid_argument("1 to 28 laps");

    std::uint64_t salt = 1469598103934665603ull;
    // A hash of the circuit stem goes into the seed, so the same seed on different circuits gives
    // different draws; hotlaps add 17 more.
    for (char ch : spec.circuit) salt = (salt ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    Random rng(spec.seed * 7919 + salt + (hotlap ? 17 : 0));
    const PitLane pit = pit_lane_of(*circuit);
    const StartLine line = start_line_of(spec.circuit).value();
    const double lap = circuit->length();

    // The field: cars of the season in an order chosen by the seed, a player in the first.
    std::vector<const SeasonCar*> pool;
    for (const SeasonCar& car : season_cars()) pool.push_back(&car);
    // Shuffles the pool by swapping each position with a random one at or before it.
    for (std::size_t i = pool.size(); i-- > 1;)
        std::swap(pool[i], pool[static_cast<std::size_t>(rng.between(0, static_cast<int>(i)))]);
    std::string player = spec.player;
    if (player.empty() && hotlap) player = standin_players().front().driver;
    std::vector<Entrant> field;
    for (int k = 0; k < car_count; ++k) {
        Entrant e;
        e.car = pool[static_cast<std::size_t>(k)];
        // Only the first car of the shuffled pool takes the player's name, and only its driver
        // string gets the "*".
        e.driver_name = (k == 0 && !player.empty()) ? player : std::string(e.car->driver);
        e.driver = e.driver_name + ((k == 0 && !player.empty()) ? "*" : "");
        // Each car draws from its own fork, so a change to one car's draws leaves the others
        // unchanged.
        Random car_rng = rng.fork(static_cast<std::uint64_t>(k) + 101);
        const double pace = team_pace(e.car->folder);
        // Grip scales with pace^1.5 and power with pace^2. Example: pace 0.98 gives grip of about
        // 1.504 and power of about 960 before noise.
        e.grip = 1.55 * std::pow(pace, 1.5) * (1 + smooth_noise(car_rng, 0.004));
        e.power = 1000 * pace * pace * (1 + smooth_noise(car_rng, 0.005));
        for (int w = 0; w < 2; ++w) {
            e.line_amp[w] = car_rng.uniform(0.15, w == 0 ? 0.8 : 0.35);
            e.line_wave[w] = w == 0 ? car_rng.uniform(450, 1100) : car_rng.uniform(140, 320);
            e.line_phase[w] = car_rng.uniform(0, 6.283);
        }
        // team_index is half the row index of the last season car with the same folder. Example:
        // rows 4 and 5 both give 2.
        for (std::size_t t = 0; t < season_cars().size(); ++t)
            if (season_cars()[t].folder == e.car->folder) e.team_index = static_cast<int>(t / 2);
        field.push_back(e);
    }
    // Grid order: by pace, shuffled a little (qualifying).
    std::vector<double> quali;
    for (const Entrant& e : field) quali.push_back(e.grip * (1 + smooth_noise(rng, 0.004)));
    std::vector<std::size_t> order(field.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorted by descending qualifying grip; stable_sort keeps field order on ties.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return quali[a] > quali[b]; });
    std::vector<Entrant> grid;
    for (std::size_t i : order) grid.push_back(field[i]);

    const int race_laps = spec.laps;
    auto box_of = [&](const Entrant& e) {
        // Puts the box at the centre of the team's slot among 11 equal slots. Example: team 0 sits
        // 1/22 of the way along.
        return pit.box_first_s + (pit.box_last_s - pit.box_first_s) * (e.team_index + 0.5) / 11.0;
    };

    // Per car: stops, retirement and pace of every lap.
    struct CarPlan {
        DrivePlan drive;
        int laps_planned = 0;
        bool retires = false;
    };
    std::vector<CarPlan> plans(grid.size());
    // A negative pit_stops picks a default: 2 stops from 20 laps, 1 from 8, otherwise none.
    const int stops = spec.pit_stops >= 0 ? spec.pit_stops : (race_laps >= 20 ? 2 : race_laps >= 8 ? 1 : 0);
    // A positive value retires exactly that many cars, a negative one retires each car with 8%
    // chance, and zero retires none.
    int retirements_left = spec.retirements;
    for (std::size_t k = 0; k < grid.size(); ++k) {
        const Entrant& e = grid[k];
        // Salts 1000 + k stay apart from the 101 + k salts used for the field.
        Random car_rng = rng.fork(1000 + k);
        DrivePlan& d = plans[k].drive;
        d.power = e.power;
        d.box_s = box_of(e);
        for (int w = 0; w < 2; ++w) {
            d.line_amp[w] = e.line_amp[w];
            d.line_wave[w] = e.line_wave[w];
            d.line_phase[w] = e.line_phase[w];
        }
        const int total_laps = hotlap ? race_laps + 2 : race_laps;
        d.lap_grip.clear();
        // lap_grip gets total_laps + 2 entries: index 0 for before the first crossing, one per
        // lap, and one spare.
        for (int l = 0; l <= total_laps + 1; ++l) {
            double g = e.grip * (1 + smooth_noise(car_rng, 0.0035));
            // Fuel load costs 0.05% grip per lap still to run. Example: lap 0 of a 20-lap race
            // loses 1%.
            if (!hotlap) g *= 1 - 0.0005 * std::max(0, race_laps - l); // fuel load
            if (hotlap && (l <= 1 || l >= total_laps)) g *= 0.94;    // out and in laps
            d.lap_grip.push_back(g);
        }
        if (hotlap) {
            // Out of the box, flying laps, back into the box.
            d.s_start = d.box_s;
            d.start_seconds = car_rng.uniform(4, 8);
            d.start_invalid = true;
            // The car starts at its box; CarMotion skips a box that coincides with s_start, so the
            // start point becomes the standing point in the box.
            d.pits.push_back({0, 0, false, true});
            const double window = (race_laps + 2) * lap;
            d.pits.push_back({window, 0, true, false});
            // The in-lap stop has no leave, and the run ends at that box, so the car finishes
            // standing there.
            d.s_end = window + d.box_s;
            plans[k].laps_planned = race_laps + 2;
            continue;
        }
        const GridSlot slot = grid_slot(*circuit, static_cast<int>(k));
        d.s_start = slot.s;
        d.n_start = slot.n;
        d.start_seconds = 0;
        for (int s = 1; s <= stops; ++s) {
            // Stop s is drawn from a five-lap window just below race_laps·s/(stops+1). Example: 26
            // laps and 2 stops give laps 6–10 and 15–19.
            const int lo = std::max(1, race_laps * s / (stops + 1) - 2), hi = std::min(race_laps - 1, lo + 4);
            if (hi < lo) continue;
            d.pits.push_back({car_rng.between(lo, hi) * lap, car_rng.uniform(6.5, 10.5), true, true});
        }
        // The car in first grid slot never retires, and races under 6 laps have no retirements.
        const bool retire = k > 0 && race_laps >= 6 &&
                            (retirements_left > 0 || (retirements_left < 0 && car_rng.uniform() < 0.08));
        if (retire) {
            if (retirements_left > 0) --retirements_left;
            plans[k].retires = true;
            const int at_lap = car_rng.between(2, race_laps - 1);
            // The car stops 25–70% of the way round lap at_lap.
            d.s_end = (at_lap - 1) * lap + car_rng.uniform(0.25, 0.7) * lap;
            d.retire = true;
            // No stop after the retirement.
            d.pits.erase(std::remove_if(d.pits.begin(), d.pits.end(),
                                        [&](const PitStop& p) { return p.window + pit.exit_s > d.s_end - 200; }),
                         d.pits.end());
        } else {
            // Finishers drive on 900 m past the flag lap before stopping, and slow down from 150 m
            // past it.
            d.s_end = race_laps * lap + 900;
            d.cool_down_from = race_laps * lap + 150;
        }
        plans[k].laps_planned = race_laps;
    }

    // The counted crossings of a run, by the lap analysis rule, up to a time.
    auto counted = [&](const std::vector<double>& crossings, double until) {
        std::vector<double> laps;
        double last = 0;
        // Example: crossings at 3, 80, 120 and 170 s count 80 and 170; 3 falls within 45 s of time
        // 0, and 120 falls within 45 s of 80.
        for (double t : crossings) {
            if (t > until) break;
            if (t - last > lap_rule) {
                laps.push_back(t);
                last = t;
            }
        }
        return laps;
    };

    // First pass: the winner's flag decides how far everybody else goes.
    double flag = 0;
    if (!hotlap) {
        flag = 1e300;
        std::vector<std::vector<double>> lap_ends(grid.size());
        for (std::size_t k = 0; k < grid.size(); ++k) {
            if (plans[k].retires) continue;
            const CarMotion motion(*circuit, pit, plans[k].drive);
            lap_ends[k] = counted(motion.line_crossings(line), 1e300);
            // Index race_laps - 1 is the race_laps-th counted crossing, so flag becomes the
            // earliest finish among the cars that do not retire.
            if (static_cast<int>(lap_ends[k].size()) >= race_laps)
                flag = std::min(flag, lap_ends[k][static_cast<std::size_t>(race_laps - 1)]);
        }
        for (std::size_t k = 0; k < grid.size(); ++k) {
            if (plans[k].retires) continue;
            // Lapped cars take the flag at their first crossing after the winner's.
            int finished = race_laps;
            // A car's last lap is its first counted crossing at or after the flag; a car with none
            // keeps race_laps.
            for (std::size_t i = 0; i < lap_ends[k].size(); ++i)
                if (lap_ends[k][i] >= flag) {
                    finished = static_cast<int>(i) + 1;
                    break;
                }
            DrivePlan& d = plans[k].drive;
            d.s_end = finished * lap + 900;
            d.cool_down_from = finished * lap + 150;
            // Stops at or after the new finish lap are removed along with the shortened run.
            d.pits.erase(std::remove_if(d.pits.begin(), d.pits.end(),
                                        [&](const PitStop& p) { return p.window >= finished * lap; }),
                         d.pits.end());
            plans[k].laps_planned = finished;
        }
    }

    // Second pass: the final runs.
    std::vector<CarMotion> motions;
    motions.reserve(grid.size());
    double duration = 0;
    for (std::size_t k = 0; k < grid.size(); ++k) {
        motions.emplace_back(*circuit, pit, plans[k].drive);
        const CarMotion& m = motions.back();
        const auto ends = counted(m.line_crossings(line), 1e300);
        const double last = ends.empty() ? m.end_time() : ends.back();
        // Finishers add 20 s after their last counted crossing in races; retirees add 5 s after
        // stopping.
        duration = std::max(duration, plans[k].retires ? m.end_time() + 5 : last + (hotlap ? 0 : 20));
        if (hotlap) duration = std::max(duration, m.end_time() + 6);
    }

    // Sampling.
    double interval = spec.sample_interval;
    // target_samples overrides the given interval; if neither sets it, a random choice follows,
    // from the four smallest for hotlaps or the four largest for races.
    if (spec.target_samples > 0) interval = duration / static_cast<double>(spec.target_samples);
    if (interval <= 0) {
        const double choices[] = {0.05, 0.0625, 0.08, 0.1, 0.125, 0.15};
        interval = choices[rng.between(hotlap ? 0 : 2, hotlap ? 3 : 5)];
    }
    // Raises the interval so frame counts stay under max_samples. Example: 5400 s at 0.1 s would
    // be 54000 frames, so it becomes about 0.183 s.
    interval = std::max(interval, duration / max_samples);
    std::vector<float> frame_times;
    for (int f = 0;; ++f) {
        double t = f * interval;
        // Frame 0 stays at 0. The ±20% shift cannot reorder frames, because neighbouring frames
        // stay at least 0.6 intervals apart.
        if (spec.jitter && f > 0) t += rng.uniform(-0.2, 0.2) * interval;
        if (t > duration) break;
        frame_times.push_back(static_cast<float>(t));
    }

    // Invalid positions: written as a value at or below -99999, varied by the seed.
    const float invalid_values[] = {-100000.0f, -99999.0f, -1000000.0f, -250000.0f};
    // Each file uses one invalid value, drawn from the seed.
    const float invalid = invalid_values[rng.between(0, 3)];

    // Truth.
    ReplayTruth truth;
    truth.circuit = spec.circuit;
    truth.kind = hotlap ? "hotlap" : "race";
    truth.sample_interval = interval;
    truth.duration = duration;
    truth.ai_file = ai_line_game_path(named);
    if (rng.uniform() < 0.3) truth.ai_file = upper(truth.ai_file); // the game's own spelling
    truth.track_header = track_header_for(*table_row, rng, spec.kind);
    std::vector<double> last_sample_time(grid.size(), 0);
    for (std::size_t k = 0; k < grid.size(); ++k) {
        const Entrant& e = grid[k];
        const CarMotion& m = motions[k];
        CarTruth car;
        car.slot = static_cast<int>(k) + 1;
        car.car_name = e.driver_name + " - #" + std::to_string(e.car->number) + " " + std::string(e.car->team);
        car.vehicle_file = vehicle_game_path(*e.car);
        car.retired = plans[k].retires;
        // Retirees are sampled only until 5 s after they stop.
        const double until = plans[k].retires ? m.end_time() + 5 : duration;
        std::size_t samples = 0;
        for (float t : frame_times)
            if (t <= until) ++samples, last_sample_time[k] = t;
        car.samples = samples;
        for (double t : m.line_crossings(line))
            if (t <= last_sample_time[k]) car.crossings.push_back(t);
        for (const auto& span : m.invalid_spans())
            if (span.first <= last_sample_time[k]) car.invalid.push_back({span.first, std::min(span.second, duration)});
        double last = 0;
        for (double t : car.crossings) {
            // Keep clear of the 45 s rule so sample placement cannot change which crossings count.
            if (std::fabs(t - last - lap_rule) < rule_margin)
                throw std::logic_error("crossing too close to the 45 s lap rule");
            // The first lap is timed from 0, and crossings within 45 s of the last counted one are
            // not laps.
            if (t - last <= lap_rule) continue;
            LapTruth l;
            l.lap = static_cast<int>(car.laps.size()) + 1;
            l.end_time = t;
            l.time = t - (car.laps.empty() ? 0.0 : car.laps.back().end_time);
            const double from = car.laps.empty() ? 0.0 : car.laps.back().end_time;
            for (const auto& span : car.invalid) {
                // A lap is a pit lap when any invalid span overlaps the interval from the previous
                // lap end to this crossing.
                if (span.second > from && span.first <= t) l.pit = true;
                // A crossing never falls within a few seconds of standing in the pits.
                if (std::fabs(span.first - t) < 2 || std::fabs(span.second - t) < 2)
                    throw std::logic_error("pit stop too close to a crossing");
            }
            car.laps.push_back(l);
            last = t;
        }
        for (const LapTruth& l : car.laps)
            if (!l.pit && l.time > 0 && l.time < car.best_lap_time) car.best_lap_time = l.time, car.best_lap = l.lap;
        truth.cars.push_back(std::move(car));
    }

    // The file.
    ReplayWriter writer;
    writer.counted_string(truth.track_header);
    writer.counted_string(truth.ai_file);
    writer.i16(static_cast<std::int16_t>(grid.size()));
    // Ten bytes the reader skips: session type, laps, weather, a session id.
    writer.i16(hotlap ? 2 : 4);
    writer.i16(static_cast<std::int16_t>(race_laps));
    writer.i16(static_cast<std::int16_t>(rng.between(0, 2)));
    writer.u32(static_cast<std::uint32_t>(rng.next()));
    for (std::size_t k = 0; k < grid.size(); ++k) {
        const Entrant& e = grid[k];
        ReplayCarStrings strings;
        strings.driver = e.driver;
        strings.team = "#" + std::to_string(e.car->number) + " " + std::string(e.car->team);
        strings.third = std::string(e.car->team) + " " + std::string(e.car->chassis);
        strings.vehicle_file = vehicle_game_path(*e.car);
        writer.car(strings, 0x00010000u | static_cast<std::uint32_t>(e.car->number));
    }
    std::vector<std::uint8_t> bytes = writer.bytes();
    // The offset where frame data begins, passed to clear_stray_markers together with the record
    // offsets.
    const std::size_t sample_area = bytes.size();

    // Session block, then per frame a frame header and per car its telemetry and sample record,
    // with lap events in between.
    for (int i = 0; i < 12; ++i) append_f32(bytes, static_cast<float>(rng.uniform(-50, 400)));
    append_u32(bytes, static_cast<std::uint32_t>(grid.size()));
    std::vector<std::size_t> records;
    records.reserve(frame_times.size() * grid.size());
    std::vector<std::size_t> next_lap(grid.size(), 0);
    std::vector<CarPosition> previous(grid.size());
    for (std::size_t f = 0; f < frame_times.size(); ++f) {
        const float t = frame_times[f];
        append_u16(bytes, 0x4652);
        append_u32(bytes, static_cast<std::uint32_t>(f));
        append_f32(bytes, t);
        for (std::size_t k = 0; k < grid.size(); ++k) {
            // Cars past their last sample time are left out of the frame altogether.
            if (t > last_sample_time[k]) continue;
            const CarPosition p = motions[k].at(static_cast<double>(t));
            // Telemetry of the car: gear, revs, throttle, brake, steering.
            const double dx = p.x - previous[k].x, dz = p.z - previous[k].z;
            // Speed is the distance since the car's previous written sample divided by the nominal
            // interval; it is 0 on frame 0.
            const double speed = f > 0 ? std::hypot(dx, dz) / interval : 0;
            // Example: 40 m/s gives gear 1 + 3 = 4; a standing car reports gear 0.
            const int gear = p.moving ? std::clamp(1 + static_cast<int>(speed / 13), 1, 7) : 0;
            bytes.push_back(static_cast<std::uint8_t>(k + 1));
            bytes.push_back(static_cast<std::uint8_t>(gear));
            // Revs are 9000 plus fmod(speed·97, 8000) when moving, and 4000 when standing.
            append_u16(bytes, static_cast<std::uint16_t>(p.moving ? 9000 + std::fmod(speed * 97, 8000) : 4000));
            append_f32(bytes, static_cast<float>(p.moving ? std::clamp(speed / 90, 0.0, 1.0) : 0));
            // The extra float appears only when k % 3 equals f % 3, so telemetry length varies by
            // car and frame.
            if (k % 3 == f % 3) append_f32(bytes, static_cast<float>(rng.uniform(-0.3, 0.3)));
            previous[k] = p;
            // Stores where this sample record starts, for the check in clear_stray_markers.
            records.push_back(bytes.size());
            const bool bad = p.invalid;
            const Vec2 placed = spec.frame.apply(p.x, p.z);
            const float x = bad ? invalid : static_cast<float>(placed.x);
            const float y = bad ? invalid : static_cast<float>(p.y);
            const float z = bad ? invalid : static_cast<float>(placed.z);
            append_u32(bytes, 0x18000D7Fu + static_cast<std::uint32_t>(k + 1));
            append_f32(bytes, t);
            append_f32(bytes, x);
            append_f32(bytes, y);
            append_f32(bytes, z);
            // A lap event once the car has crossed the line.
            const CarTruth& car = truth.cars[k];
            // At most one lap event is written per car per frame, after the sample of the first
            // frame at or past the crossing time.
            if (next_lap[k] < car.laps.size() && car.laps[next_lap[k]].end_time <= t) {
                append_u16(bytes, 0x0301);
                bytes.push_back(static_cast<std::uint8_t>(k + 1));
                bytes.push_back(static_cast<std::uint8_t>(car.laps[next_lap[k]].lap));
                append_f32(bytes, static_cast<float>(car.laps[next_lap[k]].time));
                ++next_lap[k];
            }
        }
    }
    // The file ends with 32 random bytes.
    for (int i = 0; i < 8; ++i) append_u32(bytes, static_cast<std::uint32_t>(rng.next()));
    // The frame data must keep every sample record at the offset where it was written; otherwise
    // the replay is rejected.
    if (!clear_stray_markers(bytes, sample_area, records))
        throw std::logic_error("sample records not where they were written");
    return {std::move(bytes), std::move(truth)};
}

std::string truth_json(const ReplayTruth& truth, const std::string& replay_file) {
    auto number = [](double v) {
        char buffer[40];
        const CNumbers c_numbers;
        // Six decimals, so times keep microsecond resolution in the truth file.
        std::snprintf(buffer, sizeof buffer, "%.6f", v);
        return std::string(buffer);
    };
    auto text = [](const std::string& s) {
        std::string out = "\"";
        for (unsigned char ch : s) {
            if (ch == '"' || ch == '\\') out += '\\', out += static_cast<char>(ch);
            else if (ch < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", ch);
                out += buffer;
            } else if (ch >= 0x80) {
                // Windows-1252 letters of the names: Latin-1 range, written as UTF-8.
                out += static_cast<char>(0xC0 | (ch >> 6));
                // A byte at or above 0x80 is taken as a Latin-1 code point and written as two
                // UTF-8 bytes. Example: 0xE9 becomes C3 A9.
                out += static_cast<char>(0x80 | (ch & 0x3F));
            } else {
                out += static_cast<char>(ch);
            }
        }
        return out + "\"";
    };
    std::string out = "{\n";
    out += "  \"replay\": " + text(replay_file) + ",\n";
    out += "  \"circuit\": " + text(truth.circuit) + ",\n";
    out += "  \"kind\": " + text(truth.kind) + ",\n";
    out += "  \"track_header\": " + text(truth.track_header) + ",\n";
    out += "  \"ai_file\": " + text(truth.ai_file) + ",\n";
    out += "  \"sample_interval\": " + number(truth.sample_interval) + ",\n";
    out += "  \"duration\": " + number(truth.duration) + ",\n";
    out += "  \"rules\": \"replay clock starts at 0 with the first sample; lap 1 runs from time 0; a crossing of "
           "the start/finish line ends a lap when it comes more than 45 s after the last counted crossing or the "
           "first sample; a lap holding invalid positions (car standing in the pits) is a pit lap\",\n";
    out += "  \"cars\": [\n";
    for (std::size_t i = 0; i < truth.cars.size(); ++i) {
        const CarTruth& c = truth.cars[i];
        out += "    {\"slot\": " + std::to_string(c.slot) + ", \"car_name\": " + text(c.car_name) +
               ", \"vehicle_file\": " + text(c.vehicle_file) + ", \"samples\": " + std::to_string(c.samples) +
               ", \"retired\": " + (c.retired ? "true" : "false") + ",\n";
        out += "     \"crossings\": [";
        // Entries after the first are preceded by ", ".
        for (std::size_t k = 0; k < c.crossings.size(); ++k) out += (k ? ", " : "") + number(c.crossings[k]);
        out += "],\n     \"invalid\": [";
        for (std::size_t k = 0; k < c.invalid.size(); ++k)
            out += (k ? ", " : "") + std::string("[") + number(c.invalid[k].first) + ", " +
                   number(c.invalid[k].second) + "]";
        out += "],\n     \"laps\": [";
        for (std::size_t k = 0; k < c.laps.size(); ++k) {
            const LapTruth& l = c.laps[k];
            out += std::string(k ? ",\n              " : "") + "{\"lap\": " + std::to_string(l.lap) +
                   ", \"end_time\": " + number(l.end_time) + ", \"time\": " + number(l.time) +
                   ", \"pit\": " + (l.pit ? "true" : "false") + "}";
        }
        // Every car entry except the last is followed by a comma.
        out += "],\n     \"best_lap\": " + std::to_string(c.best_lap) + ", \"best_lap_time\": " +
               number(c.best_lap_time) + "}" + (i + 1 < truth.cars.size() ? "," : "") + "\n";
    }
    out += "  ]\n}\n";
    return out;
}

std::vector<std::uint8_t> make_benchmark_replay(std::uint64_t seed) {
    ReplaySpec spec;
    spec.circuit = "monz";
    spec.kind = ReplayKind::race;
    spec.cars = 22;
    spec.laps = 26;
    spec.seed = seed;
    // 27000 target samples set the interval to duration/27000, which stays inside the max_samples
    // limit.
    spec.target_samples = 27000;
    spec.retirements = 0;
    return generate_replay(spec).bytes;
}

} // namespace tarvex::tools
