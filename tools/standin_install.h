#pragma once
// Builds a complete stand-in F1-2000 installation in a folder, for demonstrations and tests where
// the real game is not installed: the stand-in game program "f1_2000.exe" with its "standin.ini",
// the season's vehicle and terrain files, an AI line file per circuit, player files under "Save"
// and generated replays (each with its ground truth) in "replay".

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

namespace tarvex::tools {

struct InstallOptions {
    std::uint64_t seed = 1;
    // Fewer and shorter replays (tests, quick demos).
    bool quick = false;
    // The stand-in game program copied in as "f1_2000.exe"; empty leaves the executable out.
    std::filesystem::path game_program;
};

struct InstalledReplay {
    std::string file;       // "replay\..." relative to the installation, "\" separators
    std::string truth_file; // its ground truth, same folder
    std::string circuit;    // stem
    int cars = 0;
    int laps = 0;
};

struct InstallReport {
    std::vector<InstalledReplay> replays;
};

// Writes the installation into dir (created when missing; files of the same names are replaced,
// nothing else is touched). Returns the reason of a failure, or nothing.
std::optional<std::string> make_installation(const std::filesystem::path& dir, const InstallOptions& options,
                                             InstallReport* report = nullptr);

// Only the fixed data files the installation fingerprint watches: "season00\vehicles\default.vhs",
// "season00\tracks\terradry.aiw", "season00\tracks\terrawet.aiw" and the 22 vehicle files.
std::optional<std::string> write_game_data_files(const std::filesystem::path& dir);

// The watched files relative to the game folder ("\" separators), in the order the fingerprint
// records them.
std::vector<std::string> watched_game_files();

// The stand-in game's settings, "standin.ini" beside "f1_2000.exe". The game is started without
// arguments, so everything it does comes from here.
struct StandinConfig {
    double delay_seconds = 5;    // before the new replay appears in "replay"
    double record_seconds = 35;  // the replay stays open this long while "recording"
    std::string content = "standin\\hotlap.vcr"; // replay bytes to write, inside the game folder
    std::string output = "auto"; // file name in "replay"; "auto": a new name per run
};
std::string standin_ini(const StandinConfig& config);

// Writes text under dir at a game-relative path ("season00\tracks\x.aiw"), creating folders.
std::optional<std::string> write_game_file(const std::filesystem::path& dir, const std::string& game_path,
                                           std::string_view content);

} // namespace tarvex::tools
