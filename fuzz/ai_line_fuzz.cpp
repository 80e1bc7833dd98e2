// An ".aiw" AI line file as read for the track map: at most 1000 waypoints, each within 30 units
// of the one before it, and the map draws it.

#include "fuzz_support.h"

#include "platform/recording_surface.h"
#include "views/view_state.h"
#include "views/graph/view_windows.h"
#include "views/track/ai_line.h"
#include "views/track/track_map.h"

#include <cmath>
#include <memory>

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto race = std::make_unique<RaceData>();
    static const auto map = std::make_unique<TrackMap>();
    race->current_track = "Monza";
    const std::string path = fuzz::input_file(data, size, "line.aiw");
    read_ai_line(map->ai, std::filesystem::path(path));
    const AiLine& ai = map->ai;
    FUZZ_CHECK(ai.ai_count >= 0 && ai.ai_count <= max_ai_waypoints);
    for (int i = 2; i <= ai.ai_count; ++i) {
        FUZZ_CHECK(std::fabs(ai.ai_x[i] - ai.ai_x[i - 1]) <= 30);
        FUZZ_CHECK(std::fabs(ai.ai_z[i] - ai.ai_z[i - 1]) <= 30);
    }
    RecordingSurface track(409, 409), graph(343, 389);
    ViewState view;
    view.view_ai_line = true;
    set_first_view_windows(track, graph, view);
    reset_track_map(track);
    redraw_track(track, *race, view, *map);
    return 0;
}
