/*
 * Carries out the lap analysis commands without any window. Both file commands go through
 * save_through_dialog. It asks for a name, only then calls the byte producer, writes the bytes
 * atomically and stores the chosen folder as "Last_Export" only after a successful write, so a
 * cancelled or failed save leaves that setting unchanged. lap_details_text builds the Lap Details
 * text purely from the LapDetails, SectorTimes and ViewState it is given, one item per "\n"-ended
 * line.
 */
#include "app/analysis_commands.h"

#include "exchange/telemetry_csv.h"
#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/number_text.h"
#include "replay/lap_analysis.h"
#include "replay/loading.h"
#include "views/graph/delta_panel.h"

#include <cmath>

namespace tarvex {

namespace {

constexpr const char* png_filter = "PNG picture (*.png)|*.png|All Files (*.*)|*.*";
constexpr const char* csv_filter = "CSV table (*.csv)|*.csv|All Files (*.*)|*.*";

// Asks for a file to write and writes it; the directory is kept as "Last_Export".
bool save_through_dialog(IniSettings& settings, Dialogs& dialogs, const std::string& title,
                         const std::string& proposed, const char* filter, const std::string& what,
                         const std::function<std::string()>& bytes) {
    FileDialogRequest request;
    request.title = title;
    request.initial_dir = settings.get_setting("Last_Export", "");
    request.file_name = proposed;
    request.filter = filter;
    // Filters are description|pattern pairs; index 1 picks the first pair, the PNG or CSV one.
    request.filter_index = 1;
    request.hide_read_only = true;
    const auto chosen = dialogs.save_file(request);
    // A cancelled dialog or an empty name returns false with no message.
    if (!chosen || chosen->empty()) return false;
    // bytes() runs only after a name was chosen, so a cancel costs no rendering or CSV work; an
    // empty result counts as a failure.
    const std::string content = bytes();
    if (content.empty()) {
        dialogs.message_box({"The " + what + " was not saved.", MessageIcon::critical});
        return false;
    }
    // A returned failure text is converted for the message box and shown after a line break.
    if (auto failure = write_file_atomically(*chosen, content)) {
        dialogs.message_box({"The " + what + " was not saved." + std::string(line_break) + utf8_to_ansi(*failure),
                             MessageIcon::critical});
        return false;
    }
    settings.set_setting("Last_Export", directory_of(*chosen));
    return true;
}

std::string metres(double m) {
    // Rounds to the nearest whole metre: 1234.5 becomes "1235 m".
    return std::to_string(static_cast<long long>(std::lround(m))) + " m";
}

} // namespace

bool use_as_reference_command(ViewState& view, const RaceData& race, int car, int lap) {
    if (!can_be_reference(race, car, lap)) return false;
    choose_reference(view.delta_reference, race, car, lap);
    return true;
}

bool save_picture_command(IniSettings& settings, Dialogs& dialogs, const std::function<std::string()>& png) {
    return save_through_dialog(settings, dialogs, "Save Picture", "tarvex.png", png_filter, "picture", png);
}

bool export_telemetry_command(const RaceData& race, const ViewState& view, IniSettings& settings,
                              Dialogs& dialogs) {
    const std::vector<LapId> laps = selected_laps(race);
    if (laps.empty()) {
        dialogs.message_box({"No lap is selected. Click a lap in the table to select it.", MessageIcon::warning});
        return false;
    }
    // The reference is resolved before the dialog opens. The lambda captures race, laps, reference
    // and view by reference and runs only inside save_through_dialog, while they are all alive.
    const LapId reference = reference_lap(view.delta_reference, race);
    return save_through_dialog(settings, dialogs, "Export Telemetry", "telemetry.csv", csv_filter, "telemetry",
                               [&] { return telemetry_csv(race, laps, reference, view.speed_factor); });
}

std::string lap_details_text(const LapDetails& d, const SectorTimes& sectors, const ViewState& view) {
    if (!d.valid) return "No lap chosen.";
    // Speeds are multiplied by view.speed_factor, shown with one decimal and followed by the
    // view's unit name.
    const auto speed = [&](double ms) { return fixed_text(ms * view.speed_factor, 1) + " " + view.speed_unit; };
    const std::string nl = "\n";
    std::string t = ansi_to_utf8(d.driver) + nl;
    t += "Lap " + std::to_string(d.lap) + ": " + tform(d.lap_time);
    if (d.pit) t += "  (pit lap)";
    t += nl + nl;
    for (std::size_t j = 0; j < num_sectors; ++j) {
        t += "Sector " + std::to_string(j + 1) + ": ";
        // Without valid sector times each sector shows "-", and one line after the loop says why,
        // depending on whether it is a pit lap.
        if (!d.sectors.valid) {
            t += "-" + nl;
            continue;
        }
        t += fixed_text(d.sectors.time[j], 3);
        // A session best sector is marked as such even when it is also the car's best.
        if (d.session_best_sector[j])
            t += "  session best";
        else if (d.car_best_sector[j])
            t += "  car's best";
        t += nl;
    }
    if (!d.sectors.valid) t += d.pit ? "(a pit lap has no sector times)" + nl : "(sector lines not crossed)" + nl;
    const double car_theoretical = sectors.theoretical_best[d.car];
    // no_time marks a missing time, so each theoretical best is printed only when it is below it.
    if (car_theoretical < no_time) t += "Theoretical best of the car: " + tform(car_theoretical) + nl;
    if (sectors.session_theoretical_best < no_time)
        t += "Theoretical best of the session: " + tform(sectors.session_theoretical_best) + nl;
    t += nl;
    t += "To the car's best lap: " + (d.has_car_best ? signed_seconds(d.to_car_best) + " s" : std::string("-")) + nl;
    t += "To the session's best lap: " +
         (d.has_session_best ? signed_seconds(d.to_session_best) + " s" : std::string("-")) + nl;
    t += nl;
    t += "Top speed: " + speed(d.top_speed) + " at " + metres(d.top_speed_distance) + nl;
    if (d.average_speed > 0) t += "Average speed: " + speed(d.average_speed) + nl;
    t += "Slowest corners:";
    if (d.slow_corners.empty()) t += " none";
    t += nl;
    for (const SlowCorner& c : d.slow_corners) t += "  " + speed(c.speed) + " at " + metres(c.distance) + nl;
    return t;
}

} // namespace tarvex
