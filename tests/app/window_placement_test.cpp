#include "app/window_placement.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

const PixelRect left_screen{0, 0, 1920, 1050};     // available area, a panel below
const PixelRect right_screen{1920, 0, 1280, 1024}; // a smaller second monitor
constexpr int title_bar = 24;

TEST(WindowPlacement, AFrameWhoseTitleBarIsOnAScreenStaysAsStored) {
    const PixelRect cases[] = {
        {260, 124, 795, 669},   // the default window
        {-700, 100, 795, 669},  // mostly off the left edge, its right end still grippable
        {1800, 500, 795, 400},  // across both screens
        {2000, 1000, 300, 300}, // title bar at the very bottom of the second screen
    };
    for (const PixelRect& frame : cases)
        EXPECT_EQ(place_on_screens(frame, {left_screen, right_screen}, title_bar), frame) << frame.left;
}

TEST(WindowPlacement, ATitleBarOffEveryScreenComesBackOntoTheNearestScreen) {
    struct Case {
        PixelRect stored, placed;
    };
    const Case cases[] = {
        {{260, -300, 795, 669}, {260, 0, 795, 669}},    // crept above the top after restarts
        {{100, 5000, 795, 669}, {100, 381, 795, 669}},  // far below
        {{-5000, 100, 795, 669}, {0, 100, 795, 669}},   // far left
        {{9000, 100, 795, 669}, {2405, 100, 795, 669}}, // far right: the second screen
        {{3300, -40, 400, 300}, {2800, 0, 400, 300}},   // above and right of the second screen
        {{260, 1040, 795, 669}, {260, 381, 795, 669}},  // title bar cut by the panel
    };
    for (const Case& c : cases)
        EXPECT_EQ(place_on_screens(c.stored, {left_screen, right_screen}, title_bar), c.placed)
            << c.stored.left << "," << c.stored.top;
}

TEST(WindowPlacement, AFrameStoredWhileMaximisedShrinksToItsScreen) {
    // A maximised window's frame lies a few pixels outside the screen on some window managers.
    EXPECT_EQ(place_on_screens({-4, -4, 1928, 1058}, {left_screen}, title_bar),
              (PixelRect{0, 0, 1920, 1050}));
    EXPECT_EQ(place_on_screens({1916, 0, 1928, 1058}, {left_screen, right_screen}, title_bar),
              (PixelRect{1920, 0, 1280, 1024}));
    EXPECT_EQ(place_on_screens({10, 10, 500, 400}, {}, title_bar), (PixelRect{10, 10, 500, 400}))
        << "no screens";
}

} // namespace
} // namespace tarvex
