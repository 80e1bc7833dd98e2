#pragma once
// PlayerSnapshot: the values the verdict reads from the players' files (PlayerCarEqual, the driving
// aids, QR_RaceWet and QR_RaceRain), taken when watching begins. The verdict is built from the
// player file as it stands after the run; a driver who switched an aid off in the file during the
// run would otherwise pass. The snapshot lives in memory only.

#include "platform/game_paths.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// A value of the player file the verdict reads.
struct PlayerKey {
    std::string_view section;
    std::string_view key;
};

// Every value the verdict reads from a player file, in the order changes are named.
const std::vector<PlayerKey>& verdict_player_keys();

class PlayerSnapshot {
public:
    // No more player folders than this are taken (a flood of folders cannot stall the client);
    // a player beyond them reads as a file that appeared during the run.
    static constexpr std::size_t max_players = 500;

    // Takes the values of every player file f1_2000_dir "Save\<name>\<name>.PLR" (names found
    // without regard to letter case), replacing any earlier snapshot.
    void take(std::string_view f1_2000_dir, const GamePathResolver& resolver = GamePathResolver());

    // Takes the values of one player file (a file that cannot be read is recorded as such).
    void take_file(const std::filesystem::path& player_file);

    // "" when the values in player_text are those of the snapshot, else
    // "FAILED: player file changed during the run - " and the changed keys (or "new file" when the
    // file was not there when the snapshot was taken, "not readable before" when it could not be
    // read then). Always "" when no snapshot was taken.
    std::string report_changes(const std::filesystem::path& player_file, std::string_view player_text) const;

    bool taken() const { return taken_; }

private:
    static std::string key_of(const std::filesystem::path& player_file);

    bool taken_ = false;
    // By the file's canonical path: its values, or nothing when it could not be read.
    std::map<std::string, std::optional<std::vector<std::string>>> values_;
};

} // namespace tarvex
