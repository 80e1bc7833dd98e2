/*
 * Checks the main window's layout arithmetic, which works in twips: min and max, conversion
 * between twips and pixels at a given dpi, and resize_main_view. resize_main_view places the
 * table, map and graph for a window size, and rescales the map's coordinate window so that its
 * centre and its units per twip survive. Each test builds a MainLayout with the start-up map and
 * graph windows, resizes it and compares the result with positions worked out by hand. A window
 * under 7000 twips in either direction is refused and leaves everything unchanged.
 */
#include "app/layout.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

// Start-up's coordinate windows: the map -2000..2000 both ways, the graph -5..25 by 396..90.
ScaleWindow start_map() {
    // Fields run left, top, width, height; the negative height puts larger y at the top, so this
    // spans y from 2000 down to -2000.
    return {-2000, 2000, 4000, -4000};
}
ScaleWindow start_graph() {
    return {-5, 396, 30, -306};
}

TEST(LayoutTest, MinAndMaxPreferTheSecondWhenEqual) {
    EXPECT_EQ(min(1, 2), 1);
    EXPECT_EQ(min(2.5, -1.0), -1.0);
    EXPECT_EQ(max(1, 2), 2);
    EXPECT_EQ(max(-0.0, 0.0), 0.0);
}

TEST(LayoutTest, TwipsAreFifteenPerPixelAt96Dpi) {
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, so 11925 twips give 795 pixels; at 120 dpi it is
    // 12, so 1440 twips give 120. A huge input comes back as 1000000.
    EXPECT_EQ(twips_to_pixels(11925, 96), 795);
    EXPECT_EQ(twips_to_pixels(-120, 96), -8);
    EXPECT_DOUBLE_EQ(pixels_to_twips(795, 96), 11925);
    EXPECT_EQ(twips_to_pixels(1440, 120), 120);
    EXPECT_EQ(twips_to_pixels(1e300, 96), 1000000);
}

TEST(LayoutTest, DefaultWindowGivesTheDesignedViews) {
    MainLayout layout;
    ScaleWindow map = start_map(), graph = start_graph();
    // For 11925 x 10035 the map side is min(10035 - 3900, 0.55 x 11925) = 6135. The graph's left
    // is 240 + 6135 + 100 = 6475, its width 11925 - 6475 - 300 = 5150 and its height 10035 - 3000
    // - 1200 = 5835; its scroll bar sits at 3000 + 5835 = 8835.
    ASSERT_TRUE(resize_main_view(layout, 11925, 10035, map, graph));
    EXPECT_DOUBLE_EQ(layout.table.width, 11175);
    EXPECT_DOUBLE_EQ(layout.tableVertScroll.left, 240 + 11175);
    EXPECT_DOUBLE_EQ(layout.tableHscroll.width, 11175);
    EXPECT_EQ(layout.trackView, (TwipsRect{240, 3000, 6135, 6135}));
    EXPECT_EQ(layout.graphView, (TwipsRect{6475, 3000, 5150, 5835}));
    EXPECT_EQ(layout.graphviewhscroll, (TwipsRect{6475, 8835, 5150, 255}));
    EXPECT_EQ(graph, start_graph()) << "the graph keeps its coordinate range";
    EXPECT_EQ(layout.ProgressLabel, MainLayout{}.ProgressLabel);
    EXPECT_EQ(layout.table.top, 60);
}

TEST(LayoutTest, MapSideIsTheSmallerOfHeightAndWidthShare) {
    struct Case {
        double width, height, side;
    };
    const Case cases[] = {
        {20000, 8000, 8000 - 3900}, // wide and low: limited by the height
        {8000, 15000, 8000 * 0.55}, // tall and narrow: limited by 0.55 x width
        {7000, 7000, 3100},
    };
    for (const Case& c : cases) {
        MainLayout layout;
        ScaleWindow map = start_map(), graph = start_graph();
        ASSERT_TRUE(resize_main_view(layout, c.width, c.height, map, graph));
        EXPECT_DOUBLE_EQ(layout.trackView.width, c.side) << c.width << " x " << c.height;
        EXPECT_DOUBLE_EQ(layout.trackView.height, c.side);
        EXPECT_DOUBLE_EQ(layout.graphView.left, 240 + c.side + 100);
        EXPECT_DOUBLE_EQ(layout.graphView.width, c.width - (240 + c.side + 100) - 300);
        EXPECT_DOUBLE_EQ(layout.graphView.height, c.height - 3000 - 1200);
    }
}

TEST(LayoutTest, SmallWindowKeepsThePreviousLayout) {
    for (auto [w, h] : {std::pair{6999.0, 12000.0}, std::pair{12000.0, 6999.0}}) {
        MainLayout layout;
        ScaleWindow map = start_map(), graph = start_graph();
        // 6999 in either direction is below the 7000-twip minimum, so the call returns false and
        // leaves both the layout and the map as they were.
        EXPECT_FALSE(resize_main_view(layout, w, h, map, graph));
        EXPECT_EQ(layout.trackView, MainLayout{}.trackView);
        EXPECT_EQ(layout.table, MainLayout{}.table);
        EXPECT_EQ(map, start_map());
    }
}

TEST(LayoutTest, MapKeepsItsCentreAndScaleAcrossResizes) {
    MainLayout layout;
    ScaleWindow map = start_map(), graph = start_graph();
    ASSERT_TRUE(resize_main_view(layout, 11925, 10035, map, graph));
    // First resize from the non-square creation size: the coarser scale (4000 over 6135 twips).
    EXPECT_DOUBLE_EQ(map.width, 4000);
    EXPECT_DOUBLE_EQ(map.height, -4000);
    EXPECT_DOUBLE_EQ(map.left + map.width / 2, 0);

    // Zoomed in around (300, -150): 600 units over the 6135-twip map.
    map = {0, 150, 600, -600};
    const double per_twip = 600 / 6135.0;
    // The new side is min(14000 - 3900, 0.55 x 20000) = 10100, so the map must widen to 10100 x
    // 600 / 6135 units around the same centre.
    ASSERT_TRUE(resize_main_view(layout, 20000, 14000, map, graph));
    const double side = layout.trackView.width;
    EXPECT_DOUBLE_EQ(side, 14000 - 3900);
    EXPECT_NEAR(map.left + map.width / 2, 300, 1e-9);
    EXPECT_NEAR(map.top + map.height / 2, -150, 1e-9);
    EXPECT_NEAR(map.width / side, per_twip, 1e-12);
    EXPECT_NEAR(-map.height / side, per_twip, 1e-12);
    EXPECT_EQ(graph, start_graph());
}

TEST(LayoutTest, NonSquareMapTakesTheCoarserScale) {
    MainLayout layout;
    layout.trackView = {240, 3000, 8000, 4000};
    ScaleWindow map{-400, 100, 800, -100}; // 0.1 units per twip across, 0.025 down
    ScaleWindow graph = start_graph();
    // Resized to a 6135 square, the coarser 0.1 units per twip is used both ways: 613.5 across and
    // -613.5 down, around the old centre y of 100 - 100 / 2 = 50.
    ASSERT_TRUE(resize_main_view(layout, 11925, 10035, map, graph));
    EXPECT_NEAR(map.width / layout.trackView.width, 0.1, 1e-12);
    EXPECT_NEAR(map.height / layout.trackView.height, -0.1, 1e-12);
    EXPECT_NEAR(map.top + map.height / 2, 50, 1e-9);
}

} // namespace
} // namespace tarvex
