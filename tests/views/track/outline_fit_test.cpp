// The outline under the cars: replays made by the stand-in generator drive the shipped circuits in
// the shipped placement, mirrored either way and turned about the start/finish line, on a shape that
// has no outline, as a one-car hotlap and as races with pit stops. Each is loaded through the loading
// path and the map's choice is checked against the placement the cars really drove.

#include "views/track/outline_fit.h"

#include "app/cli.h"
#include "driven_frame.h"
#include "exchange/hotlap_file.h"
#include "exchange/hotlap_import.h"
#include "platform/recording_surface.h"
#include "replay/loading.h"
#include "replay/program_state.h"
#include "replay_generator.h"
#include "support/temp_dir.h"
#include "views/graph/view_fixtures.h"
#include "views/graph/view_windows.h"
#include "views/track/segment_index.h"
#include "views/track/track_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

namespace tarvex {
namespace {

using tools::LinePlacement;

std::string shipped_text(const std::string& stem) {
    std::ifstream in(std::string(TARVEX_SOURCE_DIR) + "/data/tracks/" + stem + ".dat", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<OutlineRecord> shipped(const std::string& stem) {
    return parse_track_outline(shipped_text(stem));
}

StartFinishLine line_of(const RaceData& race) {
    return {race.start_line_x1, race.start_line_z1, race.start_line_x2, race.start_line_z2};
}

// A generated replay loaded through the loading path, with the map's outline chosen for it from a
// tracks folder that holds the shipped outlines (or none).
struct LoadedReplay {
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    TrackMap map;
    const RaceData& race() const { return state->race; }
};

class FittingHooks : public LoadingHooks {
public:
    explicit FittingHooks(TrackMap& map) : map_(map) {}
    void fit_track_outline(const RaceData& race) override { tarvex::fit_track_outline(map_, race); }

private:
    TrackMap& map_;
};

tools::ReplaySpec small_race(const std::string& circuit, int cars, int laps, int pit_stops) {
    tools::ReplaySpec spec;
    spec.circuit = circuit;
    spec.cars = cars;
    spec.laps = laps;
    spec.pit_stops = pit_stops;
    spec.retirements = 0;
    spec.seed = 5;
    spec.sample_interval = 0.1;
    return spec;
}

tools::ReplaySpec hotlap(const std::string& circuit, int laps) {
    tools::ReplaySpec spec;
    spec.circuit = circuit;
    spec.kind = tools::ReplayKind::hotlap;
    spec.laps = laps;
    spec.seed = 3;
    spec.sample_interval = 0.1;
    return spec;
}

const tools::CircuitGeometry& geometry(const std::string& stem) {
    return *tools::circuit_geometry(stem);
}

std::unique_ptr<LoadedReplay> load(const tools::ReplaySpec& spec, bool with_outlines = true) {
    testing::TempDir dir;
    auto loaded = std::make_unique<LoadedReplay>();
    loaded->map.tracks_dir = with_outlines ? std::filesystem::path(TARVEX_SOURCE_DIR) / "data" / "tracks"
                                           : dir.path() / "no-tracks";
    const auto path = dir.write("race.vcr", tools::generate_replay(spec).bytes);
    FittingHooks hooks(loaded->map);
    EXPECT_TRUE(read_replay_and_all(*loaded->state, path.string(), hooks));
    return loaded;
}

struct PlacementCase {
    const char* circuit;
    std::optional<LinePlacement> driven; // none: as shipped
    OutlineSource source;
    OutlinePlacement placement;
    const char* note;
};

class DrivenPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(DrivenPlacement, TheOutlineIsPlacedWhereTheCarsDrove) {
    const PlacementCase& c = GetParam();
    tools::ReplaySpec spec = small_race(c.circuit, 3, 2, 0);
    if (c.driven) spec.frame = tools::line_placement(geometry(c.circuit), *c.driven);
    const auto loaded = load(spec);
    const OutlineFit& fit = loaded->map.fit;

    EXPECT_EQ(fit.source, c.source);
    EXPECT_EQ(fit.placement, c.placement);
    EXPECT_EQ(outline_note(fit), c.note);
    ASSERT_TRUE(fit.median_distance);
    const std::vector<OutlineRecord> records = shipped(c.circuit);
    const double width = road_width_at_line(records, line_of(loaded->race()));
    EXPECT_TRUE(outline_fits(*fit.median_distance, width))
        << *fit.median_distance << " m, road " << width << " m";

    // What the map draws lies under the cars: every object moved, colours and order kept.
    const std::vector<OutlineRecord>& drawn = fit.source == OutlineSource::shipped ? records : fit.records;
    ASSERT_EQ(drawn.size(), records.size());
    for (std::size_t i = 0; i < drawn.size(); ++i)
        ASSERT_EQ(drawn[i].sets_colour, records[i].sets_colour);
    const auto under = median_road_distance(drawn, fit_sample_points(loaded->race()));
    EXPECT_NEAR(*under, *fit.median_distance, 0.01);
    // The shipped outline as it is lies beside the cars whenever they drove another placement.
    if (c.driven) {
        const double as_shipped = *median_road_distance(records, fit_sample_points(loaded->race()));
        EXPECT_FALSE(outline_fits(as_shipped, width)) << as_shipped;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Circuits, DrivenPlacement,
    ::testing::Values(
        PlacementCase{"monz", std::nullopt, OutlineSource::shipped, OutlinePlacement::as_shipped,
                      "outline: shipped"},
        PlacementCase{"szka", std::nullopt, OutlineSource::shipped, OutlinePlacement::as_shipped,
                      "outline: shipped"},
        PlacementCase{"melb", LinePlacement::mirrored_across_road, OutlineSource::placed,
                      OutlinePlacement::mirrored_across_road, "outline: shipped, mirrored to fit"},
        PlacementCase{"spaf", LinePlacement::mirrored_across_road, OutlineSource::placed,
                      OutlinePlacement::mirrored_across_road, "outline: shipped, mirrored to fit"},
        PlacementCase{"szka", LinePlacement::mirrored_across_line, OutlineSource::placed,
                      OutlinePlacement::mirrored_across_line, "outline: shipped, mirrored to fit"},
        PlacementCase{"hgry", LinePlacement::half_turn, OutlineSource::placed, OutlinePlacement::half_turn,
                      "outline: shipped, turned to fit"}),
    [](const auto& info) {
        return std::string(info.param.circuit) + "_" + outline_placement_name(info.param.placement);
    });

TEST(OutlineFromReplay, AShapeWithoutAnOutlineGetsOneMadeFromTheCars) {
    // Suzuka's shape driven under Monza's name, on Monza's start/finish line.
    tools::ReplaySpec spec = small_race("szka", 4, 2, 0);
    spec.header_circuit = "monz";
    spec.frame = tools::carry_onto(geometry("szka"), *tools::start_line_of("monz"));
    const auto loaded = load(spec);
    const OutlineFit& fit = loaded->map.fit;
    ASSERT_EQ(loaded->race().track_stem, "monz");

    EXPECT_EQ(fit.source, OutlineSource::replay);
    EXPECT_EQ(outline_note(fit), "outline: from this replay");
    ASSERT_TRUE(fit.median_distance);
    // The cars lie on the made road: never farther from an edge than half its width.
    const double width = road_width_at_line(fit.records, line_of(loaded->race()));
    EXPECT_GE(width, min_road_width - 0.5);
    EXPECT_LE(width, max_road_width);
    EXPECT_TRUE(outline_fits(*fit.median_distance, width)) << *fit.median_distance;
    // The start/finish line across the made road lies on the circuit's line.
    const OutlineRecord& across = fit.records.back();
    const StartFinishLine l = line_of(loaded->race());
    const double len = std::hypot(l.x2 - l.x1, l.z2 - l.z1);
    for (const auto& [x, z] : {std::pair{across.x1, across.z1}, std::pair{across.x2, across.z2}})
        EXPECT_LT(std::fabs((x - l.x1) * (l.z2 - l.z1) - (z - l.z1) * (l.x2 - l.x1)) / len, 3.0);
    // Every made segment is road (grey), closed round the circuit along both edges.
    for (const OutlineRecord& r : fit.records)
        if (r.sets_colour) {
            EXPECT_EQ(r.colour, outline_road_colour);
        }
}

TEST(OutlineFromReplay, ACircuitWithoutAnOutlineFileGetsOneMadeFromTheCars) {
    const auto loaded = load(small_race("mnca", 3, 2, 0), /*with_outlines=*/false);
    EXPECT_EQ(loaded->map.fit.source, OutlineSource::replay);
    EXPECT_FALSE(loaded->map.fit.records.empty());
}

TEST(OutlineFromReplay, AOneCarHotlapMakesARoadOfAtLeastTheSmallestWidth) {
    const auto loaded = load(hotlap("a1ra", 1), /*with_outlines=*/false);
    const OutlineFit& fit = loaded->map.fit;
    ASSERT_EQ(fit.source, OutlineSource::replay);
    const double width = road_width_at_line(fit.records, line_of(loaded->race()));
    EXPECT_NEAR(width, min_road_width, 1.0); // one line has no spread: the smallest road
    EXPECT_TRUE(outline_fits(*fit.median_distance, width)) << *fit.median_distance;
}

// The widest the made road gets: the distance between the left and the right edge at each point of
// the centreline (the made outline lists the left edge, then the right edge, point by point).
double widest_made_road(const std::vector<OutlineRecord>& made) {
    std::vector<const OutlineRecord*> edges[2];
    int edge = -1;
    for (const OutlineRecord& r : made) {
        if (r.sets_colour) {
            ++edge;
        } else if (edge < 2) {
            edges[edge].push_back(&r);
        }
    }
    EXPECT_EQ(edges[0].size(), edges[1].size());
    double widest = 0;
    for (std::size_t i = 0; i < std::min(edges[0].size(), edges[1].size()); ++i)
        widest = std::max<double>(
            widest, std::hypot(edges[0][i]->x1 - edges[1][i]->x1, edges[0][i]->z1 - edges[1][i]->z1));
    return widest;
}

TEST(OutlineFromReplay, APitLaneBesideTheTrackDoesNotWidenTheRoad) {
    // The pit lane runs beside the start/finish straight, up to 20 m from the racing line, and cars
    // drive it in valid laps on their way in and out.
    const auto without = load(small_race("silv", 6, 4, 0), false);
    const auto with = load(small_race("silv", 6, 4, 1), false);
    ASSERT_EQ(with->map.fit.source, OutlineSource::replay);
    const double plain = widest_made_road(without->map.fit.records);
    const double pits = widest_made_road(with->map.fit.records);
    EXPECT_GE(plain, min_road_width - 0.5);
    EXPECT_LT(pits, plain + 3) << "with pit stops " << pits << " m, without " << plain << " m";
    // ...and the shipped outline, which has the pit lane, still fits the race with stops.
    const auto shipped_fit = load(small_race("silv", 6, 4, 1));
    EXPECT_EQ(shipped_fit->map.fit.source, OutlineSource::shipped);
}

// The map drawn for a loaded replay, every drawing call kept.
std::vector<DrawCall> map_calls(const RaceData& race, TrackMap& map, bool wide_outline) {
    RecordingSurface t{409, 409}, graph{343, 389};
    ViewState view;
    set_first_view_windows(t, graph, view);
    reset_track_map(t);
    view.map_wide_outline = wide_outline;
    t.forget_calls();
    redraw_track(t, race, view, map);
    return t.calls();
}

bool same_call(const DrawCall& a, const DrawCall& b) {
    return a.kind == b.kind && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 &&
           a.text == b.text && a.pen == b.pen && a.width == b.width && a.mode == b.mode;
}

TEST(MapOutline, AnOutlineThatFitsIsDrawnExactlyAsBeforeWithTheNoteAdded) {
    auto loaded = load(small_race("monz", 3, 2, 0));
    ASSERT_EQ(loaded->map.fit.source, OutlineSource::shipped);
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide outline" : "thin outline");
        const std::vector<DrawCall> now = map_calls(loaded->race(), loaded->map, wide);
        TrackMap before{loaded->map.tracks_dir, {}, loaded->map.ai}; // no choice made: the map as it was
        const std::vector<DrawCall> then = map_calls(loaded->race(), before, wide);
        std::vector<DrawCall> without_note;
        for (const DrawCall& c : now)
            if (c.text != "outline: shipped") without_note.push_back(c);
        ASSERT_EQ(without_note.size() + 1, now.size());
        ASSERT_EQ(without_note.size(), then.size());
        for (std::size_t i = 0; i < then.size(); ++i)
            ASSERT_TRUE(same_call(without_note[i], then[i])) << i;
    }
}

TEST(MapOutline, APlacedOutlineIsDrawnInItsPlacementUnderTheTitle) {
    tools::ReplaySpec spec = small_race("melb", 3, 2, 0);
    spec.frame = tools::line_placement(geometry("melb"), LinePlacement::mirrored_across_road);
    auto loaded = load(spec);
    ASSERT_EQ(loaded->map.fit.source, OutlineSource::placed);
    const std::vector<DrawCall> calls = map_calls(loaded->race(), loaded->map, false);
    // Every segment drawn in an outline colour is one of the placed records.
    std::size_t outline_lines = 0;
    for (const DrawCall& c : calls) {
        if (c.kind != DrawCall::Kind::line || (c.pen != outline_road_colour && c.pen != outline_other_colour))
            continue;
        ++outline_lines;
        const bool placed = std::any_of(
            loaded->map.fit.records.begin(), loaded->map.fit.records.end(), [&](const OutlineRecord& r) {
                return !r.sets_colour && r.x1 == static_cast<float>(c.x1) && r.z1 == static_cast<float>(c.y1);
            });
        ASSERT_TRUE(placed) << c.x1 << ", " << c.y1;
    }
    EXPECT_GT(outline_lines, 100u);
    // The note lies below the title, in the title's colour.
    const auto title =
        std::find_if(calls.begin(), calls.end(), [](const DrawCall& c) { return c.text == "Melbourne"; });
    const auto note = std::find_if(calls.begin(), calls.end(), [](const DrawCall& c) {
        return c.text == "outline: shipped, mirrored to fit";
    });
    ASSERT_NE(title, calls.end());
    ASSERT_NE(note, calls.end());
    EXPECT_LT(note->y1, title->y1);
    EXPECT_EQ(note->x1, title->x1);
    EXPECT_EQ(note->pen, title->pen);
}

TEST(MapOutline, TarvexCliReportsTheOutlineInJson) {
    tools::ReplaySpec spec = small_race("szka", 2, 2, 0);
    spec.frame = tools::line_placement(geometry("szka"), LinePlacement::half_turn);
    testing::TempDir dir;
    const auto path = dir.write("turned.vcr", tools::generate_replay(spec).bytes);
    std::ostringstream out, err;
    ASSERT_EQ(run_cli({"laps", "--json", path.string()}, out, err), 0) << err.str();
    const std::string json = out.str();
    const auto at = json.find(
        "\"outline\": {\"source\": \"placed\", \"placement\": \"half_turn\", \"median_distance\": ");
    ASSERT_NE(at, std::string::npos) << json.substr(json.size() > 300 ? json.size() - 300 : 0);
    const double median = std::stod(json.substr(json.find("median_distance\": ", at) + 18));
    EXPECT_GT(median, 0);
    EXPECT_LT(median, 7);
}

TEST(MapOutline, AnImportedHotlapIsFittedOnItsOwnLap) {
    // One lap exported from a mirrored Melbourne race, imported alone: the only data is that lap.
    tools::ReplaySpec spec = small_race("melb", 2, 2, 0);
    spec.frame = tools::line_placement(geometry("melb"), LinePlacement::mirrored_across_road);
    const auto race = load(spec);
    const int car = 1, lap = race->race().best_lap[1];
    ASSERT_GT(lap, 0);
    testing::TempDir dir;
    const auto path = dir / "one.lap";
    ASSERT_FALSE(write_hotlap_file(race->race(), car, lap, path));

    auto state = std::make_unique<ProgramState>();
    TrackMap map;
    map.tracks_dir = std::filesystem::path(TARVEX_SOURCE_DIR) / "data" / "tracks";
    FittingHooks hooks(map);
    ASSERT_TRUE(import_hotlap(*state, path.string(), hooks));
    EXPECT_EQ(map.fit.source, OutlineSource::placed);
    EXPECT_EQ(map.fit.placement, OutlinePlacement::mirrored_across_road);
}

TEST(OutlineFit, WithoutValidLapsTheShippedOutlineIsKeptAndNothingIsMade) {
    RaceData race; // no cars
    race.track_stem = "monz";
    const OutlineFit with_file = fit_outline(shipped("monz"), race);
    EXPECT_EQ(with_file.source, OutlineSource::shipped);
    EXPECT_FALSE(with_file.median_distance);
    const OutlineFit without_file = fit_outline({}, race);
    EXPECT_EQ(without_file.source, OutlineSource::none);
    EXPECT_EQ(outline_note(without_file), "outline: none");
}

TEST(OutlineFit, WildPositionsAndWildOutlinesAreMeasuredWithoutHarm) {
    // One car, one valid lap, whose samples hold every kind of odd value a damaged file can give.
    auto race = std::make_unique<RaceData>();
    race->track_stem = "monz";
    race->num_cars = 1;
    race->num_laps[1] = 1;
    race->lap_end_time[1][1] = 1000;
    race->best_lap[1] = 1;
    race->best_lap_time[1] = 1000;
    const float odd[] = {0, 1e30f, -1e30f, NAN, INFINITY, -1e6f, 3.4e38f, 5};
    int n = 0;
    for (float x : odd)
        for (float z : odd) {
            float* sample = race->sample(++n, 1);
            sample[sample_time] = static_cast<float>(n);
            sample[sample_x] = x, sample[sample_z] = z;
        }
    race->num_samples[1] = static_cast<std::int16_t>(n);
    std::vector<OutlineRecord> wild = parse_track_outline("road\n0,0,10,0\n1e38,1e38,-1e38,-1e38\n"
                                                          "nan,1,2,3\n0,0,0,0\n-9,-9,-9,-9\n");
    for (const auto& shipped : {wild, std::vector<OutlineRecord>{}}) {
        const OutlineFit fit = fit_outline(shipped, *race);
        if (fit.median_distance) {
            EXPECT_FALSE(std::isnan(*fit.median_distance));
        }
    }
    EXPECT_NO_THROW(outline_from_replay(*race));
}

TEST(OutlinePlacement, EachPlacementKeepsTheStartFinishLineAndUndoesItself) {
    const StartFinishLine line{29.15, -46.12, 46.52, 27.26}; // slanted
    const FitPoint ends[] = {{line.x1, line.z1}, {line.x2, line.z2}};
    for (const auto p : {OutlinePlacement::mirrored_across_road, OutlinePlacement::mirrored_across_line,
                         OutlinePlacement::half_turn}) {
        SCOPED_TRACE(outline_placement_name(p));
        // The line's end points land on the line's end points (swapped or not).
        for (const FitPoint& e : ends) {
            const FitPoint q = place_point(e, p, line);
            const bool on_an_end = std::hypot(q.x - line.x1, q.z - line.z1) < 1e-9 ||
                                   std::hypot(q.x - line.x2, q.z - line.z2) < 1e-9;
            EXPECT_TRUE(on_an_end);
        }
        const FitPoint far{500, -300};
        const FitPoint twice = place_point(place_point(far, p, line), p, line);
        EXPECT_NEAR(twice.x, far.x, 1e-9);
        EXPECT_NEAR(twice.z, far.z, 1e-9);
    }
    // Across the road: a point ahead on the straight stays; across the line: a point beside the line
    // at its end stays.
    const double ux = (line.x2 - line.x1), uz = (line.z2 - line.z1);
    const FitPoint centre{(line.x1 + line.x2) / 2, (line.z1 + line.z2) / 2};
    const FitPoint ahead{centre.x - uz, centre.z + ux};
    const FitPoint road = place_point(ahead, OutlinePlacement::mirrored_across_road, line);
    EXPECT_NEAR(road.x, ahead.x, 1e-9);
    EXPECT_NEAR(road.z, ahead.z, 1e-9);
    const FitPoint behind = place_point(ahead, OutlinePlacement::mirrored_across_line, line);
    EXPECT_NEAR(behind.x, centre.x + uz, 1e-9);
    EXPECT_NEAR(behind.z, centre.z - ux, 1e-9);
    // A line of no length places nothing.
    const FitPoint far{500, -300};
    const FitPoint same = place_point(far, OutlinePlacement::half_turn, {5, 5, 5, 5});
    EXPECT_EQ(same.x, far.x);
    EXPECT_EQ(same.z, far.z);
}

TEST(SegmentIndex, FindsTheSameNearestSegmentAsASearchOfAll) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-800, 800), step(-12, 12);
    std::vector<IndexedSegment> segments;
    for (int i = 0; i < 1500; ++i) {
        const double x = coord(rng), z = coord(rng);
        segments.push_back({x, z, x + step(rng), z + step(rng)});
    }
    segments.push_back({-5000, 0, 5000, 10}); // a long one, checked on every query
    segments.push_back({NAN, 0, 1, 1});       // left out
    const SegmentIndex index(segments);
    for (int q = 0; q < 3000; ++q) {
        const double x = coord(rng) * 1.3, z = coord(rng) * 1.3, limit = 60;
        double best = limit;
        for (const IndexedSegment& s : segments)
            if (std::isfinite(s.x1)) best = std::min(best, distance_to_segment(x, z, s));
        const NearestSegment hit = index.nearest(x, z, limit);
        ASSERT_NEAR(hit.distance, best, 1e-9) << x << ", " << z;
        if (hit.found) {
            ASSERT_NEAR(distance_to_segment(x, z, segments[hit.index]), best, 1e-9);
        }
    }
    EXPECT_FALSE(index.nearest(NAN, 0, 10).found);
    EXPECT_FALSE(SegmentIndex({}).nearest(0, 0, 10).found);
}

} // namespace
} // namespace tarvex
