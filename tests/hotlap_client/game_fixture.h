#pragma once
// A small game installation in a temporary folder for the client's tests: the 25 watched data
// files (folders and names on disk in another letter case than the game's paths), a player file,
// the templates encoded from the files, and the list of the templates' whole-file sums.

#include "hotlap_client/replay_watcher.h"
#include "replay/loading.h"
#include "support/temp_dir.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tarvex::testing_support {

// The loading path's hooks as the main window sets them while the client hands over a replay:
// validate_car answered by the client's validation.
class ValidatingHooks : public LoadingHooks {
public:
    explicit ValidatingHooks(CarValidator& validator) : validator_(validator) {}
    std::string validate_car(const ProgramState& state, int slot) override {
        return validator_.validate_car(state, slot);
    }

private:
    CarValidator& validator_;
};

class GameFixture {
public:
    GameFixture();
    GameFixture(const GameFixture&) = delete;
    GameFixture& operator=(const GameFixture&) = delete;

    // Where a game path ("season00\vehicles\mclaren\g01gpxa.veh") lies on disk.
    std::filesystem::path disk(const std::string& relative) const;
    // Writes a file of the game (creating its folders).
    void write(const std::string& relative, const std::string& content) const;
    std::string read(const std::string& relative) const;

    // Text of the standard files.
    static std::string vehicle_text(const std::string& name);
    static std::string default_vhs_text();
    static std::string track_text(const std::string& name);
    // A player file: every aid off, ShiftMode 1, dry race; changes replace or add key=value lines.
    static std::string player_text(const std::map<std::string, std::string>& changes = {});

    // Writes the player file Save\<driver>\<driver>.PLR.
    void write_player(const std::string& driver, const std::string& content) const;

    // A watcher's setup for this installation, with short waits and the templates' sums.
    WatcherSetup watcher_setup(ProgramFlags& flags, IniSettings& settings, Timestamping& stamps) const;

    // Encodes a template of the game file from the given text into templates\ and records its sum.
    void write_template(const std::string& file_name, const std::string& text);

    testing::TempDir temp;
    std::filesystem::path root; // the temporary folder
    std::filesystem::path game; // the game folder
    std::string f1_2000_dir;    // the game folder as the settings hold it, ending in a separator
    std::filesystem::path templates;
    std::filesystem::path work; // the writable folder
    std::vector<std::int64_t> accepted_sums;
};

} // namespace tarvex::testing_support
