/*
 * Tests the view menu handlers, each called with a fresh Rig of ViewMenuTargets. A switch flips
 * one ViewState flag, stores it as "True" or "False" under its settings key, and redraws one view
 * through a callback that appends to log. The mph handler also rescales the graph so that the same
 * speeds stay in view. The version check covers the caption and the about line.
 */
#include "app/view_options.h"

#include "app/ini_settings.h"
#include "app/version_info.h"
#include "platform/recording_surface.h"
#include "views/view_state.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

struct Rig {
    ViewState view;
    IniSettings settings;
    RecordingSurface graph{300, 300};
    std::string log;
    // The two callbacks stand in for redrawing the track view and the graph view, and each appends
    // its name to log, so a test can count redraws.
    ViewMenuTargets targets{view, settings, graph, [this] { log += "track "; }, [this] { log += "graph "; }};
};

TEST(ViewMenuTest, EachSwitchWritesItsKeyAndRedrawsItsView) {
    struct Case {
        void (*click)(ViewMenuTargets&);
        const char* key;
        bool ViewState::*flag;
        const char* redraw;
    };
    const Case cases[] = {
        {MnuTrack_Widelines_Click, "trackview_widelines", &ViewState::map_wide_lines, "track "},
        {MnuGraph_widelines_Click, "graphview_widelines", &ViewState::graph_wide_lines, "graph "},
        {MnuWideTrackOutline_Click, "trackview_widetrackoutlines", &ViewState::map_wide_outline, "track "},
        {MnuViewDistance_Click, "view_distance", &ViewState::graph_vs_distance, "graph "},
        {MnuViewAILine_Click, "view_ai_line", &ViewState::view_ai_line, "track "},
    };
    // Each case gets a new Rig, so every flag starts false. The first click must set it and write
    // "True", and the second click must clear it and write "False". That means two redraws of the
    // same view, for example "track track ".
    for (const Case& c : cases) {
        Rig rig;
        c.click(rig.targets);
        EXPECT_TRUE(rig.view.*c.flag) << c.key;
        EXPECT_EQ(rig.settings.get_setting(c.key, "?"), "True") << c.key;
        c.click(rig.targets);
        EXPECT_FALSE(rig.view.*c.flag) << c.key;
        EXPECT_EQ(rig.settings.get_setting(c.key, "?"), "False") << c.key;
        EXPECT_EQ(rig.log, std::string(c.redraw) + c.redraw) << c.key;
    }
}

TEST(ViewMenuTest, MphKeepsTheVisibleSpeedRange) {
    Rig rig;
    // Left -5, top 396, width 30 and height -306, so the bottom of the scale is 90.
    rig.graph.set_scale(-5, 396, 30, -306); // 396 down to 90 kph
    MnuViewMph_Click(rig.targets);
    EXPECT_EQ(rig.view.speed_unit, "mph");
    EXPECT_DOUBLE_EQ(rig.view.speed_factor, 2.236);
    // Both ends are scaled by the same ratio: 396 becomes 245.96 and 90 becomes 55.9, a factor of
    // about 0.6211 each. The horizontal range is left as it was.
    EXPECT_NEAR(rig.graph.scale_top(), 245.96, 1e-9);
    EXPECT_NEAR(rig.graph.scale_top() + rig.graph.scale_height(), 55.9, 1e-9);
    EXPECT_DOUBLE_EQ(rig.graph.scale_left(), -5);
    EXPECT_DOUBLE_EQ(rig.graph.scale_width(), 30);
    EXPECT_EQ(rig.settings.get_setting("view_mph", "?"), "True");
    EXPECT_EQ(rig.log, "graph ");
    MnuViewMph_Click(rig.targets);
    EXPECT_EQ(rig.view.speed_unit, "kph");
    EXPECT_NEAR(rig.graph.scale_top(), 396, 1e-9);
    EXPECT_EQ(rig.settings.get_setting("view_mph", "?"), "False");
}

TEST(VersionTest, CaptionAndAboutLineCarryTheVersion) {
    const ProgramVersion v{1, 81, 22};
    const std::string caption = main_caption(v);
    // rfind with position 0 checks that the caption starts with the name. The last 8 characters
    // show only major and minor, while the build number 22 appears only in the version line.
    EXPECT_EQ(caption.rfind("Tarvex for F1-2000", 0), 0u);
    EXPECT_EQ(caption.substr(caption.size() - 8), " (v1.81)");
    EXPECT_EQ(version_line(v), "version:1.81.22");
}

} // namespace
} // namespace tarvex
