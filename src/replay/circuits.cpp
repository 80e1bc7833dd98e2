/*
 * Matches a replay header to a known circuit by searching the upper-cased header for each
 * circuit's four-letter code. Both get_track_name and set_track_data store the upper-cased header
 * in the race before searching, so track_header is updated even when nothing matches.
 * set_track_data then copies the circuit's start/finish line and stem into the race.
 */
#include "replay/circuits.h"

#include "platform/ansi_text.h"
#include "replay/race_data.h"

namespace tarvex {

const std::array<Circuit, 17>& circuit_table() {
    // A function-local static is built once on first use, so the returned reference and pointers
    // into it stay valid for the life of the program.
    static const std::array<Circuit, 17> table = {{
        {"IMOL", "Imola", "imol", 29.8, -43.84, 44.59, 30.1},
        {"A1RA", "A1-Ring", "a1ra", -16.74, -12.2, 32.13, -12.2},
        {"BRCA", "Barcelona", "brca", -42.61, -3.11, 11.68, -3.21},
        {"HCKA", "Hockenheim", "hcka", -37.36, -37.85, 38.05, -38.27},
        {"HGRY", "Hungaroring", "hgry", -29.06, 91.36, 46.35, 90.95},
        {"INDY", "Indianapolis", "indy", 4.67, 60.96, 4.26, -14.45},
        {"INTA", "Interlagos", "inta", -37.22, -10.13, 38.18, -10.55},
        {"MGCA", "Magny-Cours", "mgca", -39.92, -28.39, 22.41, -28.39},
        {"MELB", "Melbourne", "melb", -16.12, 23.42, -15.21, -51.99},
        {"MNCA", "Monaco", "mnca", -15.08, 7.81, 20.66, 7.73},
        {"MTRA", "Montreal", "mtra", -9.15, 18.25, 33.01, 18.25},
        {"MONZ", "Monza", "monz", 29.15, -46.12, 46.52, 27.26},
        {"NURB", "Nurburgring", "nurb", -54.12, -14.84, -1.56, -68.91},
        {"SEPA", "Sepang", "sepa", -34.84, 143.65, 7.32, 143.65},
        {"SILV", "Silverstone", "silv", 51.41, 45.55, 59.53, -29.41},
        {"SPAF", "Spa-Francorchamps", "spaf", 181.02, 28.56, 181.92, -46.85},
        {"SZKA", "Suzuka", "szka", -15.62, 259.65, 39.67, 259.65},
    }};
    return table;
}

const Circuit* find_circuit(std::string_view upper_header) {
    for (const auto& circuit : circuit_table())
        if (upper_header.find(circuit.code) != std::string_view::npos) return &circuit;
    return nullptr;
}

std::optional<std::string> get_track_name(RaceData& race, std::string_view header) {
    // The header is stored before the lookup, so it is kept even when the lookup fails and the
    // function returns nothing.
    race.track_header = to_upper_ansi(header);
    const Circuit* circuit = find_circuit(race.track_header);
    if (!circuit) return std::nullopt;
    return std::string(circuit->name);
}

bool set_track_data(RaceData& race, std::string_view header) {
    race.track_header = to_upper_ansi(header);
    const Circuit* circuit = find_circuit(race.track_header);
    if (!circuit) return false;
    // The four line coordinates are copied into the race's own fields, so the race does not depend
    // on the table afterwards.
    race.start_line_x1 = circuit->x1;
    race.start_line_z1 = circuit->z1;
    race.start_line_x2 = circuit->x2;
    race.start_line_z2 = circuit->z2;
    race.track_stem = std::string(circuit->stem);
    return true;
}

std::string unknown_track_message(std::string_view header) {
    // Example: the header "abc" gives "ERROR - UNKNOWN TRACK - ABC".
    return "ERROR - UNKNOWN TRACK - " + to_upper_ansi(header);
}

} // namespace tarvex
