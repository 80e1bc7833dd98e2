#pragma once
// Paths of the game's world ("c:\games\f1-2000\replay\x.vcr", "season00\tracks\monz.aiw") use "\"
// and Windows case rules. GamePathResolver maps them onto the real, case-sensitive file system:
// "\" and "/" both separate, each component matches without regard to case (an exact match wins),
// and a leading drive letter is looked up under the Wine prefix's dosdevices folder.
// Paths the user gives (dialogs, command line, settings, the game folder) are native: their names
// are UTF-8 and used as they are. Only paths read from the game's own files are Windows-1252.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex {

// $WINEPREFIX when set, else ~/.wine.
std::filesystem::path default_wine_prefix();

class GamePathResolver {
public:
    explicit GamePathResolver(std::filesystem::path wine_prefix = default_wine_prefix());

    // Any trusted path (one the user chose or the settings hold): absolute ("/..."), drive-letter
    // ("c:\...") or relative to the current folder. Gives the existing file or folder it names.
    // Its names are native (UTF-8, used as they are); the game's code page plays no part.
    std::optional<std::filesystem::path> resolve(std::string_view game_path) const;

    // Like resolve, but the last component need not exist yet: for files about to be written.
    // The folder must exist; an existing entry of any letter case is reused.
    std::optional<std::filesystem::path> resolve_for_create(std::string_view game_path) const;

    // An untrusted relative path taken from a replay or hotlap file, below the game folder.
    // Gives nothing when it would leave the game folder (by "..", an absolute path, a drive letter
    // or a symbolic link) or when it names anything but a regular file.
    std::optional<std::filesystem::path> resolve_inside(std::string_view game_dir,
                                                        std::string_view relative) const;

    // A trusted native folder (the game folder) joined with a game-world relative path whose names
    // are Windows-1252 ("replay\\", "f1_2000.exe"). Unlike resolve_inside, not confined.
    std::optional<std::filesystem::path> resolve_in(std::string_view native_dir,
                                                    std::string_view relative) const;

    // The path to show a user for native_dir joined with relative: the file found, or else the
    // joined path with "/" separators and UTF-8 names.
    std::string shown_path(std::string_view native_dir, std::string_view relative) const;

    // The untrusted joined form the game's code builds: game_dir followed directly by relative.
    // Accepts only results inside game_dir, as resolve_inside.
    std::optional<std::filesystem::path> resolve_joined_inside(std::string_view game_dir,
                                                               std::string_view joined) const;

    const std::filesystem::path& wine_prefix() const { return wine_prefix_; }

private:
    std::filesystem::path wine_prefix_;
};

// Finds an entry of folder whose name equals name without regard to case; an exact match wins.
std::optional<std::filesystem::path> find_entry_ignoring_case(const std::filesystem::path& folder,
                                                              std::string_view name);

} // namespace tarvex
