#pragma once
// Text files of the stand-in game installation: the 22 vehicle files of the 2000 season, the
// default vehicle setup "default.vhs", the two terrain files of "season00\tracks" and the player
// files under "Save". Contents are fixed (they never depend on a seed), so reference templates
// built from them stay valid for every installation made by these tools. Lines end in CR LF and
// text is Windows-1252, as the game writes it.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::tools {

// One car of the 2000 season as the game ships it.
struct SeasonCar {
    int number;                 // race number, 1..23 (13 is not used)
    std::string_view team;      // display name, "McLaren"
    std::string_view folder;    // lower-case folder under season00\vehicles, "mclaren"
    std::string_view file;      // lower-case vehicle file name, "g01gpxa.veh"
    std::string_view driver;    // the car's own driver (Windows-1252)
    std::string_view chassis;   // "MP4/15"
    std::string_view engine;    // "Mercedes FO110J"
};

// The 22 cars in the order the installation fingerprint lists their vehicle files.
const std::array<SeasonCar, 22>& season_cars();

// "season00\vehicles\<folder>\<file>" with "\" separators, as replays name it.
std::string vehicle_game_path(const SeasonCar& car);

// Contents of the vehicle file of a car: sections [GENERAL], [CHASSIS], [AERODYNAMICS], [ENGINE]
// (the torque curve repeats its key, at most 40 times), [GEARBOX], [SUSPENSION], [BRAKES],
// [TYRES] and [AI]; no other key repeats and no section appears twice.
std::string vehicle_file_content(const SeasonCar& car);

// "season00\vehicles\default.vhs": the default setup every car starts from.
std::string default_vhs_content();

// "season00\tracks\terradry.aiw" and "terrawet.aiw": grip and feedback of every terrain type.
std::string terrain_file_content(bool wet);

// A player's setup file "Save\<driver>\<driver>.PLR".
struct PlayerSetup {
    std::string driver;       // also the folder and file name
    bool player_car_equal = false;
    // [DRIVINGAIDS] values as the game writes them; ShiftMode 1 is manual shifting.
    int anti_lock = 0, throttle = 0, steering = 0, braking = 0, opposite_lock = 0, training_wheels = 0;
    int shift_mode = 1, spin_recovery = 0, invulnerable = 0, auto_pit = 0;
    bool race_wet = false, race_rain = false;
};
std::string player_file_content(const PlayerSetup& setup);

// The players of the stand-in installation: a clean setup, one with aids on, one in the wet and
// one racing with equal cars. Their names appear as drivers (with a "*") in the replays.
const std::vector<PlayerSetup>& standin_players();

} // namespace tarvex::tools
