#pragma once
// The settings store: key/value pairs kept in memory, read from "config.ini" once at start-up and
// written once at shutdown. Keys are case-insensitive (stored in lower case); values are text.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex {

class IniSettings {
public:
    // Empties the table, then fills it from the file when it exists: the first line is skipped,
    // the first ":" of every other line splits key and value (both trimmed of blanks, the key
    // lower-cased); lines without ":" are skipped.
    void load_settings(const std::string& path);

    // Writes "[TARVEX]" and one "key : value" line per entry, in table order, through a temporary
    // file renamed over the target. Returns the reason of a failure, or nothing.
    std::optional<std::string> save_settings(const std::string& path) const;

    // The stored value, or the default when the key is missing or its value empty (the default is
    // then stored). The last of duplicate keys wins.
    std::string get_setting(std::string_view key, std::string_view default_value);

    // Stores the value under the key (the last of duplicate keys is the one changed).
    void set_setting(std::string_view key, std::string value);

    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

} // namespace tarvex
