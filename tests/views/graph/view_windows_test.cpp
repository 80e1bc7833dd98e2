#include "views/graph/view_windows.h"

#include "views/graph/view_fixtures.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using testing::ViewHarness;

TEST(FirstWindows, MapAndGraphStartWhereTheProgramHasAlwaysOpenedThem) {
    for (const auto& [factor, bottom, top] :
         {std::tuple{3.6, 90.0, 396.0}, std::tuple{2.236, 55.9, 245.96}}) {
        RecordingSurface track(409, 409), graph(343, 389);
        ViewState view;
        view.speed_factor = factor;
        view.cursor_pos = 12;
        set_first_view_windows(track, graph, view);
        EXPECT_EQ(scale_window(track), (ScaleWindow{-2000, 2000, 4000, -4000}));
        const ViewWindow g = view_window(graph);
        EXPECT_EQ(g.x_left, -5);
        EXPECT_EQ(g.x_right, 25);
        EXPECT_NEAR(g.y_bottom, bottom, 1e-9);
        EXPECT_NEAR(g.y_top, top, 1e-9);
        EXPECT_EQ(view.cursor_pos, -999);
    }
}

TEST(FirstWindows, ANewCircuitResetsAndErasesTheMap) {
    RecordingSurface track(409, 409);
    reset_track_map(track);
    EXPECT_EQ(scale_window(track), (ScaleWindow{-1500, 1500, 3000, -3000}));
    EXPECT_EQ(track.calls().back().kind, DrawCall::Kind::clear);
}

TEST(MapResize, KeepsTheCentreAndTheScaleOnANewSquare) {
    // A map zoomed to 300 x 300 units around (100, -50) on 409 pixels, grown to 500 pixels.
    const ScaleWindow zoomed{-50, 100, 300, -300};
    const ScaleWindow grown = map_window_for_size(zoomed, 409, 409, 500, 500);
    const double f = 300.0 / 409;
    EXPECT_NEAR(grown.left + grown.width / 2, 100, 1e-9);
    EXPECT_NEAR(grown.top + grown.height / 2, -50, 1e-9);
    EXPECT_NEAR(grown.width, 500 * f, 1e-9);
    EXPECT_NEAR(grown.height, -500 * f, 1e-9);
}

TEST(MapResize, TakesTheCoarserOfTwoScalesSoTheCircuitNeverGrows) {
    // 4000 x 4000 units on a 409 x 300 pixel control: 9.78 units per pixel across, 13.33 down. The
    // square of side 409 takes 13.33 on both axes and so shows more than 4000 units across.
    const ScaleWindow start{-2000, 2000, 4000, -4000};
    const ScaleWindow square = map_window_for_size(start, 409, 300, 409, 409);
    const double f = 4000.0 / 300;
    EXPECT_NEAR(square.width, 409 * f, 1e-9);
    EXPECT_NEAR(square.height, -409 * f, 1e-9);
    EXPECT_NEAR(square.left, -409 * f / 2, 1e-9);
    EXPECT_NEAR(square.top, 409 * f / 2, 1e-9);
    // The default layout: 6555 x 6135 twips become a square of 6135 at 4000 / 6135 units per twip.
    EXPECT_EQ(map_window_for_size(start, 6555, 6135, 6135, 6135), start);
    // Sizes of a control not yet laid out leave the window alone.
    EXPECT_EQ(map_window_for_size(start, 0, 6135, 6135, 6135), start);
    EXPECT_EQ(map_window_for_size(start, 6555, 6135, 0, 0), start);
}

TEST(ViewResize, ZoomAndCursorSurviveAResize) {
    ViewHarness h;
    set_view_window(h.track, 100, 400, -200, 100);
    set_view_window(h.graph, 12, 18, 100, 200);
    h.view.cursor_pos = 15;
    const auto before = remember_view_windows(h.track, h.graph);
    h.track.resize(300, 300);
    h.graph.resize(500, 200);
    restore_view_windows(before, h.track, h.graph);

    const ViewWindow m = h.track_window();
    EXPECT_NEAR((m.x_left + m.x_right) / 2, 250, 1e-9);
    EXPECT_NEAR((m.y_bottom + m.y_top) / 2, -50, 1e-9);
    EXPECT_NEAR(m.width(), 300.0 / 409 * 300, 1e-9);
    EXPECT_NEAR(m.height(), 300.0 / 409 * 300, 1e-9);
    const ViewWindow g = h.graph_window();
    EXPECT_EQ(g.x_left, 12);
    EXPECT_EQ(g.x_right, 18);
    EXPECT_EQ(g.y_bottom, 100);
    EXPECT_EQ(g.y_top, 200);
    EXPECT_EQ(h.view.cursor_pos, 15);
}

} // namespace
} // namespace tarvex
