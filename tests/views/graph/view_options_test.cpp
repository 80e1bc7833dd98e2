/*
 * Tests how view options are restored from IniSettings and written back, and how each view-menu
 * handler flips its ViewState flag, stores "True" or "False" and returns the view to redraw. It
 * also checks that the mph switch rescales the graph's y window while keeping its x window, and
 * that distance mode keeps the scale window and cursor. MnuAIload_Click is run with scripted
 * dialogs against a temporary directory, both for a chosen file and for a cancelled dialog.
 */
#include "views/graph/view_options.h"

#include "platform/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "views/graph/view_fixtures.h"
#include "views/track/ai_line.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tarvex {
namespace {

using testing::ViewHarness;

// Applies each pair through set_setting in the given order.
IniSettings settings_with(std::initializer_list<std::pair<const char*, const char*>> entries) {
    IniSettings s;
    for (const auto& [key, value] : entries)
        s.set_setting(key, value);
    return s;
}

// The flags start opposite their defaults, which shows that restoring from empty settings
// overwrites them. Every default is then stored, nine entries in all. Only keycodes is on, and
// speed is kph with factor 3.6.
TEST(RestoreViewOptions, WithoutSettingsTheDefaultsHoldAndAreStored) {
    IniSettings settings;
    ViewState view;
    view.graph_wide_lines = view.map_wide_lines = view.map_wide_outline = view.graph_vs_distance = true;
    view.keycodes_visible = false;
    restore_view_options(view, settings);
    EXPECT_EQ(view_menu_checks(view), (ViewMenuChecks{.MnuKeycodes = true}));
    EXPECT_EQ(view.speed_factor, 3.6);
    EXPECT_EQ(view.speed_unit, "kph");
    EXPECT_EQ(settings.get_setting("view_keycodes", "?"), "True");
    EXPECT_EQ(settings.get_setting("view_ai_line", "?"), "False");
    EXPECT_EQ(settings.get_setting("view_fit_on_load", "?"), "False");
    EXPECT_FALSE(view.fit_on_load);
    EXPECT_EQ(settings.get_setting("view_delta", "?"), "False");
    EXPECT_EQ(settings.entries().size(), 9u);
}

TEST(RestoreViewOptions, FiveKeysAreOnForAnythingButFalseTwoOnlyForExactlyTrue) {
    // Keys are matched whatever their case, as view_AI_line shows. "No", "yes" and lowercase
    // "false" all turn on the wide-line, outline and AI keys, while "False" turns keycodes off.
    // "yes" for view_mph still leaves kph.
    IniSettings settings = settings_with({{"graphview_widelines", "No"},
                                          {"trackview_widelines", "yes"},
                                          {"trackview_widetrackoutlines", "false"},
                                          {"view_AI_line", "True"},
                                          {"view_keycodes", "False"},
                                          {"view_mph", "yes"},
                                          {"view_distance", "true"},
                                          {"view_delta", "yes"}});
    ViewState view;
    restore_view_options(view, settings);
    EXPECT_EQ(view_menu_checks(view), (ViewMenuChecks{.MnuViewAILine = true,
                                                      .MnuTrack_Widelines = true,
                                                      .MnuGraph_widelines = true,
                                                      .MnuWideTrackOutline = true}));
    EXPECT_EQ(view.speed_unit, "kph");

    // Restoring the same view again resets graph_wide_lines to false, because a key missing from
    // the settings takes its default.
    IniSettings exact = settings_with({{"view_mph", "True"}, {"VIEW_DISTANCE", "True"}, {"View_Delta", "True"}});
    restore_view_options(view, exact);
    EXPECT_TRUE(view.delta_time);
    EXPECT_EQ(view.speed_factor, 2.236);
    EXPECT_EQ(view.speed_unit, "mph");
    EXPECT_TRUE(view.graph_vs_distance);
    EXPECT_FALSE(view.graph_wide_lines);
}

TEST(ViewMenu, EachSwitchFlipsItsStateStoresItAndNamesTheViewToRedraw) {
    using Click = ViewRedraw (*)(ViewState&, IniSettings&);
    // Each case pairs a handler with its stored key, the ViewState member it flips and the redraw
    // it asks for. Map switches ask for the track view and graph switches for the graph.
    struct Case {
        const char* key;
        Click click;
        bool ViewState::*flag;
        ViewRedraw redraw;
    };
    const Case cases[] = {
        {"view_AI_line", MnuViewAILine_Click, &ViewState::view_ai_line, {.track = true}},
        {"trackview_widelines", MnuTrack_Widelines_Click, &ViewState::map_wide_lines, {.track = true}},
        {"graphview_widelines", MnuGraph_widelines_Click, &ViewState::graph_wide_lines, {.graph = true}},
        {"trackview_widetrackoutlines",
         MnuWideTrackOutline_Click,
         &ViewState::map_wide_outline,
         {.track = true}},
        {"view_distance", MnuViewDistance_Click, &ViewState::graph_vs_distance, {.graph = true}},
        {"view_delta", MnuViewDelta_Click, &ViewState::delta_time, {.graph = true}},
    };
    // Fresh settings and view for each case, so each flag starts false.
    for (const Case& c : cases) {
        IniSettings settings;
        ViewState view;
        EXPECT_EQ(c.click(view, settings), c.redraw) << c.key;
        EXPECT_TRUE(view.*c.flag) << c.key;
        EXPECT_EQ(settings.get_setting(c.key, "?"), "True") << c.key;
        c.click(view, settings);
        EXPECT_FALSE(view.*c.flag) << c.key;
        EXPECT_EQ(settings.get_setting(c.key, "?"), "False") << c.key;
    }
}

// The y window is converted by 2.236 / 3.6. For example 90 / 3.6 = 25 and 25 × 2.236 = 55.9, while
// 396 becomes 245.96. Switching back returns to 90 and 396.
TEST(ViewMenu, MphKeepsTheVisibleSpeedsAndTheXWindow) {
    IniSettings settings;
    ViewState view;
    RecordingSurface graph(343, 389);
    set_view_window(graph, 3, 33, 90, 396);
    EXPECT_EQ(MnuViewMph_Click(view, settings, graph), (ViewRedraw{.graph = true}));
    ViewWindow w = view_window(graph);
    EXPECT_NEAR(w.y_bottom, 55.9, 1e-9);
    EXPECT_NEAR(w.y_top, 245.96, 1e-9);
    EXPECT_EQ(w.x_left, 3);
    EXPECT_EQ(w.x_right, 33);
    EXPECT_EQ(view.speed_unit, "mph");
    EXPECT_EQ(view.speed_factor, 2.236);
    EXPECT_TRUE(view_menu_checks(view).MnuViewMph);
    EXPECT_EQ(settings.get_setting("view_mph", "?"), "True");

    MnuViewMph_Click(view, settings, graph);
    w = view_window(graph);
    EXPECT_NEAR(w.y_bottom, 90, 1e-9);
    EXPECT_NEAR(w.y_top, 396, 1e-9);
    EXPECT_EQ(view.speed_unit, "kph");
    EXPECT_EQ(settings.get_setting("view_mph", "?"), "False");
}

TEST(ViewMenu, DistanceKeepsTheWindowAndTheCursorNumbers) {
    // The harness starts with the start-up windows, so before holds the default graph scale.
    ViewHarness h;
    h.view.cursor_pos = 12.5;
    const ScaleWindow before = scale_window(h.graph);
    IniSettings settings;
    MnuViewDistance_Click(h.view, settings);
    EXPECT_EQ(h.view.cursor_pos, 12.5);
    EXPECT_EQ(scale_window(h.graph), before);
}

class LoadAiLine : public ::testing::Test {
protected:
    // Two waypoints with CRLF line endings. Their third coordinates, 20 and 25, become ai_z.
    LoadAiLine() { dir.write("monz.aiw", "wp_pos=(10,0,20)\r\nwp_pos=(15,0,25)\r\n"); }
    testing::TempDir dir;
    GamePathResolver resolver{dir / "wine"};
    ScriptedDialogs dialogs;
    AiLine ai;
    ViewState view;
};

TEST_F(LoadAiLine, ReadsTheChosenFileAndTicksViewAiLine) {
    // The dialog answers with an upper-case name, so the load must find the file whatever the case
    // of its name.
    dialogs.answer((dir / "MONZ.AIW").string()); // the file is monz.aiw
    EXPECT_EQ(MnuAIload_Click(ai, view, dialogs, resolver), (ViewRedraw{.track = true}));
    EXPECT_EQ(ai.ai_count, 2);
    EXPECT_EQ(ai.ai_z[2], 25);
    EXPECT_TRUE(view.view_ai_line);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const FileDialogRequest& request = dialogs.shown()[0].request;
    // The filter has two entries, and index 2 selects the AI file one.
    EXPECT_EQ(request.filter, "All Files (*.*)|*.*|AI Files(*.aiw)|*.aiw");
    EXPECT_EQ(request.filter_index, 2);
    EXPECT_TRUE(request.hide_read_only);
}

TEST_F(LoadAiLine, ACancelledDialogChangesNothing) {
    ai.ai_count = 1;
    // A nullopt answer is a cancel. The count set above and view_ai_line must stay as they were,
    // and no redraw is asked for.
    dialogs.answer(std::nullopt);
    EXPECT_EQ(MnuAIload_Click(ai, view, dialogs, resolver), ViewRedraw{});
    EXPECT_EQ(ai.ai_count, 1);
    EXPECT_FALSE(view.view_ai_line);
}

} // namespace
} // namespace tarvex
