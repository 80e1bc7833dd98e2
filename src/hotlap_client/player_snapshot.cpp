/*
 * Records, for each player file, the values the verdict reads, and later compares a file's current
 * text with them. take scans the subfolders of Save for "<name>.PLR", and take_file reads each one
 * into values_ under a canonical key. report_changes reads the same keys from the new text and
 * names those that differ. Both sides go through values_of, so the two vectors line up index by
 * index.
 */
#include "hotlap_client/player_snapshot.h"

#include "hotlap_client/checking_files.h"
#include "hotlap_client/driving_aids.h"
#include "platform/file_io.h"

#include <system_error>

namespace fs = std::filesystem;

namespace tarvex {

namespace {

std::vector<std::string> values_of(std::string_view player_text) {
    std::vector<std::string> values;
    for (const PlayerKey& k : verdict_player_keys())
        values.push_back(read_value(player_text, k.section, k.key, 1));
    return values;
}

} // namespace

const std::vector<PlayerKey>& verdict_player_keys() {
    // Built once on the first call; the order here is the index order that values_of and
    // report_changes share.
    static const std::vector<PlayerKey> keys = [] {
        std::vector<PlayerKey> k{{"[GAMEOPTIONS]", "PlayerCarEqual"}};
        for (const Aid& aid : driving_aids) k.push_back({"[DRIVINGAIDS]", aid.key});
        k.push_back({"[RACECONDITIONS]", "QR_RaceWet"});
        k.push_back({"[RACECONDITIONS]", "QR_RaceRain"});
        return k;
    }();
    return keys;
}

std::string PlayerSnapshot::key_of(const fs::path& player_file) {
    std::error_code ec;
    // weakly_canonical resolves the parts that exist, so one file reached through different
    // spellings gets one key; on error the lexically normalized path is used instead.
    const fs::path canonical = fs::weakly_canonical(player_file, ec);
    return (ec ? player_file.lexically_normal() : canonical).string();
}

void PlayerSnapshot::take(std::string_view f1_2000_dir, const GamePathResolver& resolver) {
    values_.clear();
    taken_ = true;
    const auto save = resolver.resolve(std::string(f1_2000_dir) + "Save");
    if (!save) return;
    std::error_code ec;
    // The loop stops at the first iteration error or once values_ holds max_players entries;
    // folders leading to the same canonical file share one entry.
    for (fs::directory_iterator it(*save, ec), end; !ec && it != end && values_.size() < max_players;
         it.increment(ec)) {
        std::error_code type_ec;
        // An entry whose type cannot be read is skipped like any other non-folder.
        if (!it->is_directory(type_ec)) continue;
        const std::string name = it->path().filename().string();
        if (const auto file = find_entry_ignoring_case(it->path(), name + ".PLR")) take_file(*file);
    }
}

void PlayerSnapshot::take_file(const fs::path& player_file) {
    taken_ = true;
    const FileBytes file = read_whole_file(player_file);
    // operator[] creates the entry before the read, so an unreadable file still leaves an empty
    // entry, and report_changes then says "not readable before" rather than "new file".
    auto& slot = values_[key_of(player_file)];
    if (!file.ok()) {
        slot.reset();
        return;
    }
    slot = values_of(std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
}

std::string PlayerSnapshot::report_changes(const fs::path& player_file, std::string_view player_text) const {
    if (!taken_) return "";
    const std::string failed = "FAILED: player file changed during the run - ";
    const auto before = values_.find(key_of(player_file));
    if (before == values_.end()) return failed + "new file";
    if (!before->second) return failed + "not readable before";
    const std::vector<std::string> now = values_of(player_text);
    std::string changed;
    // Both vectors come from values_of, so they have the same length.
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] != (*before->second)[i]) changed += std::string(verdict_player_keys()[i].key) + " ";
    if (changed.empty()) return "";
    // This drops the trailing space, so "PlayerCarEqual " becomes "PlayerCarEqual".
    changed.pop_back();
    return failed + changed;
}

} // namespace tarvex
