#include "platform/game_paths.h"

#include "platform/ansi_text.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace tarvex {

namespace {

struct SplitPath {
    enum class Root { relative, absolute, drive } root = Root::relative;
    char drive = 0;
    std::vector<std::string> parts;
};

SplitPath split_game_path(std::string_view path) {
    SplitPath out;
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'))) {
        out.root = SplitPath::Root::drive;
        out.drive = ansi_to_lower(path[0]);
        path.remove_prefix(2);
    } else if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
        out.root = SplitPath::Root::absolute;
    }
    std::string part;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!part.empty()) out.parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) out.parts.push_back(std::move(part));
    return out;
}

// A UTF-8 name folded for matching without regard to case: ASCII, Latin-1 (as the game's code page
// folds it) and Cyrillic letters; anything else is compared as it is.
std::u32string folded(std::string_view utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t cp = b;
        std::size_t len = 1;
        if ((b >> 5) == 0x6)
            cp = b & 0x1F, len = 2;
        else if ((b >> 4) == 0xE)
            cp = b & 0x0F, len = 3;
        else if ((b >> 3) == 0x1E)
            cp = b & 0x07, len = 4;
        for (std::size_t k = 1; k < len && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += len;
        if (cp < 0x100)
            cp = static_cast<unsigned char>(ansi_to_lower(static_cast<char>(cp)));
        else if (cp >= 0x410 && cp <= 0x42F)
            cp += 0x20;
        else if (cp >= 0x400 && cp <= 0x40F)
            cp += 0x50;
        out += cp;
    }
    return out;
}

// Both names are native (UTF-8) names; bytes of names that are not UTF-8 are matched as the game's
// code page would.
bool names_equal_ignoring_case(std::string_view a, std::string_view b) {
    if (is_utf8(a) && is_utf8(b)) return folded(a) == folded(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ansi_to_lower(a[i]) != ansi_to_lower(b[i])) return false;
    return true;
}

// A component of a game-world path (Windows-1252, from inside the game's files) as a name on disk.
std::string disk_name(std::string_view game_name) {
    for (char c : game_name)
        if (static_cast<unsigned char>(c) >= 0x80) return ansi_to_utf8(game_name);
    return std::string(game_name);
}

// A component of a native path (dialog, command line, settings) is a name on disk as shown_text
// gives it: UTF-8 is used as it is. Settings written by earlier versions held Windows-1252 text,
// which is not UTF-8 when it has letters beyond ASCII: such a component is converted as a
// game-world name is.

bool is_inside(const fs::path& inner, const fs::path& outer) {
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue; // a trailing separator leaves an empty last element
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

// Walks the components below base. With allow_missing_last the last one may not exist yet.
// Names of native paths (trusted) keep their bytes; names of game-world paths are Windows-1252.
enum class Names { native, game_world };

std::optional<fs::path> walk(fs::path base, const std::vector<std::string>& parts, bool confine,
                             bool allow_missing_last, Names names) {
    std::size_t depth = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const std::string& part = parts[k];
        if (part == ".") continue;
        if (part == "..") {
            if (confine) {
                if (depth == 0) return std::nullopt;
                --depth;
            }
            base = base.parent_path();
            continue;
        }
        const std::string name = names == Names::native ? shown_text(part) : disk_name(part);
        auto found = find_entry_ignoring_case(base, name);
        if (!found) {
            if (allow_missing_last && k + 1 == parts.size()) return base / name;
            return std::nullopt;
        }
        base = *found;
        ++depth;
    }
    return base;
}

} // namespace

fs::path default_wine_prefix() {
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) return prefix;
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".wine";
    return ".wine";
}

std::optional<fs::path> find_entry_ignoring_case(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    const fs::path exact = folder / fs::path(std::string(name));
    if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) return exact;
    std::optional<fs::path> match;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (names_equal_ignoring_case(entry, name) && (!match || entry < match->filename().string()))
            match = it->path();
    }
    return match;
}

GamePathResolver::GamePathResolver(fs::path wine_prefix) : wine_prefix_(std::move(wine_prefix)) {}

std::optional<fs::path> GamePathResolver::resolve(std::string_view game_path) const {
    const SplitPath split = split_game_path(game_path);
    fs::path base;
    switch (split.root) {
    case SplitPath::Root::drive: {
        auto drive = find_entry_ignoring_case(wine_prefix_ / "dosdevices", std::string(1, split.drive) + ":");
        if (!drive) return std::nullopt;
        base = *drive;
        break;
    }
    case SplitPath::Root::absolute: base = "/"; break;
    case SplitPath::Root::relative: base = "."; break;
    }
    return walk(base, split.parts, false, false, Names::native);
}

std::optional<fs::path> GamePathResolver::resolve_for_create(std::string_view game_path) const {
    SplitPath split = split_game_path(game_path);
    if (split.parts.empty()) return std::nullopt;
    const std::string last = split.parts.back();
    split.parts.pop_back();
    std::string folder_text;
    if (split.root == SplitPath::Root::drive) folder_text = std::string(1, split.drive) + ":";
    if (split.root == SplitPath::Root::absolute) folder_text = "/";
    for (const auto& p : split.parts) folder_text += p + "/";
    const auto folder = folder_text.empty() ? std::optional<fs::path>(".") : resolve(folder_text);
    if (!folder) return std::nullopt;
    if (auto existing = find_entry_ignoring_case(*folder, shown_text(last))) return existing;
    return *folder / shown_text(last);
}

std::optional<fs::path> GamePathResolver::resolve_inside(std::string_view game_dir,
                                                         std::string_view relative) const {
    const SplitPath split = split_game_path(relative);
    if (split.root != SplitPath::Root::relative || split.parts.empty()) return std::nullopt;
    const auto dir = resolve(game_dir);
    if (!dir) return std::nullopt;
    const auto file = walk(*dir, split.parts, true, false, Names::game_world);
    if (!file) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*file, ec)) return std::nullopt;
    // A symbolic link inside the game folder must not lead out of it.
    const fs::path real_dir = fs::canonical(*dir, ec);
    if (ec) return std::nullopt;
    const fs::path real_file = fs::canonical(*file, ec);
    if (ec || !is_inside(real_file, real_dir)) return std::nullopt;
    return file;
}

std::optional<fs::path> GamePathResolver::resolve_in(std::string_view native_dir,
                                                     std::string_view relative) const {
    const SplitPath split = split_game_path(relative);
    if (split.root != SplitPath::Root::relative) return std::nullopt;
    const auto dir = resolve(native_dir);
    if (!dir) return std::nullopt;
    return walk(*dir, split.parts, false, false, Names::game_world);
}

std::string GamePathResolver::shown_path(std::string_view native_dir, std::string_view relative) const {
    if (const auto found = resolve_in(native_dir, relative)) return found->string();
    const SplitPath dir = split_game_path(native_dir);
    const SplitPath rel = split_game_path(relative);
    std::string text;
    if (dir.root == SplitPath::Root::drive) text = std::string(1, dir.drive) + ":";
    for (const auto& part : dir.parts)
        text += "/" + shown_text(part);
    if (dir.root == SplitPath::Root::relative && !text.empty()) text.erase(0, 1);
    for (const auto& part : rel.parts)
        text += "/" + disk_name(part);
    return text;
}

std::optional<fs::path> GamePathResolver::resolve_joined_inside(std::string_view game_dir,
                                                                std::string_view joined) const {
    if (joined.substr(0, game_dir.size()) != game_dir) return std::nullopt;
    return resolve_inside(game_dir, joined.substr(game_dir.size()));
}

} // namespace tarvex
