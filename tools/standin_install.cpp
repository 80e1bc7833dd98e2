#include "standin_install.h"
#include "c_numbers.h"

#include "ai_line.h"
#include "circuit_geometry.h"
#include "game_files.h"
#include "replay_generator.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace tarvex::tools {

namespace {

// Splits on both '\' and '/' and drops empty parts, so "replay\\x.vcr", "replay/x.vcr" and
// "\\replay\\\\x.vcr" all become dir/replay/x.vcr.
std::filesystem::path host_path(const std::filesystem::path& dir, const std::string& game_path) {
    std::filesystem::path out = dir;
    std::string part;
    for (char ch : game_path) {
        if (ch == '\\' || ch == '/') {
            if (!part.empty()) out /= part;
            part.clear();
        } else {
            part += ch;
        }
    }
    if (!part.empty()) out /= part;
    return out;
}

struct PlannedReplay {
    std::string file;   // name in "replay"
    ReplaySpec spec;
};

// The replay files to generate and how. The file name is kept apart from the spec because it is
// also used for the truth file's name and the report.
std::vector<PlannedReplay> planned_replays(const InstallOptions& options) {
    auto hotlap = [&](const char* file, const char* circuit, int laps, const std::string& player, int n) {
        ReplaySpec spec;
        spec.circuit = circuit;
        spec.kind = ReplayKind::hotlap;
        spec.laps = laps;
        spec.player = player;
        // Seeds are options.seed * 100 plus the replay's number, so they never repeat within one
        // install; with seed 1 the replays get seeds 101 to 107.
        spec.seed = options.seed * 100 + static_cast<std::uint64_t>(n);
        return PlannedReplay{file, spec};
    };
    auto race = [&](const char* file, const char* circuit, int cars, int laps, const std::string& player, int n) {
        ReplaySpec spec;
        spec.circuit = circuit;
        spec.cars = cars;
        spec.laps = laps;
        spec.player = player;
        spec.seed = options.seed * 100 + static_cast<std::uint64_t>(n);
        return PlannedReplay{file, spec};
    };
    // Indexing up to players[3] requires standin_players() to hold at least four entries.
    const auto& players = standin_players();
    // Quick mode keeps only the first two files, with fewer laps and cars, so the file names match
    // those of a full install.
    if (options.quick)
        return {hotlap("imol_hotlap.vcr", "imol", 2, players[0].driver, 1),
                race("mnca_race.vcr", "mnca", 6, 4, players[2].driver, 2)};
    return {hotlap("imol_hotlap.vcr", "imol", 3, players[0].driver, 1),
            race("mnca_race.vcr", "mnca", 12, 14, players[2].driver, 2),
            hotlap("szka_hotlap.vcr", "szka", 3, players[1].driver, 3),
            race("spaf_race.vcr", "spaf", 16, 10, players[0].driver, 4),
            hotlap("hcka_hotlap.vcr", "hcka", 2, players[3].driver, 5),
            race("silv_race.vcr", "silv", 6, 5, players[2].driver, 6),
            race("MONZ_RACE.VCR", "monz", 22, 26, players[3].driver, 7)};
}

// Cuts at the first '.', so "MONZ_RACE.VCR" gives "MONZ_RACE" and a name without a dot is kept
// whole.
std::string stem_of(const std::string& file) { return file.substr(0, file.find('.')); }

std::optional<std::string> write_bytes(const std::filesystem::path& dir, const std::string& game_path,
                                       const std::vector<std::uint8_t>& bytes) {
    return write_game_file(dir, game_path,
                           std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace

// Truncates any existing file of that name. Testing the stream after close() catches an open that
// failed as well as a write or flush that failed, because every one of them leaves the stream in a
// failed state.
std::optional<std::string> write_game_file(const std::filesystem::path& dir, const std::string& game_path,
                                           std::string_view content) {
    const std::filesystem::path path = host_path(dir, game_path);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return "cannot create folder " + path.parent_path().string() + ": " + ec.message();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) return "cannot write " + path.string();
    return std::nullopt;
}

// Same paths in the same order as write_game_data_files writes them: the three fixed files first,
// then one file per season car.
std::vector<std::string> watched_game_files() {
    std::vector<std::string> files = {"season00\\vehicles\\default.vhs", "season00\\tracks\\terradry.aiw",
                                      "season00\\tracks\\terrawet.aiw"};
    for (const SeasonCar& car : season_cars()) files.push_back(vehicle_game_path(car));
    return files;
}

// Stops at the first file that cannot be written and returns its message; files written before it
// are left in place.
std::optional<std::string> write_game_data_files(const std::filesystem::path& dir) {
    if (auto error = write_game_file(dir, "season00\\vehicles\\default.vhs", default_vhs_content())) return error;
    if (auto error = write_game_file(dir, "season00\\tracks\\terradry.aiw", terrain_file_content(false)))
        return error;
    if (auto error = write_game_file(dir, "season00\\tracks\\terrawet.aiw", terrain_file_content(true)))
        return error;
    for (const SeasonCar& car : season_cars())
        if (auto error = write_game_file(dir, vehicle_game_path(car), vehicle_file_content(car))) return error;
    return std::nullopt;
}

// %g prints the default 5 and 35 as "5" and "35". Every line ends in CR LF, like the other text
// files of the installation.
std::string standin_ini(const StandinConfig& config) {
    char buffer[512];
    const CNumbers c_numbers;
    std::snprintf(buffer, sizeof buffer,
                  "[STANDIN]\r\n"
                  "// The stand-in game: after DelaySeconds it creates a new replay in \"replay\", keeps it\r\n"
                  "// open for RecordSeconds while writing Content into it, closes it and ends.\r\n"
                  "// Output \"auto\" picks a new file name every run.\r\n"
                  "DelaySeconds=%g\r\n"
                  "RecordSeconds=%g\r\n"
                  "Content=%s\r\n"
                  "Output=%s\r\n",
                  config.delay_seconds, config.record_seconds, config.content.c_str(), config.output.c_str());
    return buffer;
}

std::optional<std::string> make_installation(const std::filesystem::path& dir, const InstallOptions& options,
                                             InstallReport* report) {
    if (auto error = write_game_data_files(dir)) return error;
    for (const PlayerSetup& player : standin_players()) {
        // For a driver D this writes Save\D\D.PLR.
        const std::string path = "Save\\" + player.driver + "\\" + player.driver + ".PLR";
        if (auto error = write_game_file(dir, path, player_file_content(player))) return error;
    }
    for (const std::string& stem : circuit_stems()) {
        const CircuitGeometry* circuit = circuit_geometry(stem);
        // Every stem that circuit_stems() returns needs geometry; a missing one ends the install
        // with this message.
        if (!circuit) return "no geometry for circuit " + stem;
        if (auto error = write_game_file(dir, ai_line_game_path(stem), ai_line_content(*circuit))) return error;
    }

    std::error_code ec;
    std::filesystem::create_directories(dir / "replay", ec);
    if (ec) return "cannot create " + (dir / "replay").string() + ": " + ec.message();
    // Replay generation and truth_json may throw; the exception becomes a failure message, and
    // replays already written stay on disk.
    try {
        for (const PlannedReplay& planned : planned_replays(options)) {
            const GeneratedReplay replay = generate_replay(planned.spec);
            const std::string truth_file = stem_of(planned.file) + "_truth.json";
            if (auto error = write_bytes(dir, "replay\\" + planned.file, replay.bytes)) return error;
            if (auto error = write_game_file(dir, "replay\\" + truth_file, truth_json(replay.truth, planned.file)))
                return error;
            if (report) {
                int laps = 0;
                // The reported lap count is the most laps any single car completed, not a total
                // across cars.
                for (const CarTruth& car : replay.truth.cars) laps = std::max(laps, static_cast<int>(car.laps.size()));
                report->replays.push_back({"replay\\" + planned.file, "replay\\" + truth_file, planned.spec.circuit,
                                           static_cast<int>(replay.truth.cars.size()), laps});
            }
        }

        // What the stand-in game writes when started: a hotlap run of its own.
        ReplaySpec run;
        run.circuit = "a1ra";
        run.kind = ReplayKind::hotlap;
        run.laps = 2;
        run.player = standin_players().front().driver;
        // Offset 50 keeps this seed apart from the planned replays, which use offsets 1 to 7.
        run.seed = options.seed * 100 + 50;
        const GeneratedReplay replay = generate_replay(run);
        if (auto error = write_bytes(dir, "standin\\hotlap.vcr", replay.bytes)) return error;
        if (auto error = write_game_file(dir, "standin\\hotlap_truth.json", truth_json(replay.truth, "hotlap.vcr")))
            return error;
    } catch (const std::exception& e) {
        return std::string("replay generation failed: ") + e.what();
    }
    // The default config's Content points at standin\hotlap.vcr, which has to be written before
    // the program is run.
    if (auto error = write_game_file(dir, "standin.ini", standin_ini(StandinConfig{}))) return error;

    // With no program path given the install is complete except for the executable.
    if (!options.game_program.empty()) {
        const std::filesystem::path exe = dir / "f1_2000.exe";
        std::filesystem::copy_file(options.game_program, exe, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) return "cannot copy the stand-in game: " + ec.message();
        // Replaces the mode with read, write and execute for the owner and read and execute for
        // group and others.
        std::filesystem::permissions(exe,
                                     std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                         std::filesystem::perms::others_exec,
                                     ec);
        if (ec) return "cannot make f1_2000.exe runnable: " + ec.message();
    }
    const std::string readme =
        "Stand-in F1-2000 installation made by tarvex-make-install.\r\n"
        "\r\n"
        "It holds no part of the game: f1_2000.exe is a small stand-in program that writes a hotlap\r\n"
        "replay into \"replay\" when started (see standin.ini), the season and player files are written\r\n"
        "by the tool, and the replays in \"replay\" are generated from simulated cars on the real\r\n"
        "circuits. Beside every replay lies its ground truth (..._truth.json): the true moments every\r\n"
        "car crossed the start/finish line, its laps, pit laps and fastest lap.\r\n";
    if (auto error = write_game_file(dir, "README.txt", readme)) return error;
    return std::nullopt;
}

} // namespace tarvex::tools
