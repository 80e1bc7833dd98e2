/*
 * Builds the analysis parts of the command-line tool's output: the per-lap, per-car and session
 * JSON fields, a CSV table of laps, and the telemetry command. analyse_session puts the placed
 * sector lines, the sector times computed from them and a reference lap into one SessionAnalysis,
 * which the JSON and CSV writers only read. run_telemetry parses its own options, lets the
 * caller's loader fill a fresh ProgramState, checks the chosen car, lap and reference against what
 * was loaded, and then writes the telemetry CSV.
 */
#include "app/cli_analysis.h"

#include "exchange/telemetry_csv.h"
#include "platform/ansi_text.h"
#include "platform/number_text.h"
#include "replay/lap_analysis.h"
#include "replay/lap_details.h"
#include "views/graph/view_options.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>

namespace tarvex {

namespace {

// Times below no_time are written as numbers; no_time itself or anything larger means there is no
// time, and is written as null.
std::string json_time_or_null(double t) {
    return t < no_time ? json_number_text(t) : "null";
}

// Writes entries 0, 1 and 2 as a JSON array, for example [31.2, null, 29.8] when the middle sector
// has no time.
std::string json_sectors(const std::array<double, num_sectors>& times) {
    return "[" + json_time_or_null(times[0]) + ", " + json_time_or_null(times[1]) + ", " +
           json_time_or_null(times[2]) + "]";
}

double top_speed(const RaceData& race, const SessionAnalysis& a, int car, int lap) {
    return lap_details(race, a.sectors, car, lap).top_speed;
}

// Converts the ANSI name to UTF-8, doubles each double quote and wraps the whole name in quotes,
// so Al "Ace" B becomes "Al ""Ace"" B" and any comma in a name stays inside one CSV field.
std::string csv_text(std::string_view ansi) {
    std::string out = "\"";
    for (char ch : ansi_to_utf8(ansi)) {
        if (ch == '"') out += '"';
        out += ch;
    }
    return out + "\"";
}

// Accepts only text that from_chars reads completely as a non-negative int: "12" gives 12, while
// "", "12x", "-3" and values beyond the range of int give nullopt.
std::optional<int> whole_number(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

} // namespace

SessionAnalysis analyse_session(const RaceData& race, const SectorLines& lines) {
    return {lines, compute_sector_times(race, lines), reference_lap({}, race)};
}

std::string json_lap_fields(const RaceData& race, const SessionAnalysis& a, int car, int lap) {
    const LapSectors& s = a.sectors.lap[car][lap];
    // A lap whose splits are not valid gets "sectors": null instead of an array, but top_speed is
    // always written as a number.
    return std::string(", \"sectors\": ") + (s.valid ? json_sectors(s.time) : "null") +
           ", \"top_speed\": " + json_number_text(top_speed(race, a, car, lap));
}

std::string json_car_fields(const RaceData&, const SessionAnalysis& a, int car) {
    return ", \"best_sectors\": " + json_sectors(a.sectors.best[car]) +
           ", \"theoretical_best\": " + json_time_or_null(a.sectors.theoretical_best[car]);
}

std::string json_session_fields(const SessionAnalysis& a) {
    std::string out = ", \"reference\": ";
    // A slot of 0 or less is written as null; otherwise the reference comes out as, for example,
    // {"slot": 1, "lap": 5}.
    out += a.reference.slot > 0 ? "{\"slot\": " + std::to_string(a.reference.slot) +
                                      ", \"lap\": " + std::to_string(a.reference.lap) + "}"
                                : "null";
    out += ", \"session_theoretical_best\": " + json_time_or_null(a.sectors.session_theoretical_best);
    out += ", \"sector_lines\": [";
    // Lines that were never placed give an empty array, not null. Each placed line becomes [x1,
    // z1, x2, z2], with ", " before every line after the first.
    if (a.lines.placed)
        for (std::size_t j = 0; j < a.lines.lines.size(); ++j) {
            const RoadLine& l = a.lines.lines[j];
            out += (j ? ", [" : "[") + json_number_text(l.x1) + ", " + json_number_text(l.z1) + ", " +
                   json_number_text(l.x2) + ", " + json_number_text(l.z2) + "]";
        }
    return out + "]";
}

void print_laps_csv(const RaceData& race, const SessionAnalysis& a, std::ostream& out) {
    out << "car,driver,lap,time,time_text,pit,fastest,sector1,sector2,sector3,top_speed\n";
    for (int c = 1; c <= race.num_cars; ++c)
        for (int l = 1; l <= race.num_laps[c]; ++l) {
            const LapSectors& s = a.sectors.lap[c][l];
            out << c << "," << csv_text(race.car_name[c]) << "," << l << "," << csv_number(race.lap_time[c][l], 4)
                << "," << tform(race.lap_time[c][l]) << "," << (race.lap_flag[c][l] != 0 ? 1 : 0) << ","
                << (l == race.best_lap[c] ? 1 : 0);
            // Invalid splits still write one empty cell each, so the columns of every row line up
            // with the header.
            for (double t : s.time) out << "," << (s.valid ? csv_number(t, 4) : "");
            out << "," << csv_number(top_speed(race, a, c, l), 3) << "\n";
        }
}

int run_telemetry(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const LoadForCli& load, const char* usage) {
    const auto usage_error = [&](const std::string& what) {
        err << "tarvex-cli telemetry: " << what << "\n" << usage;
        return 2;
    };
    int car = 1;
    std::optional<int> lap;
    std::optional<LapId> ref;
    double speed_factor = kph_factor;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << usage;
            return 0;
        }
        if (arg == "--mph") {
            speed_factor = mph_factor;
        } else if (arg == "--car" || arg == "--lap" || arg == "--ref") {
            if (i + 1 == args.size()) return usage_error(arg + " needs a value");
            const std::string& value = args[++i];
            if (arg == "--ref") {
                // "3:7" gives slot 3 and lap 7. Without a colon the lap part is nullopt, so "3" is
                // refused, even though substr(0, npos) takes the whole text as the slot.
                const auto colon = value.find(':');
                const auto slot = whole_number(std::string_view(value).substr(0, colon));
                const auto l = colon == std::string::npos ? std::nullopt
                                                          : whole_number(std::string_view(value).substr(colon + 1));
                if (!slot || !l) return usage_error("--ref needs CAR:LAP, not " + value);
                ref = LapId{*slot, *l};
                continue;
            }
            const auto number = whole_number(value);
            if (!number) return usage_error(arg + " needs a whole number, not " + value);
            (arg == "--car" ? car : lap.emplace()) = *number;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage_error("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) return usage_error("no file given");

    auto state = std::make_unique<ProgramState>();
    SectorLines lines;
    // The loader's status is kept and not acted on. A refused file does not stop the command, but
    // the exit status becomes 1 even when the CSV is written.
    const int status = load(*state, files, lines);
    const RaceData& race = state->race;
    if (car < 1 || car > race.num_cars) {
        err << "tarvex-cli telemetry: there is no car " << car << " (" << race.num_cars << " loaded)\n";
        return 1;
    }
    const int chosen = lap.value_or(race.best_lap[car]);
    if (chosen < 1 || chosen > race.num_laps[car]) {
        err << "tarvex-cli telemetry: car " << car << " has no lap " << chosen << "\n";
        return 1;
    }
    LapId reference = reference_lap({}, race);
    if (ref) {
        if (!can_be_reference(race, ref->slot, ref->lap)) {
            err << "tarvex-cli telemetry: lap " << ref->lap << " of car " << ref->slot
                << " cannot be the reference (no such lap, or a pit lap)\n";
            return 1;
        }
        reference = *ref;
    }
    // Only the chosen lap goes to telemetry_csv, with speeds scaled by the kph factor or, after
    // --mph, by the mph factor.
    out << telemetry_csv(race, {{car, chosen}}, reference, speed_factor);
    return status;
}

} // namespace tarvex
