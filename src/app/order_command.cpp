/*
 * Implements the order subcommand of the command-line tool. run_order reads its arguments, loads
 * the files through the given callback into a fresh ProgramState, asks RaceProgress for the
 * running order at the requested time and prints it as JSON or as a padded text table. Usage
 * errors return 2 before anything is loaded. Otherwise the loader's status is returned, so a
 * refused file still yields the order of the files that did load.
 */
#include "app/order_command.h"

#include "platform/ansi_text.h"
#include "replay/car_name.h"
#include "views/playback/playback_text.h"
#include "views/playback/race_progress.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>

namespace tarvex {

namespace {

constexpr const char* order_synopsis = "Usage: tarvex-cli order --at T [--json] FILE...\n";

// A finite number of seconds, read the same under every locale.
std::optional<double> parse_seconds(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    // from_chars ignores the locale, so "1.5" parses even where the decimal separator is a comma.
    // The whole text must be used, so "12s" is refused, and so is an empty text. An infinite or
    // NaN value that from_chars accepts is refused by isfinite.
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || at != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Padded to a width in characters (UTF-8: continuation bytes take no column).
std::string padded(std::string text, std::size_t width, bool right) {
    std::size_t columns = 0;
    for (const char ch : text)
        columns += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    // Text that is already as wide as the column or wider is returned whole and never cut, so a
    // long driver name pushes the later columns to the right.
    if (columns >= width) return text;
    const std::string fill(width - columns, ' ');
    return right ? fill + text : text + fill;
}

void print_order_text(const RaceData& race, double time, const std::vector<OrderEntry>& order,
                      std::ostream& out) {
    out << "Race time " << race_time_text(time) << " (" << fixed_text(time, 3) << " s)\n";
    out << "Pos  Car  No.  Driver                Laps  Gap         Interval\n";
    for (const OrderEntry& e : order) {
        const CarNameParts name = split_car_name(race.car_name[static_cast<std::size_t>(e.car.car)]);
        // A running car shows its gap to the leader; a car in any other state shows state_text for
        // that state instead.
        const std::string gap = e.car.state == CarState::running ? gap_text(e.gap) : state_text(e.car.state);
        const std::string interval = e.car.state == CarState::out ? "" : gap_text(e.interval);
        std::string line =
            padded(std::to_string(e.position), 3, true) + "  " + padded(std::to_string(e.car.car), 3, true) +
            "  " + padded(name.number, 3, true) + "  " + padded(ansi_to_utf8(name.driver), 20, false) + "  " +
            padded(std::to_string(e.car.laps), 4, true) + "  " + padded(gap, 10, false) + "  " + interval;
        // Padding the gap column leaves trailing spaces when the interval is empty, as it is for a
        // car that is out; they are stripped here.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out << line << "\n";
    }
}

} // namespace

int run_order(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const LoadOrderFiles& load) {
    const auto usage_error = [&](const std::string& what) {
        err << "tarvex-cli order: " << what << "\n" << order_synopsis;
        return 2;
    };
    bool json = false;
    std::optional<double> at;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << order_synopsis << TARVEX_ORDER_USAGE;
            return 0;
        }
        if (arg == "--json") {
            json = true;
        } else if (arg == "--at") {
            // When --at is the last argument there is no value to read; checking first keeps
            // args[++i] inside the vector.
            if (i + 1 == args.size()) return usage_error("--at needs a time in seconds");
            at = parse_seconds(args[++i]);
            if (!at) return usage_error("--at needs a time in seconds, not " + args[i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage_error("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    // These checks run only after every argument has been read, so --at may come before or after
    // the file names.
    if (!at) return usage_error("no race time given (--at T)");
    if (files.empty()) return usage_error("no file given");

    auto state = std::make_unique<ProgramState>();
    // The loader's status is kept and returned after printing, so a refused file (status 1) still
    // gets the order of the files that did load.
    const int status = load(*state, files);
    const RaceProgress progress(state->race);
    const std::vector<OrderEntry> order = progress.running_order(*at);
    if (json)
        out << running_order_json(*at, order) << "\n";
    else
        print_order_text(state->race, *at, order, out);
    return status;
}

} // namespace tarvex
