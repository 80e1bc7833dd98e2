// config.ini as read at start-up: whatever the file holds, keys come out trimmed and lower-cased,
// and what is saved reads back the same.

#include "fuzz_support.h"

#include "platform/ini_settings.h"

#include <cctype>

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::input_file(data, size, "config.ini");
    IniSettings settings;
    settings.load_settings(path);
    for (const auto& [key, value] : settings.entries()) {
        FUZZ_CHECK(key.find(':') == std::string::npos);
        for (char ch : key) FUZZ_CHECK(!(ch >= 'A' && ch <= 'Z'));
        FUZZ_CHECK(key.empty() || (key.front() != ' ' && key.back() != ' '));
        FUZZ_CHECK(value.empty() || (value.front() != ' ' && value.back() != ' '));
    }
    settings.get_setting("f1_2000_dir", "c:\\f1-2000\\");
    settings.get_setting("Last_Replay", "");
    // A value holding a line break cannot come out of a file split into lines.
    const std::string saved = fuzz::scratch_folder() + "saved.ini";
    FUZZ_CHECK(!settings.save_settings(saved));
    IniSettings again;
    again.load_settings(saved);
    FUZZ_CHECK(again.entries() == settings.entries());
    return 0;
}
