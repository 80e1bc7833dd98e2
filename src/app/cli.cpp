/*
 * Runs the tarvex-cli commands: run_cli picks a command by the first argument and hands it the
 * rest. laps and export-lap are parsed and run here; telemetry and order get a loader built on
 * load_files, and validate gets the arguments alone. Each command here loads its files in the
 * given order into a fresh ProgramState, with a CliHooks that writes loading messages to err and,
 * for laps --json only, fits the track outline. Results go to out, messages go to err, and the
 * returned int is the exit status the usage text describes.
 */
#include "app/cli.h"

#include "app/cli_analysis.h"
#include "app/order_command.h"
#include "app/program_folders.h"
#include "exchange/hotlap_file.h"
#include "exchange/hotlap_import.h"
#include "hotlap_client/validate_command.h"
#include "platform/ansi_text.h"
#include "platform/number_text.h"
#include "replay/car_name.h"
#include "replay/lap_analysis.h"
#include "replay/loading.h"
#include "views/track/track_map.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <system_error>

namespace tarvex {

namespace {

// TARVEX_VALIDATE_USAGE and TARVEX_ORDER_USAGE are joined with the literals around them into one
// string at compile time.
constexpr const char* usage =
    "Usage: tarvex-cli laps [--json | --csv] FILE...\n"
    "       tarvex-cli export-lap [--car N] [--lap L] -o OUT.lap FILE...\n"
    "       tarvex-cli telemetry [--car N] [--lap L] [--ref N:L] [--mph] FILE...\n"
    "       tarvex-cli validate --game DIR [--templates DIR] FILE.vcr\n"
    "       tarvex-cli order --at T [--json] FILE...\n"
    "\n"
    "Loads F1-2000 replays (.vcr) and hotlap files (.lap) in the given order, as the Tarvex\n"
    "window does: files of the same circuit are appended, a file of another circuit replaces\n"
    "what was loaded.\n"
    "\n"
    "laps        prints every car with its fastest lap and all lap times.\n"
    "  --json    print the race data as JSON instead of text, with sector times, top speeds,\n"
    "            theoretical bests, the reference lap and the sector lines\n"
    "  --csv     print one row per lap as CSV (car, driver, lap, times, pit, fastest, sectors,\n"
    "            top speed in m/s)\n"
    "\n"
    "export-lap  writes one lap of the loaded cars as a hotlap file, as \"Export as Hotlap...\"\n"
    "            does in the window.\n"
    "  --car N   car slot 1.. in loading order (default 1)\n"
    "  --lap L   lap number (default: the car's fastest lap)\n"
    "  -o FILE   the hotlap file to write (an existing file is replaced)\n"
    "\n"
    "telemetry   prints one lap as CSV, one row per sample: car,lap,time,distance,x,y,z,speed,delta\n"
    "            (seconds and metres since the lap began, speed in km/h, delta in seconds)\n"
    "  --car N   car slot 1.. in loading order (default 1)\n"
    "  --lap L   lap number (default: the car's fastest lap)\n"
    "  --ref N:L the reference lap of the delta column (default: car 1's fastest lap)\n"
    "  --mph     speed in mph\n"
    "\n"
    TARVEX_VALIDATE_USAGE
    "\n"
    TARVEX_ORDER_USAGE
    "\n"
    "  --help    show this text\n"
    "\n"
    "Exit status: 0 success, 1 a file was refused (its message goes to stderr and the other\n"
    "files still load) or the lap could not be exported, 2 a usage error.\n";

// Overrides only the outline and message hooks; map holds the last fit, which run_laps prints
// after loading.
class CliHooks : public LoadingHooks {
public:
    explicit CliHooks(std::ostream& err) : err_(err) {}
    // The outline the map would draw for the loaded cars, from the tracks folder the program ships;
    // worked out only for a command that prints it (laps --json), as it reads every sample.
    bool want_outline = false;
    void fit_track_outline(const RaceData& race) override {
        // Returns at once unless want_outline is set, so every command but laps --json skips the
        // sample-reading fit.
        if (!want_outline) return;
        // The tracks folder is found once, on the first fit: find_data_folder gets the
        // executable's folder from /proc/self/exe, or "." when that link cannot be read.
        if (map.tracks_dir.empty()) {
            std::error_code ec;
            const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
            map.tracks_dir = find_data_folder(ec ? std::filesystem::path(".") : exe.parent_path()) / "tracks";
        }
        tarvex::fit_track_outline(map, race);
    }
    TrackMap map;
    void show_message(const Message& message) override {
        std::string text = message.text;
        // Messages carry "\r\n" breaks, and each pair becomes "\n" so stderr gets plain lines:
        // "a\r\nb" prints as two lines.
        for (std::size_t p; (p = text.find("\r\n")) != std::string::npos;) text.replace(p, 2, "\n");
        err_ << shown_text(text) << "\n";
    }

private:
    std::ostream& err_;
};

std::string json_string(std::string_view ansi) {
    std::string out = "\"";
    for (char ch : ansi_to_utf8(ansi)) {
        const auto b = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (b < 0x20) {
            // Six characters plus the terminator fit in eight bytes.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", b);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

void print_text(const RaceData& race, std::ostream& out) {
    out << "Circuit: " << (race.current_track.empty() ? "(none)" : race.current_track) << "\n";
    // Slots and laps are counted from 1, as every loop in this file indexes them.
    for (int c = 1; c <= race.num_cars; ++c) {
        const CarNameParts name = split_car_name(race.car_name[c]);
        out << "\nCar " << c << ": " << ansi_to_utf8(name.driver);
        if (name.split) out << "  #" << name.number << "  " << ansi_to_utf8(name.team);
        out << "\n  validation: " << ansi_to_utf8(race.car_validation[c]) << "\n";
        out << "  samples: " << race.num_samples[c] << "\n";
        if (race.num_laps[c] == 0) {
            out << "  no laps completed\n";
            continue;
        }
        out << "  fastest lap: ";
        // A best_lap of 0 or less for a car with completed laps is printed as every lap being a
        // pit lap.
        if (race.best_lap[c] > 0)
            out << tform(race.best_lap_time[c]) << " (lap " << race.best_lap[c] << ")\n";
        else
            out << "none (every lap is a pit lap)\n";
        for (int l = 1; l <= race.num_laps[c]; ++l) {
            // Lap numbers below 10 get a leading space so the times line up.
            out << "  lap " << (l < 10 ? " " : "") << l << "  " << tform(race.lap_time[c][l]);
            if (race.lap_flag[c][l] != 0) out << "  pit";
            if (l == race.best_lap[c]) out << "  fastest";
            out << "\n";
        }
    }
}

std::string json_outline(const OutlineFit& fit) {
    // The placement is printed only for a shipped or placed outline and is null otherwise; a
    // missing median distance is null too.
    const bool placed = fit.source == OutlineSource::shipped || fit.source == OutlineSource::placed;
    return std::string("{\"source\": \"") + outline_source_name(fit.source) + "\", \"placement\": " +
           (placed ? std::string("\"") + outline_placement_name(fit.placement) + "\"" : std::string("null")) +
           ", \"median_distance\": " + (fit.median_distance ? json_number_text(*fit.median_distance) : "null") + "}";
}

void print_json(const RaceData& race, const OutlineFit& outline, const SessionAnalysis& analysis,
                std::ostream& out) {
    out << "{\"track\": " << json_string(race.current_track) << ", \"cars\": [";
    for (int c = 1; c <= race.num_cars; ++c) {
        const CarNameParts name = split_car_name(race.car_name[c]);
        out << (c > 1 ? ", " : "") << "{\"slot\": " << c << ", \"name\": " << json_string(race.car_name[c])
            << ", \"driver\": " << json_string(name.driver) << ", \"number\": " << json_string(name.number)
            << ", \"team\": " << json_string(name.team)
            << ", \"vehicle_file\": " << json_string(race.car_vehicle_file[c])
            << ", \"validation\": " << json_string(race.car_validation[c])
            << ", \"samples\": " << race.num_samples[c] << ", \"laps\": [";
        for (int l = 1; l <= race.num_laps[c]; ++l) {
            out << (l > 1 ? ", " : "") << "{\"lap\": " << l << ", \"time\": " << json_number_text(race.lap_time[c][l])
                << ", \"end_time\": " << json_number_text(race.lap_end_time[c][l])
                << ", \"pit\": " << (race.lap_flag[c][l] != 0 ? "true" : "false")
                << json_lap_fields(race, analysis, c, l) << "}";
        }
        out << "], \"best_lap\": " << race.best_lap[c]
            << ", \"best_lap_time\": " << json_number_text(race.best_lap_time[c])
            << json_car_fields(race, analysis, c) << "}";
    }
    // The fields from json_lap_fields, json_car_fields and json_session_fields are appended right
    // after the fields written here, inside the same object.
    out << "], \"outline\": " << json_outline(outline) << json_session_fields(analysis) << "}\n";
}

// Loads the files in order: hotlap files (".lap") through the hotlap import, everything else as a
// replay. Returns 1 when a file was refused (its message has gone to stderr), else 0. The sector
// lines are placed as the window places them: when a circuit's first data arrives.
int load_files(ProgramState& state, const std::vector<std::string>& files, CliHooks& hooks,
               SectorLines* lines = nullptr) {
    int status = 0;
    for (const auto& file : files) {
        const bool loaded = is_hotlap_path(file) ? import_hotlap(state, file, hooks)
                                                 : read_replay_and_all(state, file, hooks);
        // A refused file sets the status to 1, but the loop goes on with the next file; the sector
        // lines are updated after every file, refused or not.
        if (!loaded) status = 1;
        if (lines) update_sector_lines(*lines, state.race);
    }
    return status;
}

int run_laps(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool json = false, csv = false;
    std::vector<std::string> files;
    // Options and file names may come in any order. --help anywhere prints the usage and returns 0
    // before anything loads, and a lone "-" counts as a file name.
    for (const auto& arg : args) {
        if (arg == "--json") {
            json = true;
        } else if (arg == "--csv") {
            csv = true;
        } else if (arg == "--help" || arg == "-h") {
            out << usage;
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-') {
            err << "tarvex-cli laps: unknown option " << arg << "\n" << usage;
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        err << "tarvex-cli laps: no file given\n" << usage;
        return 2;
    }
    auto state = std::make_unique<ProgramState>();
    CliHooks hooks(err);
    hooks.want_outline = json;
    SectorLines lines;
    const int status = load_files(*state, files, hooks, &lines);
    // When both --json and --csv are given, JSON is printed.
    if (json || csv) {
        const SessionAnalysis analysis = analyse_session(state->race, lines);
        if (json)
            print_json(state->race, hooks.map.fit, analysis, out);
        else
            print_laps_csv(state->race, analysis, out);
    } else
        print_text(state->race, out);
    // The load status is returned after printing, so data from the files that loaded is still
    // shown when another was refused, with exit status 1.
    return status;
}

std::optional<int> parse_count(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only a whole non-negative decimal with nothing after it passes: "12" gives 12, while "",
    // "+5", "7x", "-3" and values too large for int give nullopt.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

int run_export_lap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto usage_error = [&](const std::string& what) {
        err << "tarvex-cli export-lap: " << what << "\n" << usage;
        return 2;
    };
    int car = 1;
    std::optional<int> lap;
    std::string output;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << usage;
            return 0;
        }
        if (arg == "--car" || arg == "--lap" || arg == "-o") {
            // An option at the end with no value left is a usage error; the -o value is taken as
            // is, even when it starts with '-'.
            if (i + 1 == args.size()) return usage_error(arg + " needs a value");
            const std::string& value = args[++i];
            if (arg == "-o") {
                output = value;
                continue;
            }
            const auto number = parse_count(value);
            if (!number) return usage_error(arg + " needs a whole number, not " + value);
            if (arg == "--car")
                car = *number;
            else
                lap = *number;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage_error("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    // Checked after the loop, so -o and the files may appear in any order.
    if (output.empty()) return usage_error("no output file given (-o OUT.lap)");
    if (files.empty()) return usage_error("no file given");

    auto state = std::make_unique<ProgramState>();
    CliHooks hooks(err);
    const int status = load_files(*state, files, hooks);
    const RaceData& race = state->race;
    // The car is checked against what actually loaded, so refused files can make a valid-looking
    // --car fail, with status 1 rather than 2.
    if (car < 1 || car > race.num_cars) {
        err << "tarvex-cli export-lap: there is no car " << car << " (" << race.num_cars << " loaded)\n";
        return 1;
    }
    const int chosen_lap = lap.value_or(race.best_lap[car]);
    // Without --lap the car's fastest lap is used, and 0 means there is none. An explicit --lap, 0
    // included, goes to write_hotlap_file without a check here.
    if (!lap && chosen_lap == 0) {
        err << "tarvex-cli export-lap: car " << car << " has no valid fastest lap; choose one with --lap\n";
        return 1;
    }
    // write_hotlap_file returns a failure text, or nothing when the file was written.
    if (auto failure = write_hotlap_file(race, car, chosen_lap, output)) {
        err << "tarvex-cli export-lap: " << ansi_to_utf8(*failure) << "\n";
        return 1;
    }
    out << "Wrote " << output << ": car " << car << " (" << ansi_to_utf8(race.car_name[car]) << "), lap "
        << chosen_lap << ", " << tform(race.lap_time[car][chosen_lap]) << "\n";
    // Returns the load status, so a refused input still gives 1 after a successful export.
    return status;
}

} // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        // Without arguments the usage goes to err with status 2; asking for help sends it to out
        // with 0.
        err << usage;
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        out << usage;
        return 0;
    }
    if (args[0] == "laps") return run_laps({args.begin() + 1, args.end()}, out, err);
    if (args[0] == "export-lap") return run_export_lap({args.begin() + 1, args.end()}, out, err);
    if (args[0] == "telemetry") {
        // Each command gets its own CliHooks with want_outline left false, so telemetry and order
        // never fit an outline. The loader captures the hooks by reference, and they outlive the
        // call.
        CliHooks hooks(err);
        const auto load = [&hooks](ProgramState& state, const std::vector<std::string>& files, SectorLines& lines) {
            return load_files(state, files, hooks, &lines);
        };
        return run_telemetry({args.begin() + 1, args.end()}, out, err, load, usage);
    }
    // validate gets no loader from here.
    if (args[0] == "validate") return run_validate({args.begin() + 1, args.end()}, out, err);
    if (args[0] == "order") {
        CliHooks hooks(err);
        return run_order({args.begin() + 1, args.end()}, out, err,
                         [&hooks](ProgramState& state, const std::vector<std::string>& files) {
                             return load_files(state, files, hooks);
                         });
    }
    err << "tarvex-cli: unknown command " << args[0] << "\n" << usage;
    return 2;
}

} // namespace tarvex
