// tarvex-make-tracks: builds the circuits' geometry and the outline files the program ships.
//
//   tarvex-make-tracks [--database DIR] [--tracks DIR] [--geometry DIR]
//
// Reads the real centrelines of the circuit database (tracks/*.csv, racelines/*.csv), lays out
// the circuits it lacks by hand, places every circuit in the game's frame and writes
//   <geometry>/<stem>.csv  the circuit geometry the tools library compiles in (tools/circuits)
//   <tracks>/<stem>.dat    the outline file of the circuit (data/tracks)

#include "outline_builder.h"
#include "track_layouts.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

bool write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    using namespace tarvex::tools;
    std::filesystem::path database = "/work/shared/data/circuits";
    std::filesystem::path tracks = std::filesystem::path(TARVEX_SOURCE_DIR) / "data" / "tracks";
    std::filesystem::path geometry = std::filesystem::path(TARVEX_SOURCE_DIR) / "tools" / "circuits";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--database" && i + 1 < argc) database = argv[++i];
        else if (arg == "--tracks" && i + 1 < argc) tracks = argv[++i];
        else if (arg == "--geometry" && i + 1 < argc) geometry = argv[++i];
        else {
            std::cerr << "Usage: tarvex-make-tracks [--database DIR] [--tracks DIR] [--geometry DIR]\n";
            return 2;
        }
    }
    std::filesystem::create_directories(tracks);
    std::filesystem::create_directories(geometry);
    int failures = 0;
    for (const LayoutPlan& plan : layout_plans()) {
        std::string error;
        std::optional<SourceTrack> source = plan.database_name.empty()
                                                ? hand_laid_track(plan.stem)
                                                : read_database_track(database, plan.database_name, &error);
        if (!source) {
            std::cerr << plan.stem << ": " << (error.empty() ? "no layout" : error) << "\n";
            ++failures;
            continue;
        }
        const CircuitGeometry placed = place_track(plan.stem, *source, plan.relief);
        // Everything downstream uses the geometry as the library will read it back (two decimals).
        const std::string csv = circuit_csv(placed);
        const auto circuit = parse_circuit_csv(plan.stem, csv);
        if (!circuit) {
            std::cerr << plan.stem << ": geometry does not read back\n";
            ++failures;
            continue;
        }
        for (const std::string& problem : check_track(*circuit)) {
            std::cerr << plan.stem << ": " << problem << "\n";
            ++failures;
        }
        const auto objects = build_outline(*circuit);
        const std::size_t records = outline_record_count(objects);
        if (records > 11000) {
            std::cerr << plan.stem << ": " << records << " outline records, more than 11000\n";
            ++failures;
        }
        if (!write_text(geometry / (plan.stem + ".csv"), csv) ||
            !write_text(tracks / (plan.stem + ".dat"), outline_text(objects))) {
            std::cerr << plan.stem << ": cannot write its files\n";
            ++failures;
            continue;
        }
        const PitLane pit = pit_lane_of(*circuit);
        std::printf("%s  %7.1f m  %5zu stations  %5zu records  pit %+.0f..%+.0f boxes %+.0f..%+.0f  %s\n",
                    plan.stem.c_str(), circuit->length(), circuit->stations.size(), records, pit.entry_s,
                    pit.exit_s, pit.box_first_s, pit.box_last_s, circuit->source.c_str());
    }
    return failures == 0 ? 0 : 1;
}
