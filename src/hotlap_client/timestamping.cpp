/*
 * Keeps an in-memory table of game data files, each with its last-modified second and content sum,
 * so a later look can tell which files changed. record_all stamps the watched files in record
 * order; report_changes takes each one again in compare order through has_changed and names those
 * that differ. Both go through slot_of, which maps a lower-cased full path to a table slot, and
 * take, which resolves the path and reads the sum and the time. A path must be recorded before it
 * is compared, or it counts as changed.
 */
#include "hotlap_client/timestamping.h"

#include "hotlap_client/encoding.h"
#include "platform/ansi_text.h"

#include <chrono>
#include <system_error>

namespace tarvex {

namespace {

const std::string vehicles = "season00\\vehicles\\";
const std::string tracks = "season00\\tracks\\";

// Built once on first call and shared by both orders: the 22 team files, two per team.
const std::vector<std::string>& team_vehicle_files() {
    static const std::vector<std::string> files = {
        vehicles + "arrows\\g18gpxa.veh",   vehicles + "arrows\\g19gpxa.veh",
        vehicles + "bar\\g22gpxa.veh",      vehicles + "bar\\g23gpxa.veh",
        vehicles + "benetton\\h11gpxa.veh", vehicles + "benetton\\h12gpxa.veh",
        vehicles + "ferrari\\g03gpxa.veh",  vehicles + "ferrari\\g04gpxa.veh",
        vehicles + "jaguar\\i07gpxa.veh",   vehicles + "jaguar\\i08gpxa.veh",
        vehicles + "jordan\\j05gpxa.veh",   vehicles + "jordan\\j06gpxa.veh",
        vehicles + "mclaren\\g01gpxa.veh",  vehicles + "mclaren\\g02gpxa.veh",
        vehicles + "minardi\\h20gpxa.veh",  vehicles + "minardi\\h21gpxa.veh",
        vehicles + "prost\\g14gpxa.veh",    vehicles + "prost\\g15gpxa.veh",
        vehicles + "sauber\\g16gpxa.veh",   vehicles + "sauber\\g17gpxa.veh",
        vehicles + "williams\\h09gpxa.veh", vehicles + "williams\\h10gpxa.veh"};
    return files;
}

// The three shared files in the given order, then the 22 vehicle files.
std::vector<std::string> three_then_vehicles(std::vector<std::string> files) {
    // Appends after the caller's three shared files, so both orders end in the same vehicle list
    // and differ only in their first three entries.
    files.insert(files.end(), team_vehicle_files().begin(), team_vehicle_files().end());
    return files;
}

} // namespace

std::string_view file_name_of(std::string_view path) {
    // Either separator counts: "season00\\tracks\\terradry.aiw" gives "terradry.aiw", and a path
    // with neither is returned whole.
    const auto last = path.find_last_of("\\/");
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

const std::vector<std::string>& watched_files_record_order() {
    static const std::vector<std::string> files =
        three_then_vehicles({vehicles + "default.vhs", tracks + "terradry.aiw", tracks + "terrawet.aiw"});
    return files;
}

const std::vector<std::string>& watched_files_compare_order() {
    static const std::vector<std::string> files =
        three_then_vehicles({tracks + "terradry.aiw", tracks + "terrawet.aiw", vehicles + "default.vhs"});
    return files;
}

std::optional<std::int64_t> modified_seconds(const std::filesystem::path& path) {
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    const auto system = std::chrono::file_clock::to_sys(stamp);
    // Floored, not rounded, so a time 0.9 s into a second gives that second and two stamps within
    // the same second compare equal.
    return std::chrono::floor<std::chrono::seconds>(system).time_since_epoch().count();
}

int Timestamping::slot_of(std::string_view path) {
    // Lower case makes paths that differ only in letter case share one slot.
    const std::string lower = to_lower_ansi(path);
    for (int s = 1; s <= stamp_count; ++s)
        if (stamp_path[static_cast<std::size_t>(s)] == lower) return s;
    // With 25 watched files, a third distinct game folder finds all 50 slots taken; every stamp is
    // then dropped, so files recorded before read as changed afterwards.
    if (stamp_count == max_stamps) {
        for (int s = 1; s <= max_stamps; ++s) {
            stamp_path[static_cast<std::size_t>(s)].clear();
            stamp_time[static_cast<std::size_t>(s)].reset();
            stamp_sum[static_cast<std::size_t>(s)].reset();
        }
        stamp_count = 0;
    }
    ++stamp_count;
    stamp_path[static_cast<std::size_t>(stamp_count)] = lower;
    return stamp_count;
}

Timestamping::Current Timestamping::take(std::string_view path) const {
    Current now;
    const auto file = resolver_.resolve(path);
    if (!file) return now;
    now.sum = content_sum(*file);
    // The time is read only for a file whose sum was taken, so an unreadable file leaves both
    // values empty.
    if (now.sum) now.time = modified_seconds(*file);
    return now;
}

void Timestamping::record(std::string_view path) {
    const auto s = static_cast<std::size_t>(slot_of(path));
    const Current now = take(path);
    stamp_time[s] = now.time;
    stamp_sum[s] = now.sum;
}

bool Timestamping::has_changed(std::string_view path) {
    const auto s = static_cast<std::size_t>(slot_of(path));
    const Current now = take(path);
    // A path first seen here gets a fresh slot with empty stamps and so reports a change.
    if (!now.time || !now.sum || !stamp_time[s] || !stamp_sum[s]) return true;
    return *now.time != *stamp_time[s] || *now.sum != *stamp_sum[s];
}

void Timestamping::record_all(std::string_view f1_2000_dir) {
    for (const auto& file : watched_files_record_order())
        record(std::string(f1_2000_dir) + file);
}

std::string Timestamping::report_changes(std::string_view f1_2000_dir) {
    std::string list;
    for (const auto& file : watched_files_compare_order())
        if (has_changed(std::string(f1_2000_dir) + file)) {
            // Each name is followed by one space and the trim below drops the last one, giving
            // e.g. "FAILED: files changed - terradry.aiw g01gpxa.veh".
            list += file_name_of(file);
            list += ' ';
        }
    if (list.empty()) return "";
    return "FAILED: files changed - " + std::string(trim_blanks(list));
}

Timestamping& program_fingerprint() {
    static Timestamping fingerprint;
    return fingerprint;
}

} // namespace tarvex
