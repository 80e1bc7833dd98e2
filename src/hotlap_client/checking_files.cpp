/*
 * Builds one verdict line per car from the game's files. read_value pulls key values out of
 * sectioned key=value text. compare_with_template decodes a template and compares it value by
 * value with a game file, while compare_sums_with_template compares whole-file sums.
 * PlayerSetupValidation::validate reads the player file and picks the vehicle file. It then
 * collects the aids and weather flags, checks the vehicle file, then the second vehicle file, then
 * two track files, and appends change reports and the version. All decoding goes into one
 * PrivateFolder that lives only for that call.
 */
#include "hotlap_client/checking_files.h"

#include "hotlap_client/driving_aids.h"
#include "hotlap_client/encoding.h"
#include "hotlap_client/player_snapshot.h"
#include "hotlap_client/timestamping.h"
#include "platform/ansi_text.h"
#include "platform/file_io.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace tarvex {

namespace {

// The fixed game files are named from fragments, so their names do not stand in the program as
// plain text for anyone looking for what to swap.
std::string season_folder() {
    return std::string("sea") + "son" + "0" + "0\\";
}
std::string vehicles_folder() {
    return season_folder() + "veh" + "icles\\";
}
std::string tracks_folder() {
    return season_folder() + "tra" + "cks\\";
}
// The car every player drives under PlayerCarEqual.
std::string equal_car_file() {
    return vehicles_folder() + "fer" + "rari\\" + "g0" + "3gp" + "xa" + ".veh";
}
// The second vehicle file checked once the car's own file is in order.
std::string second_vehicle_file() {
    return vehicles_folder() + "def" + "ault" + ".v" + "hs";
}
std::string dry_track_file() {
    return tracks_folder() + "ter" + "ra" + "dry" + ".a" + "iw";
}
std::string wet_track_file() {
    return tracks_folder() + "ter" + "ra" + "wet" + ".a" + "iw";
}

// The view points into file.bytes, so it is valid only while that FileBytes lives.
std::string_view as_text(const FileBytes& file) {
    return {reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()};
}

// An empty section matches every line. That is how section "" makes read_value start searching at
// the second line.
bool contains_ignoring_case(std::string_view lower_line, const std::string& lower_section) {
    return lower_section.empty() || lower_line.find(lower_section) != std::string_view::npos;
}

// A folder only this user can read, made for one validation and removed with everything in it
// however the validation ends.
class PrivateFolder {
public:
    // mkdtemp replaces the X's in place and creates the folder with owner-only access. On failure
    // path_ stays empty and error_ keeps the errno text.
    explicit PrivateFolder(const fs::path& parent) {
        std::string name = (parent / ".tarvex-templates-XXXXXX").string();
        if (::mkdtemp(name.data()))
            path_ = name;
        else
            error_ = "cannot create a folder in " + parent.string() + ": " + std::strerror(errno);
    }
    // The error_code overload keeps the destructor from throwing. Anything decoded into the folder
    // is removed with it.
    ~PrivateFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // Copying is deleted so that no two objects ever remove the same folder.
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    // Empty when the folder could not be made; the decoding then fails and says so.
    const fs::path& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    fs::path path_;
    std::string error_;
};

} // namespace

// Works as a three-state scan: before the section line, inside it until the next line starting
// with '[', and after it. Section matching is a lower-case substring test, while keys are compared
// lower-cased and trimmed. Every match of the key is counted, but only the occurrence-th sets the
// result, so the value keeps its original blanks and case.
std::string read_value(std::string_view text, std::string_view section, std::string_view key,
                       int occurrence) {
    const std::string lower_key = to_lower_ansi(key);
    const std::string lower_section = to_lower_ansi(section);
    enum class Where { before, inside, after } where = Where::before;
    std::string result;
    int count = 0;
    for (std::string_view line : split_lines(text)) {
        const std::string lower_line = to_lower_ansi(line);
        switch (where) {
        case Where::before:
            if (contains_ignoring_case(lower_line, lower_section)) where = Where::inside;
            break;
        case Where::inside: {
            const auto e = line.find('=');
            const std::string_view key_part =
                e == std::string_view::npos ? std::string_view() : line.substr(0, e);
            if (trim_blanks(to_lower_ansi(key_part)) == lower_key) {
                ++count;
                if (count == occurrence) result = std::string(line.substr(e + 1));
            }
            if (lower_line.starts_with('[')) {
                where = Where::after;
                // The section line that ends it may be the same section again.
                if (contains_ignoring_case(lower_line, lower_section)) result = section_repeated_marker;
            }
            break;
        }
        case Where::after:
            if (contains_ignoring_case(lower_line, lower_section)) result = section_repeated_marker;
            break;
        }
    }
    // The limit is 40 only for "[ENGINE]" and 1 elsewhere. A key seen more often replaces any
    // result, including the section marker. Example: a key appearing twice in "[GAMEOPTIONS]"
    // gives key_repeated_marker even for occurrence 1.
    if (count > (section == "[ENGINE]" ? 40 : 1)) result = key_repeated_marker;
    return result;
}

// When no entry matches the name, the expected path is still returned. The later existence check
// then reports "Template missing".
TemplateFiles template_files(const fs::path& templates_dir, const fs::path& work_dir,
                             std::string_view game_file_name, std::span<const std::int64_t> accepted_sums) {
    TemplateFiles files;
    files.accepted_sums = accepted_sums;
    files.name = to_lower_ansi(game_file_name);
    const std::string encoded_name = files.name + ".enc";
    files.encoded =
        find_entry_ignoring_case(templates_dir, encoded_name).value_or(templates_dir / encoded_name);
    files.plain = work_dir / files.name;
    return files;
}

std::string compare_with_template(const std::optional<fs::path>& game_file, const TemplateFiles& files) {
    if (!game_file) return "VEH: FAILED [Vehicle file not found]";
    return compare_with_template(read_whole_file(*game_file), files);
}

// The checks run in order: the game file is read, the template exists, then decoding is possible.
// symlink_status counts a dangling link as present, so it reaches the "not readable" verdict. The
// decoded copy is read and deleted before its result is examined, so no plain template is left
// behind on any path.
std::string compare_with_template(const FileBytes& game, const TemplateFiles& files) {
    if (!game.ok()) return "VEH: FAILED [Vehicle file not readable]";
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(files.encoded, ec))) return "VEH: FAILED [Template missing]";
    if (!fs::is_regular_file(files.encoded, ec))
        return "VEH: FAILED [Template not readable: " + files.encoded.filename().string() + "]";
    // Never decoded into the current folder: without a folder to decode into there is no comparison.
    if (!files.plain.has_parent_path()) return "VEH: FAILED [Template not decoded]";

    const TemplateDecoding decoding =
        decode_template(files.encoded, files.plain, files.name, files.accepted_sums);
    const FileBytes plain = read_whole_file(files.plain);
    fs::remove(files.plain, ec);
    if (decoding.failure || !plain.ok()) return "VEH: FAILED [Template not decoded]";

    std::string failures;
    std::string section;
    std::string last_failed_section;
    std::string previous_key;
    int n = 0;
    // Section lines set the current section. Each key=value line is compared with the game file's
    // value for that section, key and occurrence. n counts consecutive lines of the same key, so
    // three "RPM" lines in a row compare with occurrences 1, 2 and 3. A key that returns after
    // another key starts again at 1.
    for (std::string_view raw : split_lines(as_text(plain))) {
        const std::string_view line = trim_blanks(raw);
        if (line.starts_with('[')) {
            section = std::string(line);
            continue;
        }
        const auto e = line.find('=');
        if (e == std::string_view::npos) continue;
        const std::string key(trim_blanks(line.substr(0, e)));
        const std::string_view expected = trim_blanks(line.substr(e + 1));
        n = key == previous_key ? n + 1 : 1;
        previous_key = key;
        const std::string actual(trim_blanks(read_value(as_text(game), section, key, n)));
        if (actual != expected) {
            // One entry per run of failing values in a section.
            if (section != last_failed_section) failures += "FAILED:" + section + "  ";
            last_failed_section = section;
        }
    }
    // A template that is not intact replaces every section failure with one verdict.
    if (!decoding.intact) failures = "FAILED [Template corrupted]";
    return failures.empty() ? "VEH: ok" : "VEH: " + failures;
}

// Any missing piece gives the failure text. An empty result means the sums match, which lets the
// caller join two results with a blank.
std::string compare_sums_with_template(const std::optional<fs::path>& game_file, const TemplateFiles& files) {
    const std::string failed = "FAILED (" + files.name + ")";
    const std::optional<std::uint64_t> s1 = game_file ? content_sum(*game_file) : std::nullopt;
    std::error_code ec;
    if (!s1 || !fs::is_regular_file(files.encoded, ec) || !files.plain.has_parent_path()) return failed;
    const TemplateDecoding decoding =
        decode_template(files.encoded, files.plain, files.name, files.accepted_sums);
    const std::optional<std::uint64_t> s2 = decoding.failure ? std::nullopt : content_sum(files.plain);
    fs::remove(files.plain, ec);
    if (!decoding.intact || !s2 || *s1 != *s2) return failed;
    return "";
}

// Example: major 1 and minor 4 give " (v1.4)".
std::string version_suffix() {
    return " (v" + std::to_string(TARVEX_VERSION_MAJOR) + "." + std::to_string(TARVEX_VERSION_MINOR) + ")";
}

std::string PlayerSetupValidation::validate_car(const ProgramState& state, int slot) {
    // An out-of-range slot is answered before any race array is indexed.
    if (slot < 1 || slot > max_cars) return "Not Checked";
    return validate(state.flags.f1_2000_dir, state.race.car_name[static_cast<std::size_t>(slot)],
                    state.race.car_vehicle_file[static_cast<std::size_t>(slot)]);
}

void PlayerSetupValidation::note(const std::string& line) const {
    if (setup_.note) setup_.note(line);
}

void PlayerSetupValidation::note_if_not_a_file(std::string_view f1_2000_dir,
                                               std::string_view relative) const {
    // The checks take regular files only; a named pipe or device in a game file's place is named.
    const auto entry = setup_.resolver.resolve(std::string(f1_2000_dir) + std::string(relative));
    std::error_code ec;
    if (entry && fs::exists(fs::symlink_status(*entry, ec)) && !fs::is_regular_file(*entry, ec))
        note("cannot read " + entry->string() + ": it is not a regular file");
}

std::string PlayerSetupValidation::vehicle_verdict(std::string_view f1_2000_dir,
                                                   std::string_view vehicle_file,
                                                   const fs::path& decode_dir) {
    // The car's vehicle file is named by the replay: it must lie inside the game folder.
    const auto file = setup_.resolver.resolve_inside(f1_2000_dir, vehicle_file);
    if (!file) {
        note_if_not_a_file(f1_2000_dir, vehicle_file);
        return "VEH: FAILED [Vehicle file not found]";
    }
    const FileBytes bytes = read_whole_file(*file);
    // An unreadable file still goes on to compare_with_template. That call gives the "Vehicle file
    // not readable" verdict, while the note carries the reason.
    if (!bytes.ok()) note("cannot read " + file->string() + ": " + bytes.error);
    const TemplateFiles files =
        template_files(setup_.templates_dir, decode_dir, file_name_of(vehicle_file), setup_.accepted_sums);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(files.encoded, ec)) && !fs::is_regular_file(files.encoded, ec))
        note("cannot read " + files.encoded.string() + ": it is not a regular file");
    return compare_with_template(bytes, files); // the file as read above: read once
}

std::string PlayerSetupValidation::validate(std::string_view f1_2000_dir, std::string_view car_name,
                                            std::string_view car_vehicle_file) {
    // The name reads driver, " - ", "#", number, blank, team.
    const auto hash = car_name.find('#');
    // The driver name ends three characters before '#'. Example: "Ab - #7 X" has '#' at 5, so the
    // driver is "Ab". A '#' before position 3 is refused because hash - 3 would wrap around.
    if (hash == std::string_view::npos || hash < 3)
        return ".PLR file not found (no driver name in the car name)";
    const std::string driver(trim_blanks(car_name.substr(0, hash - 3)));

    // The driver name comes from the replay: the player file must lie inside the game folder.
    const std::string player_path = "Save\\" + driver + "\\" + driver + ".PLR";
    const auto player_file = setup_.resolver.resolve_inside(f1_2000_dir, player_path);
    if (!player_file) return ".PLR file not found";
    const FileBytes player_bytes = read_whole_file(*player_file);
    if (!player_bytes.ok()) {
        note("cannot read " + player_file->string() + ": " + player_bytes.error);
        return ".PLR file not readable";
    }
    const std::string_view player = as_text(player_bytes);

    std::string vehicle_file(car_vehicle_file);
    // The raw value is compared, so only an untrimmed "1" switches to the equal car file.
    if (read_value(player, "[GAMEOPTIONS]", "PlayerCarEqual", 1) == "1") vehicle_file = equal_car_file();
    if (setup_.log) setup_.log(setup_.resolver.shown_path(f1_2000_dir, vehicle_file));
    // One folder serves every decoding in this call. When it could not be made, its empty path
    // makes each comparison report a failed decoding.
    const PrivateFolder decode_dir(setup_.work_dir);
    if (decode_dir.path().empty()) note(decode_dir.error());

    std::string aids;
    for (const Aid& aid : driving_aids)
        if (read_value(player, "[DRIVINGAIDS]", aid.key, 1) != aid.off_value) aids += aid.label;
    // The final two characters of the joined labels are dropped. The wet and rain flags follow,
    // each ending in a comma.
    std::string help = aids.empty() ? "HELP: none" : "HELP:" + aids.substr(0, aids.size() - 2);
    if (read_value(player, "[RACECONDITIONS]", "QR_RaceWet", 1) == "1") help += "RaceWet,";
    if (read_value(player, "[RACECONDITIONS]", "QR_RaceRain", 1) == "1") help += "RaceRain,";

    std::string vehicle = vehicle_verdict(f1_2000_dir, vehicle_file, decode_dir.path());
    // Only a car whose own file is in order has the second file checked; its verdict then stands.
    if (vehicle == "VEH: ok")
        vehicle = vehicle_verdict(f1_2000_dir, second_vehicle_file(), decode_dir.path());

    const auto track_check = [&](const std::string& relative) {
        const auto file = setup_.resolver.resolve_inside(f1_2000_dir, relative);
        if (!file) note_if_not_a_file(f1_2000_dir, relative);
        return compare_sums_with_template(file, template_files(setup_.templates_dir, decode_dir.path(),
                                                               file_name_of(relative), setup_.accepted_sums));
    };
    // Each track check returns "" when in order, so t is exactly " " only when both pass. A
    // failing dry file alone gives "TRACK: FAILED (<name>) ".
    const std::string t = track_check(dry_track_file()) + " " + track_check(wet_track_file());
    const std::string track = t == " " ? "TRACK: ok" : "TRACK: " + t;

    // Reports that are present are joined with one blank, the fingerprint report first.
    std::string changes = setup_.fingerprint ? setup_.fingerprint->report_changes(f1_2000_dir) : "";
    if (setup_.players) {
        const std::string player_changes = setup_.players->report_changes(*player_file, player);
        if (!player_changes.empty()) changes += (changes.empty() ? "" : " ") + player_changes;
    }

    const std::string result = vehicle + ";  " + track + ";  " + help + " " + changes + version_suffix();
    // trim_blanks removes blanks only at the two ends of the line.
    return std::string(trim_blanks(result));
}

} // namespace tarvex
