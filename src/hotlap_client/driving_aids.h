#pragma once
// The driving aids a verdict reads from the player file's [DRIVINGAIDS] section: each with the
// value that means off (any other means on) and the words the verdict's HELP line uses for it.

namespace tarvex {

struct Aid {
    const char* key;
    const char* off_value;
    const char* label;
};

inline constexpr Aid driving_aids[] = {
    {"AntiLock", "0", "ABS, "},
    {"Throttle", "0", "Throttle, "},
    {"Steering", "0", "Steering, "},
    {"Braking", "0", "Braking, "},
    {"OppositeLock", "0", "OppositeLock help, "},
    {"TrainingWheels", "0", "Training Wheels, "},
    {"ShiftMode", "1", "AutoShifting, "},
    {"SpinRecovery", "0", "Spin recovery, "},
    {"Invulnerable", "0", "Invulnerable, "},
    {"AutoPit", "0", "AutoPit, "},
};

} // namespace tarvex
