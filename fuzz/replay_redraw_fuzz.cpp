// A replay loaded and then drawn as the window draws it: the timing table, the telemetry graph and
// the track map (outline, AI line, every car's fastest lap, the cursor) on recording surfaces at
// the default window sizes.

#include "fuzz_support.h"

#include "platform/recording_surface.h"
#include "replay/loading.h"
#include "platform/scroll_bar.h"
#include "views/graph/view_context.h"
#include "views/graph/view_windows.h"
#include "views/table/hot_regions.h"
#include "platform/table_scroll_bar.h"
#include "views/table/timing_table.h"
#include "views/track/track_map.h"

#include <filesystem>
#include <fstream>
#include <memory>

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto state = std::make_unique<ProgramState>();
    static const auto map = [] {
        auto m = std::make_unique<TrackMap>();
        // A small outline for every circuit a fuzzed header may name.
        m->tracks_dir = fuzz::scratch_folder() + "tracks";
        std::filesystem::create_directories(m->tracks_dir);
        for (const char* stem : {"monz", "imol", "mnca", "hock", "silv", "nurb"})
            std::ofstream(m->tracks_dir / (std::string(stem) + ".dat"))
                << "road\r\n-700,-700,700,-700\r\n700,-700,700,700\r\n700,700,-1e30,700\r\n-9,-9,-9,-9\r\n";
        for (int i = 1; i <= 50; ++i) m->ai.ai_x[i] = 10.0 * i, m->ai.ai_z[i] = 5.0 * i;
        m->ai.ai_count = 50;
        return m;
    }();
    fuzz::reset(*state);
    map->outline = TrackOutline{};
    const std::string path = fuzz::input_file(data, size, "input.vcr");
    LoadingHooks quiet;
    if (!read_replay_and_all(*state, path, quiet)) return 0;
    fuzz::check_race(state->race);

    RecordingSurface table(745, 173), graph(343, 389), track(409, 409);
    MemoryTableScrollBar vertical, horizontal;
    HotRegions regions;
    ViewState view;
    view.view_ai_line = true;
    set_first_view_windows(track, graph, view);
    reset_track_map(track);
    view.cursor_pos = 10;
    redraw_table(state->race, true, {table, vertical, horizontal, regions});
    ScrollBarModel scroll;
    ViewContext ctx{state->race, view, graph, track, scroll, *map};
    redraw_views(ctx, {.graph = true, .track = true});
    // The cursor at the far end of the first car's samples, as a click on the graph puts it.
    view.cursor_pos = state->race.num_samples[1];
    redraw_views(ctx, {.graph = true, .track = true});
    return 0;
}
