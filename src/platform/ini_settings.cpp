/*
 * Keeps the settings as an ordered list of lower-cased key/value pairs. load_settings rebuilds the
 * list from a file, get_setting and set_setting read and change it in memory, and save_settings
 * writes it back in the same order.
 */
#include "platform/ini_settings.h"

#include "platform/ansi_text.h"
#include "platform/file_io.h"

namespace tarvex {

void IniSettings::load_settings(const std::string& path) {
    entries_.clear();
    const FileBytes file = read_whole_file(path);
    if (!file.ok()) return; // a missing or unreadable file leaves the table empty
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    const auto lines = split_lines(text);
    for (std::size_t i = 1; i < lines.size(); ++i) { // the first line is never looked at
        const std::string_view line = lines[i];
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        // Entries keep file order and duplicates are not merged, so a key written twice keeps both
        // lines through a save; get_setting and set_setting both act on the later one.
        entries_.emplace_back(to_lower_ansi(trim_blanks(line.substr(0, colon))),
                              std::string(trim_blanks(line.substr(colon + 1))));
    }
}

std::optional<std::string> IniSettings::save_settings(const std::string& path) const {
    // Lines end in CR LF, which split_lines accepts on the next load; this header is the first
    // line that load_settings skips.
    std::string text = "[TARVEX]\r\n";
    for (const auto& [key, value] : entries_)
        text += key + " : " + value + "\r\n";
    return write_file_atomically(path, text);
}

std::string IniSettings::get_setting(std::string_view key, std::string_view default_value) {
    const std::string lower = to_lower_ansi(key);
    const std::string* found = nullptr;
    // The loop does not stop at the first match, so found ends on the last duplicate, the same
    // entry set_setting changes.
    for (const auto& [k, v] : entries_)
        if (k == lower) found = &v;
    // An entry present with an empty value is overwritten with the default, so the next save
    // writes the default out.
    if (!found || found->empty()) {
        set_setting(lower, std::string(default_value));
        return std::string(default_value);
    }
    return *found;
}

void IniSettings::set_setting(std::string_view key, std::string value) {
    const std::string lower = to_lower_ansi(key);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->first == lower) {
            it->second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(lower, std::move(value));
}

} // namespace tarvex
