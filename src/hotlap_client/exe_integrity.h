#pragma once
// The integrity check of the game's executable: its SHA-256 digest is stored in the settings when
// the game is located (or relocated), and the client starts the game only while the file still
// has that digest.

#include "platform/game_paths.h"
#include "platform/ini_settings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex {

inline constexpr std::string_view exe_digest_key = "f1_2000_exe_sha256";

// The executable f1_2000_dir followed by "f1_2000.exe", found without regard to letter case.
std::optional<std::filesystem::path> game_executable(const GamePathResolver& resolver,
                                                     std::string_view f1_2000_dir);

// Stores the executable's digest under "f1_2000_exe_sha256"; call after the game was located.
// Returns the reason when the executable cannot be read (nothing is stored then).
std::optional<std::string> record_exe_digest(IniSettings& settings, const GamePathResolver& resolver,
                                             std::string_view f1_2000_dir);

struct ExeCheck {
    bool passed = false;
    std::filesystem::path exe;
    std::string note;     // a line for the log: why it failed, or that the digest was recorded now
    bool changed = false; // the executable is readable but its digest is not the stored one
};

// Passes while the executable has the stored digest. Settings without a digest record it now.
ExeCheck check_exe_integrity(IniSettings& settings, const GamePathResolver& resolver,
                             std::string_view f1_2000_dir);

} // namespace tarvex
