// "Fit Circuit": the map window contains the whole outline (or every lap when there is none), square
// on the map's pixels, with a margin; and the option that fits on every load of a new circuit.
#include "views/track/map_fit.h"
#include "views/track/map_outline.h"

#include "support/temp_dir.h"
#include "views/graph/view_fixtures.h"
#include "views/track/track_navigation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvex {
namespace {

using testing::add_circle_car;

// Every point inside the window, and the window no larger than the extent plus twice the margin on
// its longer axis.
void expect_contains_snugly(const ViewWindow& w, const WorldBounds& b, double pixels_w, double pixels_h) {
    EXPECT_LE(w.x_left, b.x_min);
    EXPECT_GE(w.x_right, b.x_max);
    EXPECT_LE(w.y_bottom, b.z_min);
    EXPECT_GE(w.y_top, b.z_max);
    // The same units per pixel on both axes: the map stays square, y upwards.
    EXPECT_NEAR(w.width() / pixels_w, w.height() / pixels_h, 1e-9);
    const double fill = std::max((b.x_max - b.x_min) / w.width(), (b.z_max - b.z_min) / w.height());
    EXPECT_NEAR(fill, 1 / (1 + 2 * map_fit_margin), 1e-9);
}

class MapFitTest : public ::testing::Test {
protected:
    MapFitTest() {
        h.map.tracks_dir = dir.path();
        add_circle_car(h.race, 1, 60, 3);
    }
    testing::TempDir dir;
    testing::ViewHarness h;
};

TEST_F(MapFitTest, FitsEveryOutlinePointOnSquarePixelsWithAMargin) {
    // A long thin circuit far from the origin, beyond the map's fixed +-1500 (a colour record in
    // between carries no position).
    dir.write("imol.dat", "road\r\n2000,-300,5200,-250\r\n5200,-250,5100,400\r\n-9,-9,-9,-9\r\n"
                          "wall\r\n1900,-320,2100,-320\r\n-9,-9,-9,-9\r\n");
    for (const auto& [pw, ph] : {std::pair{409, 409}, std::pair{409, 300}, std::pair{200, 500}}) {
        RecordingSurface track(pw, ph);
        ViewContext ctx{h.race, h.view, h.graph, track, h.scroll, h.map};
        ASSERT_TRUE(fit_circuit(ctx));
        const auto bounds = outline_bounds(h.map.outline.outline_segments);
        ASSERT_TRUE(bounds);
        EXPECT_EQ(bounds->x_min, 1900);
        EXPECT_EQ(bounds->x_max, 5200);
        EXPECT_EQ(bounds->z_min, -320);
        EXPECT_EQ(bounds->z_max, 400);
        expect_contains_snugly(view_window(track), *bounds, pw, ph);
        EXPECT_FALSE(track.calls().empty()) << "the map was redrawn";
    }
}

// When the outline file was mirrored or turned to lie under the cars (or a road was made from
// them), the fit contains that outline, the one on screen, not the file's.
TEST_F(MapFitTest, FitsTheOutlineAsPlacedUnderTheCars) {
    dir.write("imol.dat", "road\r\n2000,-300,5200,-250\r\n-9,-9,-9,-9\r\n");
    h.map.fit.source = OutlineSource::placed;
    h.map.fit.track_stem = h.race.track_stem;
    h.map.fit.records = {{true, 0, 0, 0, 0, 0}, {false, 0, -5200, 250, -2000, 300}};
    RecordingSurface track(409, 300);
    ViewContext ctx{h.race, h.view, h.graph, track, h.scroll, h.map};
    ASSERT_TRUE(fit_circuit(ctx));
    expect_contains_snugly(view_window(track), WorldBounds{-5200, -2000, 250, 300}, 409, 300);

    h.map.fit.track_stem = "monz"; // a choice made for another circuit is not this one's
    ASSERT_TRUE(fit_circuit(ctx));
    expect_contains_snugly(view_window(track), WorldBounds{2000, 5200, -300, -250}, 409, 300);
}

TEST_F(MapFitTest, WithoutAnOutlineTheLapsAreFittedAndWithoutACircuitNothingChanges) {
    // No outline file: the laps of the loaded car (a circle of radius 159 m round the origin).
    ASSERT_TRUE(fit_circuit(h.ctx));
    const auto laps = lap_bounds(h.race);
    ASSERT_TRUE(laps);
    EXPECT_NEAR(laps->x_max, 1000 / (2 * std::numbers::pi), 0.5);
    expect_contains_snugly(h.track_window(), *laps, 409, 409);
    for (int i = 1; i <= h.race.num_samples[1]; ++i) {
        const float* s = h.race.sample(i, 1);
        if (s[sample_time] > h.race.lap_end_time[1][static_cast<std::size_t>(h.race.num_laps[1])]) continue;
        EXPECT_GE(s[sample_x], h.track_window().x_left);
        EXPECT_LE(s[sample_x], h.track_window().x_right);
    }

    // A sample far away outside every lap (a car parked after the flag) is left out.
    float* parked = h.race.sample(h.race.num_samples[1], 1);
    parked[sample_x] = 90000;
    EXPECT_NEAR(lap_bounds(h.race)->x_max, laps->x_max, 1e-3);

    h.race.current_track.clear();
    const ViewWindow before = h.track_window();
    EXPECT_FALSE(fit_circuit(h.ctx));
    EXPECT_EQ(h.track_window().x_left, before.x_left);
    EXPECT_EQ(h.track_window().width(), before.width());
}

TEST_F(MapFitTest, ATinyCircuitIsNotZoomedPastTheSmallestWindowAndKeyZeroFits) {
    dir.write("imol.dat", "road\r\n10,10,12,11\r\n-9,-9,-9,-9\r\n");
    trackView_KeyPress(h.ctx, '0');
    EXPECT_NEAR(h.track_window().width(), map_min_wheel_width, 1e-9);
    EXPECT_NEAR((h.track_window().x_left + h.track_window().x_right) / 2, 11, 1e-9);
}

TEST(FitOnLoadOption, IsOffByDefaultAndStoredAsTrueOrFalse) {
    IniSettings settings;
    ViewState view;
    restore_fit_on_load(view, settings);
    EXPECT_FALSE(view.fit_on_load);
    EXPECT_EQ(settings.get_setting("view_fit_on_load", "?"), "False");
    MnuFitOnLoad_Click(view, settings);
    EXPECT_TRUE(view.fit_on_load);
    EXPECT_EQ(settings.get_setting("view_fit_on_load", "?"), "True");
    for (const auto& [text, on] :
         {std::pair{"True", true}, std::pair{"true", false}, std::pair{"yes", false}}) {
        settings.set_setting("view_fit_on_load", text);
        restore_fit_on_load(view, settings);
        EXPECT_EQ(view.fit_on_load, on) << text;
    }
}

} // namespace
} // namespace tarvex
