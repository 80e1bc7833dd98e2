#include "game_files.h"
#include "c_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <numbers>

namespace tarvex::tools {

namespace {

// Text built line by line with the game's CR LF line ends.
class Lines {
public:
    // Returns the same object so that calls can be chained.
    Lines& line(std::string_view text) {
        text_.append(text);
        text_.append("\r\n");
        return *this;
    }
    // printf-style line.
    Lines& f(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        // vsnprintf cuts formatted output to 511 characters, because the buffer also holds the
        // terminating null. Longer lines lose their tail without any error.
        char buffer[512];
        const CNumbers c_numbers;
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        return line(buffer);
    }
    // Returns a copy of the text built so far.
    std::string str() const { return text_; }

private:
    std::string text_;
};

// Team data the vehicle files derive their numbers from (fixed, one row per team).
struct TeamSpec {
    // Matched against SeasonCar::folder by team_spec.
    std::string_view folder;
    double power_hp;    // peak engine power
    double peak_rpm;    // rpm of peak power
    double max_rpm;     // rev limit
    double drag;        // body drag coefficient
    double downforce;   // rear wing downforce coefficient
    double mass;        // kg with driver, no fuel
};

// One row per folder used in season_cars. Every mass is 600, so car masses differ only by the
// second-car offset.
constexpr std::array<TeamSpec, 11> team_specs = {{
    {"arrows", 770, 15800, 16800, 0.78, 2.95, 600},
    {"bar", 790, 16400, 17200, 0.80, 3.05, 600},
    {"benetton", 765, 15700, 16700, 0.81, 3.00, 600},
    {"ferrari", 815, 17300, 17900, 0.79, 3.15, 600},
    {"jaguar", 785, 16600, 17400, 0.82, 3.02, 600},
    {"jordan", 795, 16800, 17500, 0.80, 3.08, 600},
    {"mclaren", 820, 17000, 17800, 0.77, 3.12, 600},
    {"minardi", 720, 14800, 15900, 0.84, 2.90, 600},
    {"prost", 760, 16000, 17000, 0.83, 2.96, 600},
    {"sauber", 765, 15700, 16700, 0.81, 3.01, 600},
    {"williams", 805, 17200, 17900, 0.78, 3.10, 600},
}};

// Searches by folder from the top of the table. A folder missing from the table gets the first row
// instead of an error.
const TeamSpec& team_spec(std::string_view folder) {
    for (const auto& spec : team_specs)
        if (spec.folder == folder) return spec;
    return team_specs[0];
}

// The engine's torque curve in newton metres at an engine speed, shaped so that power peaks at
// peak_rpm and falls towards the rev limit.
double torque_at(const TeamSpec& spec, double rpm) {
    // Peak torque is peak power divided by the angular speed at peak_rpm, times 1.08. For example,
    // 815 hp is 607745.5 W and 17300 rpm is about 1811.6 rad/s, which gives about 335.5 Nm and
    // then about 362.3 Nm.
    const double peak_power_w = spec.power_hp * 745.7;
    const double peak_torque = peak_power_w / (spec.peak_rpm * 2 * std::numbers::pi / 60) * 1.08;
    const double x = rpm / spec.peak_rpm;
    // A parabola in x = rpm/peak_rpm centred at 0.82, with a steeper drop added above peak and a
    // linear ramp below 4000 rpm. At x = 1.1 the shape is 1 - 0.55*0.0784 - 1.6*0.01, about 0.941.
    double shape = 1.0 - 0.55 * (x - 0.82) * (x - 0.82);
    if (x > 1.0) shape -= 1.6 * (x - 1.0) * (x - 1.0);
    if (rpm < 4000) shape *= rpm / 4000.0;
    // The 0.05 floor keeps torque positive. At 0 rpm the ramp makes the shape 0, so the function
    // returns 5% of peak torque.
    return peak_torque * std::max(shape, 0.05);
}

} // namespace

// Built once, on the first call, and returned by reference. Cars are listed two per team, and each
// car's folder matches a team_specs row.
const std::array<SeasonCar, 22>& season_cars() {
    // Drivers are invented names that stand for no real person; some use Windows-1252 letters.
    static const std::array<SeasonCar, 22> cars = {{
        {18, "Arrows", "arrows", "g18gpxa.veh", "Aldo Quennby", "A21", "Supertec FB02"},
        {19, "Arrows", "arrows", "g19gpxa.veh", "Wietse Brankhof", "A21", "Supertec FB02"},
        {22, "BAR", "bar", "g22gpxa.veh", "Corentin Vaubois", "002", "Honda RA000E"},
        {23, "BAR", "bar", "g23gpxa.veh", "Davi Quintarelo", "002", "Honda RA000E"},
        {11, "Benetton", "benetton", "h11gpxa.veh", "Ottavio Scarpel", "B200", "Playlife FB02"},
        {12, "Benetton", "benetton", "h12gpxa.veh", "Aur\xE9lien Pascaud", "B200", "Playlife FB02"},
        {3, "Ferrari", "ferrari", "g03gpxa.veh", "Lorenz M\xF6llbeck", "F1-2000", "Ferrari 049"},
        {4, "Ferrari", "ferrari", "g04gpxa.veh", "Caio Brandalise", "F1-2000", "Ferrari 049"},
        {7, "Jaguar", "jaguar", "i07gpxa.veh", "Fergal Ashcombe", "R1", "Cosworth CR-2"},
        {8, "Jaguar", "jaguar", "i08gpxa.veh", "Rowan Pettifer", "R1", "Cosworth CR-2"},
        {5, "Jordan", "jordan", "j05gpxa.veh", "Henrik Quastwald", "EJ10", "Mugen-Honda MF301HE"},
        {6, "Jordan", "jordan", "j06gpxa.veh", "Emilio Vantorre", "EJ10", "Mugen-Honda MF301HE"},
        {1, "McLaren", "mclaren", "g01gpxa.veh", "Esko Tallqvist", "MP4/15", "Mercedes FO110J"},
        {2, "McLaren", "mclaren", "g02gpxa.veh", "Callum Wrayfield", "MP4/15", "Mercedes FO110J"},
        {20, "Minardi", "minardi", "h20gpxa.veh", "Mart\xED Olzinelles", "M02", "Fondmetal RV10"},
        {21, "Minardi", "minardi", "h21gpxa.veh", "Ram\xF3n Estivariz", "M02", "Fondmetal RV10"},
        {14, "Prost", "prost", "g14gpxa.veh", "Thibaut Clermel", "AP03", "Peugeot A20"},
        {15, "Prost", "prost", "g15gpxa.veh", "Till Wendeborn", "AP03", "Peugeot A20"},
        {16, "Sauber", "sauber", "g16gpxa.veh", "Aarno Kivilahti", "C19", "Petronas SPE04A"},
        {17, "Sauber", "sauber", "g17gpxa.veh", "Renato Abrunhal", "C19", "Petronas SPE04A"},
        {9, "Williams", "williams", "h09gpxa.veh", "Konrad Eisgrund", "FW22", "BMW E41"},
        {10, "Williams", "williams", "h10gpxa.veh", "Ollie Fenwright", "FW22", "BMW E41"},
    }};
    return cars;
}

// Always joins with backslashes, whatever the host's separator.
std::string vehicle_game_path(const SeasonCar& car) {
    return "season00\\vehicles\\" + std::string(car.folder) + "\\" + std::string(car.file);
}

std::string vehicle_file_content(const SeasonCar& car) {
    const TeamSpec& spec = team_spec(car.folder);
    // The two cars of a team differ slightly (setup offsets of the team's test sessions).
    const double second = (car.number % 2 == 0) ? 1.0 : 0.0;
    // The file name up to its first '.', upper-cased for ASCII letters only, names the graphics
    // files. g03gpxa.veh gives G03GPXA.GEN, and a name without '.' is used whole.
    std::string base(car.file.substr(0, car.file.find('.')));
    for (char& ch : base) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);

    Lines out;
    // Views are printed with %.*s and an explicit length, because a string_view need not end in a
    // null.
    out.f("// F1 2000 vehicle: %s %.*s #%d", std::string(car.team).c_str(), static_cast<int>(car.chassis.size()),
          car.chassis.data(), car.number);
    out.line("// Values are read by the physics and the AI at session start.");
    out.line("");
    out.line("[GENERAL]");
    out.f("Number=%d", car.number);
    out.f("Team=%.*s", static_cast<int>(car.team.size()), car.team.data());
    out.f("Driver=%.*s", static_cast<int>(car.driver.size()), car.driver.data());
    out.f("Description=%.*s %.*s", static_cast<int>(car.team.size()), car.team.data(),
          static_cast<int>(car.chassis.size()), car.chassis.data());
    out.f("Engine=%.*s", static_cast<int>(car.engine.size()), car.engine.data());
    out.line("Classes=F1 2000");
    out.f("Graphics=%s.GEN", base.c_str());
    out.f("Cockpit=%s_COCKPIT.GEN", base.c_str());
    out.f("DefaultLivery=%s.DDS", base.c_str());
    // Race numbers 2k-1 and 2k share a group: cars 1 and 2 get Group1, and car 23 gets Group12.
    out.f("PitGroup=Group%d", (car.number + 1) / 2);
    out.line("");
    out.line("[CHASSIS]");
    out.f("Mass=%.1f", spec.mass + 1.5 * second);
    out.f("Inertia=(%.1f, %.1f, %.1f)", 610.0 + 4 * second, 690.0 + 3 * second, 138.0 + second);
    out.f("CGHeight=%.3f", 0.262 + 0.002 * second);
    out.f("WeightDistribution=%.3f", 0.462 + 0.003 * second);
    // number % 3 picks 130, 135 or 140.
    out.f("FuelCapacity=%.1f", 130.0 + (car.number % 3) * 5.0);
    out.line("FuelTankPos=(0.000, 0.280, -0.350)");
    out.line("");
    out.line("[AERODYNAMICS]");
    out.f("BodyDrag=%.3f", spec.drag);
    out.f("BodyLift=%.3f", -0.42 - 0.01 * second);
    out.line("FrontWingRange=(0.0, 1.0, 20)");
    out.f("FrontWingDownforce=%.3f", spec.downforce * 0.55);
    out.line("RearWingRange=(0.0, 1.0, 20)");
    out.f("RearWingDownforce=%.3f", spec.downforce);
    out.f("RearWingDrag=%.3f", spec.downforce * 0.21);
    out.line("RadiatorRange=(0.0, 1.0, 5)");
    out.f("RadiatorDrag=%.3f", 0.024 + 0.001 * second);
    out.line("");
    out.line("[ENGINE]");
    // Rows run every 1000 rpm from 0 to the last step not above max_rpm + 500. With max_rpm 17900
    // the last step is 18000, which makes 19 rows. The braking column falls from -20 at 0 rpm to
    // -65 at 18000.
    for (int rpm = 0; rpm <= static_cast<int>(spec.max_rpm) + 500; rpm += 1000) {
        const double torque = torque_at(spec, rpm);
        const double braking = -20.0 - rpm / 400.0;
        out.f("RPMTorque=(%5d, %6.1f, %6.1f)", rpm, braking, torque);
    }
    out.f("IdleRPM=%d", 4000);
    // 62% of peak rpm, truncated to whole hundreds: 17300 gives 10726, written as 10700.
    out.f("LaunchRPM=%d", static_cast<int>(spec.peak_rpm * 0.62 / 100) * 100);
    out.f("RevLimitRange=(%d, 250, 5)", static_cast<int>(spec.max_rpm - 1000));
    out.f("RevLimitSetting=%d", 4);
    out.f("EngineInertia=%.4f", 0.092 + 0.002 * (car.number % 4));
    out.f("FuelConsumption=%.5f", 0.00108 + 0.00002 * (car.number % 5));
    out.line("EngineBrakingMapRange=(0, 1, 8)");
    out.line("OptimumOilTemp=102.0");
    out.f("LifetimeEngineRPM=(%d, %d)", static_cast<int>(spec.max_rpm - 1500), 500);
    out.line("");
    out.line("[GEARBOX]");
    out.line("ForwardGears=7");
    const double ratios[7] = {2.615, 2.059, 1.714, 1.476, 1.300, 1.167, 1.059};
    // Second cars get every ratio multiplied by 1.004.
    for (int g = 0; g < 7; ++g) out.f("Gear%dRatio=%.3f", g + 1, ratios[g] * (1.0 + 0.004 * second));
    out.line("ReverseRatio=2.900");
    // A remainder of 0, 1 or 2 gives 3.642, 3.692 or 3.742.
    out.f("FinalDrive=%.3f", 3.692 + 0.05 * ((car.number % 3) - 1));
    out.line("UpshiftDelay=0.040");
    out.line("DownshiftDelay=0.060");
    out.line("SemiAutomatic=1");
    out.line("");
    out.line("[SUSPENSION]");
    // Springs, anti-sway bars, brakes and AI values vary with the race number modulo 3 to 7.
    out.f("FrontSpringRate=%d", 170000 + 2000 * (car.number % 5));
    out.f("RearSpringRate=%d", 190000 + 2000 * (car.number % 4));
    out.line("FrontRideHeight=0.030");
    out.line("RearRideHeight=0.055");
    out.f("FrontAntiSway=%d", 60000 + 1000 * (car.number % 6));
    out.f("RearAntiSway=%d", 40000 + 1000 * (car.number % 7));
    out.line("FrontCamber=-3.2");
    out.line("RearCamber=-1.6");
    out.line("FrontToeIn=0.05");
    out.line("RearToeIn=0.15");
    out.line("");
    out.line("[BRAKES]");
    out.line("BrakeDiscMaterial=Carbon");
    out.f("BrakeTorque=%d", 4500 + 50 * (car.number % 5));
    out.f("BrakeBias=%.3f", 0.560 + 0.005 * (car.number % 3));
    out.line("BrakeOptimumTemp=(550.0, 750.0)");
    out.line("BrakeDuctRange=(0, 1, 5)");
    out.line("");
    out.line("[TYRES]");
    out.line("Compound=Bridgestone Potenza");
    out.line("TyreSizeFront=(0.660, 0.305)");
    out.line("TyreSizeRear=(0.660, 0.380)");
    out.f("GripFront=%.3f", 1.620 + 0.002 * second);
    out.f("GripRear=%.3f", 1.650 + 0.002 * second);
    out.line("OptimumTemp=95.0");
    out.line("WearRate=0.0085");
    out.line("");
    out.line("[AI]");
    // Grows with engine power. 720 hp gives 0.976 for an odd-numbered car and 0.972 for an even
    // one.
    out.f("AIPerformance=%.3f", 0.94 + spec.power_hp / 20000.0 - 0.004 * second);
    out.f("AIAggression=%.2f", 0.50 + 0.05 * (car.number % 5));
    out.f("AIBrakingPoint=%.2f", 1.00 - 0.01 * (car.number % 3));
    out.line("AIPitStrategy=2");
    return out.str();
}

// Takes no input. Gear settings rise from 14 to 40 through the seven gears.
std::string default_vhs_content() {
    Lines out;
    out.line("// F1 2000 default vehicle setup");
    out.line("// Every car starts a session from these values until the player saves a setup.");
    out.line("");
    out.line("[SETUP]");
    out.line("Name=Default");
    out.line("Version=2");
    out.line("Season=2000");
    out.line("");
    out.line("[WINGS]");
    out.line("FrontWingSetting=9");
    out.line("RearWingSetting=11");
    out.line("");
    out.line("[ENGINE]");
    out.line("RevLimitSetting=4");
    out.line("EngineBrakingMap=3");
    out.line("RadiatorSetting=2");
    out.line("FuelSetting=95.0");
    out.line("");
    out.line("[GEARBOX]");
    const int gears[7] = {14, 19, 24, 28, 32, 36, 40};
    for (int g = 0; g < 7; ++g) out.f("Gear%dSetting=%d", g + 1, gears[g]);
    out.line("FinalDriveSetting=3");
    out.line("");
    out.line("[SUSPENSION]");
    out.line("FrontSpringSetting=10");
    out.line("RearSpringSetting=12");
    out.line("FrontAntiSwaySetting=8");
    out.line("RearAntiSwaySetting=6");
    out.line("FrontRideHeightSetting=5");
    out.line("RearRideHeightSetting=9");
    out.line("FrontCamberSetting=12");
    out.line("RearCamberSetting=8");
    out.line("");
    out.line("[BRAKES]");
    out.line("BrakeBiasSetting=56");
    out.line("BrakeDuctSetting=2");
    out.line("BrakePressureSetting=100");
    out.line("");
    out.line("[TYRES]");
    out.line("CompoundSetting=1");
    out.line("FrontPressureSetting=130");
    out.line("RearPressureSetting=125");
    return out.str();
}

// Both files list the same surfaces in the same order, with the same rolling and bump values. Only
// grip, temperatures, spray and dust depend on wet.
std::string terrain_file_content(bool wet) {
    // Grip factor, rolling resistance and bumpiness of each surface, dry and wet.
    struct Surface {
        const char* section;
        const char* sound;
        double grip_dry, grip_wet, rolling, bump;
        int dust;
    };
    constexpr Surface surfaces[] = {
        {"[ROAD]", "road", 1.000, 0.780, 0.0120, 0.002, 0},
        {"[RUMBLESTRIP]", "rumble", 0.920, 0.610, 0.0150, 0.012, 0},
        {"[PITLANE]", "road", 0.950, 0.740, 0.0120, 0.002, 0},
        {"[GRASS]", "grass", 0.550, 0.380, 0.0600, 0.030, 1},
        {"[GRAVEL]", "gravel", 0.450, 0.400, 0.2500, 0.050, 2},
        {"[SAND]", "sand", 0.400, 0.350, 0.3000, 0.040, 2},
        {"[CONCRETE]", "road", 0.900, 0.650, 0.0130, 0.004, 0},
        {"[WALL]", "wall", 0.300, 0.250, 0.0500, 0.000, 0},
    };
    Lines out;
    out.f("// F1 2000 terrain: %s", wet ? "wet" : "dry");
    out.line("");
    out.line("[TERRAIN]");
    out.f("Condition=%s", wet ? "Wet" : "Dry");
    out.f("AmbientTemp=%.1f", wet ? 14.0 : 24.0);
    out.f("TrackTemp=%.1f", wet ? 16.0 : 32.0);
    out.f("SprayAmount=%.2f", wet ? 0.85 : 0.0);
    out.line("");
    for (const Surface& s : surfaces) {
        out.line(s.section);
        out.f("Sound=%s", s.sound);
        out.f("GripFactor=%.3f", wet ? s.grip_wet : s.grip_dry);
        out.f("RollingResistance=%.4f", s.rolling);
        out.f("BumpAmplitude=%.3f", s.bump);
        // Wavelength grows with bump amplitude: gravel's 0.050 gives 3.50 and road's 0.002 gives
        // 1.58.
        out.f("BumpWavelength=%.2f", 1.5 + s.bump * 40);
        // Wet files carry no dust. Spray is set only in the wet, on surfaces whose dust type is 0:
        // road, rumble strip, pit lane, concrete and wall.
        out.f("DustType=%d", wet ? 0 : s.dust);
        out.f("Spray=%d", wet && s.dust == 0 ? 1 : 0);
        out.line("");
    }
    return out.str();
}

std::string player_file_content(const PlayerSetup& p) {
    Lines out;
    out.line("[PLAYER]");
    out.f("Name=%s", p.driver.c_str());
    // The nickname is the driver name up to its first space. With no space, find returns npos and
    // the whole name is used.
    out.f("Nick=%s", p.driver.substr(0, p.driver.find(' ')).c_str());
    out.line("Nationality=0");
    out.line("");
    out.line("[GAMEOPTIONS]");
    out.line("Season=2000");
    out.line("Difficulty=3");
    out.line("AIStrength=95");
    out.line("RaceLength=100");
    out.line("Flags=1");
    out.line("DamageLevel=2");
    out.line("FuelUsage=1");
    out.line("TyreWear=1");
    out.line("Mechanicalfailures=0");
    out.f("PlayerCarEqual=%d", p.player_car_equal ? 1 : 0);
    out.line("UnitsSpeed=1");
    out.line("ReplayRecord=1");
    out.line("");
    out.line("[DRIVINGAIDS]");
    // Aid values are written exactly as given, with no range check.
    out.f("AntiLock=%d", p.anti_lock);
    out.f("Throttle=%d", p.throttle);
    out.f("Steering=%d", p.steering);
    out.f("Braking=%d", p.braking);
    out.f("OppositeLock=%d", p.opposite_lock);
    out.f("TrainingWheels=%d", p.training_wheels);
    out.f("ShiftMode=%d", p.shift_mode);
    out.f("SpinRecovery=%d", p.spin_recovery);
    out.f("Invulnerable=%d", p.invulnerable);
    out.f("AutoPit=%d", p.auto_pit);
    out.line("");
    out.line("[RACECONDITIONS]");
    out.line("QR_Session=3");
    out.line("QR_Laps=100");
    out.f("QR_RaceWet=%d", p.race_wet ? 1 : 0);
    out.f("QR_RaceRain=%d", p.race_rain ? 1 : 0);
    out.line("QR_Opponents=21");
    out.line("QR_StartPos=0");
    out.line("");
    out.line("[CONTROLS]");
    out.line("Device=1");
    out.line("SteeringSensitivity=65");
    out.line("SteeringDeadzone=2");
    out.line("ForceFeedback=1");
    out.line("");
    out.line("[GRAPHICS]");
    out.line("Resolution=1024x768");
    out.line("Mirrors=1");
    out.line("Shadows=2");
    return out.str();
}

// Built once, on the first call. Each entry starts from PlayerSetup's defaults and changes only
// the fields set here, so only the aids player has shift_mode 0 and the others keep 1.
const std::vector<PlayerSetup>& standin_players() {
    static const std::vector<PlayerSetup> players = [] {
        std::vector<PlayerSetup> list;
        PlayerSetup clean;
        clean.driver = "Tom Penhallow";
        list.push_back(clean);

        PlayerSetup aids;
        aids.driver = "Ana Ribeiro";
        aids.anti_lock = 1;
        aids.throttle = 1;
        aids.braking = 1;
        aids.shift_mode = 0;
        aids.spin_recovery = 1;
        list.push_back(aids);

        PlayerSetup wet;
        wet.driver = "Pete Walsh";
        wet.race_wet = true;
        wet.race_rain = true;
        list.push_back(wet);

        PlayerSetup equal;
        equal.driver = "Lena Vogt";
        equal.player_car_equal = true;
        list.push_back(equal);
        return list;
    }();
    return players;
}

} // namespace tarvex::tools
