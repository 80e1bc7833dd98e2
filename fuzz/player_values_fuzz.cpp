// The secure client's reading of a player (.PLR) or vehicle (.veh) file: the values it looks up,
// in the sections it looks them up in.

#include "fuzz_support.h"

#include "hotlap_client/checking_files.h"

#include <string_view>

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const struct {
        const char* section;
        const char* key;
    } lookups[] = {{"[GAMEOPTIONS]", "PlayerCarEqual"}, {"[DRIVINGAIDS]", "Steering"},
                   {"[RACECONDITIONS]", "QR_RaceWet"},   {"[ENGINE]", "RevLimit"},
                   {"", "Team"},                         {"[DRIVINGAIDS]", "ShiftMode"}};
    for (const auto& lookup : lookups)
        for (int occurrence : {1, 2, 41}) {
            const std::string value = read_value(text, lookup.section, lookup.key, occurrence);
            FUZZ_CHECK(value.size() <= size || value == section_repeated_marker || value == key_repeated_marker);
        }
    return 0;
}
