/*
 * Builds a throwaway game installation in a temporary folder. It creates the game folder with its
 * Replay subfolder, a templates folder and a work folder. Each watched data file is written under
 * a disk name whose letter case differs from the game's path. Each file also gets an encoded
 * template whose whole-file sum goes into accepted_sums. disk maps backslash-separated game paths
 * to those names, write and read go through disk, and watcher_setup hands the folders and sums to
 * a WatcherSetup.
 */
#include "game_fixture.h"

#include "hotlap_client/encoding.h"
#include "hotlap_client/timestamping.h"
#include "platform/file_io.h"
#include "template_encoder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace tarvex::testing_support {

namespace {

// Disk names differ in letter case from the game's paths: folders capitalised, files upper case.
std::string disk_component(std::string part, bool last) {
    // The last component is upper-cased whole, earlier ones only in their first letter:
    // "season00\vehicles\mclaren\g01gpxa.veh" becomes Season00/Vehicles/Mclaren/G01GPXA.VEH.
    for (char& c : part)
        c = last ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    // An empty component, such as one produced by doubled backslashes, is left empty.
    if (!last && !part.empty())
        part[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(part[0])));
    return part;
}

} // namespace

GameFixture::GameFixture() {
    root = temp.path();
    game = root / "F1 2000";
    templates = root / "templates";
    work = root / "work";
    fs::create_directories(game / "Replay");
    fs::create_directories(templates);
    fs::create_directories(work);
    // Holds the folder the way the settings do, ending in a separator.
    f1_2000_dir = game.string() + "/";

    // default.vhs gets its own text both in the game and as a template, and the loop skips that
    // name so it is not overwritten with vehicle text.
    write_template("default.vhs", default_vhs_text());
    write("season00\\vehicles\\default.vhs", default_vhs_text());
    // Each file is written into the game and encoded as a template from the same text, so the
    // installation matches its templates.
    for (const auto& relative : watched_files_record_order()) {
        const std::string name = std::string(file_name_of(relative));
        if (name == "default.vhs") continue;
        // .aiw files get track text and every other file gets vehicle text.
        const std::string text = name.ends_with(".aiw") ? track_text(name) : vehicle_text(name);
        write(relative, text);
        write_template(name, text);
    }
}

fs::path GameFixture::disk(const std::string& relative) const {
    fs::path out = game;
    std::stringstream parts(relative);
    std::vector<std::string> components;
    // Splits on backslash only; a forward slash stays inside a component.
    for (std::string part; std::getline(parts, part, '\\');)
        components.push_back(part);
    for (std::size_t i = 0; i < components.size(); ++i)
        out /= disk_component(components[i], i + 1 == components.size());
    return out;
}

void GameFixture::write(const std::string& relative, const std::string& content) const {
    const fs::path path = disk(relative);
    fs::create_directories(path.parent_path());
    // Binary mode writes the CR LF line ends exactly as given.
    std::ofstream(path, std::ios::binary) << content;
}

std::string GameFixture::read(const std::string& relative) const {
    const FileBytes file = read_whole_file(disk(relative));
    return std::string(file.bytes.begin(), file.bytes.end());
}

std::string GameFixture::vehicle_text(const std::string& name) {
    return "// vehicle " + name +
           "\r\n"
           "[GENERAL]\r\n"
           "Description=Car " +
           name +
           "\r\n"
           "[ENGINE]\r\n"
           "RevLimit=18000\r\n"
           "TorqueCurve=100\r\n"
           "TorqueCurve=200\r\n"
           "TorqueCurve=300\r\n"
           "[GEARS]\r\n"
           "Gear1=2.90\r\n"
           "Gear2=2.10\r\n";
}

std::string GameFixture::default_vhs_text() {
    return "[DEFAULTS]\r\nFuel=50\r\nTyres=Hard\r\n[PHYSICS]\r\nGrip=1.00\r\n";
}

std::string GameFixture::track_text(const std::string& name) {
    std::string text = "// ai line " + name + "\r\n";
    for (int i = 0; i < 20; ++i)
        text += "wp_pos=(" + std::to_string(i * 10) + ".5,0.0," + std::to_string(i * 3) + ".25)\r\n";
    return text;
}

std::string GameFixture::player_text(const std::map<std::string, std::string>& changes) {
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections = {
        {"[GAMEOPTIONS]", {{"PlayerCarEqual", "0"}, {"Difficulty", "2"}}},
        {"[DRIVINGAIDS]",
         {{"AntiLock", "0"},
          {"Throttle", "0"},
          {"Steering", "0"},
          {"Braking", "0"},
          {"OppositeLock", "0"},
          {"TrainingWheels", "0"},
          {"ShiftMode", "1"},
          {"SpinRecovery", "0"},
          {"Invulnerable", "0"},
          {"AutoPit", "0"}}},
        {"[RACECONDITIONS]", {{"QR_RaceWet", "0"}, {"QR_RaceRain", "0"}}},
    };
    std::string text = "// player file\r\n";
    for (const auto& [section, keys] : sections) {
        text += section + "\r\n";
        for (const auto& [key, value] : keys) {
            // Only keys listed in sections are written. A change whose value is "<missing>" drops
            // that key's line, and a change for any other key has no effect.
            const auto change = changes.find(key);
            if (change == changes.end())
                text += key + "=" + value + "\r\n";
            else if (change->second != "<missing>")
                text += key + "=" + change->second + "\r\n";
        }
    }
    return text;
}

void GameFixture::write_player(const std::string& driver, const std::string& content) const {
    // Player files live at Save\<driver>\<driver>.PLR, which disk turns into its letter case on
    // disk.
    write("Save\\" + driver + "\\" + driver + ".PLR", content);
}

WatcherSetup GameFixture::watcher_setup(ProgramFlags& flags, IniSettings& settings,
                                        Timestamping& stamps) const {
    WatcherSetup setup;
    setup.flags = &flags;
    setup.settings = &settings;
    setup.templates_dir = templates;
    setup.work_dir = work;
    setup.fingerprint = &stamps;
    setup.accepted_sums = accepted_sums;
    return setup;
}

void GameFixture::write_template(const std::string& file_name, const std::string& text) {
    const tools::EncodedTemplate encoded = tools::encode_template(file_name, text);
    // Throws, so that a fixture never exists without one of its templates.
    if (!encoded.ok()) throw std::runtime_error("cannot encode " + file_name + ": " + encoded.error);
    std::ofstream(templates / (file_name + ".enc"), std::ios::binary) << encoded.bytes;
    // The sum is taken over exactly the encoded bytes written to the .enc file, so the decoder's
    // whole-file check accepts this template.
    accepted_sums.push_back(whole_file_sum_of(
        std::span(reinterpret_cast<const std::uint8_t*>(encoded.bytes.data()), encoded.bytes.size())));
}

} // namespace tarvex::testing_support
