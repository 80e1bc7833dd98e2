// A circuit outline file ("tracks/<stem>.dat") as the map reads and draws it.

#include "fuzz_support.h"

#include "platform/recording_surface.h"
#include "views/graph/view_windows.h"
#include "views/track/track_outline.h"

#include <filesystem>

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once, because input_file writes "tracks/monz.dat" below the scratch folder without
    // creating the subfolder.
    static const std::filesystem::path tracks = [] {
        const std::filesystem::path dir = fuzz::scratch_folder() + "tracks";
        std::filesystem::create_directories(dir);
        return dir;
    }();
    fuzz::input_file(data, size, "tracks/monz.dat");
    TrackOutline outline;
    RecordingSurface track(409, 409);
    reset_track_map(track);
    draw_track_outline(track, outline, tracks, "monz");
    // However many records the file holds, the outline may keep at most max_outline_records
    // segments.
    FUZZ_CHECK(outline.outline_segments.size() <= static_cast<std::size_t>(max_outline_records));
    return 0;
}
