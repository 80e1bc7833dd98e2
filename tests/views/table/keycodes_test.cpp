/*
 * Tests the keycode menu handlers. MnuKeycodes_Click flips keycode visibility, writes it to
 * settings and redraws. MnuPassword_Click asks for a password through scripted dialogs and, only
 * on a match, unlocks keycode visibility.
 */
#include "views/table/keycodes.h"

#include "platform/ini_settings.h"
#include "platform/scripted_dialogs.h"
#include "views/view_state.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

TEST(KeycodesTest, ToggleTwiceWritesFalseThenTrue) {
    IniSettings settings;
    ViewState view;
    int redraws = 0;
    // ViewState starts with keycodes shown, so the first click hides them and writes "False"; each
    // click redraws once.
    MnuKeycodes_Click(view, settings, [&] { ++redraws; });
    EXPECT_FALSE(view.keycodes_visible);
    EXPECT_EQ(settings.get_setting("view_keycodes", "?"), "False");
    MnuKeycodes_Click(view, settings, [&] { ++redraws; });
    EXPECT_TRUE(view.keycodes_visible);
    EXPECT_EQ(settings.get_setting("view_keycodes", "?"), "True");
    EXPECT_EQ(redraws, 2);
}

TEST(KeycodesTest, PasswordUnlocksOnlyOnAMatch) {
    struct Case {
        std::optional<std::string> answer;
        bool accepted;
    };
    // The cases are a cancelled dialog, an empty answer, a wrong answer, a near miss one character
    // short, and two matches that differ only in letter case and surrounding spaces.
    const Case cases[] = {{std::nullopt, false},     {"", false},
                          {"wrong", false},          {"q48317nebri", false},
                          {"  Q48317NEBRID ", true}, {"q48317nebrid", true}};
    for (const Case& c : cases) {
        ScriptedDialogs dialogs;
        dialogs.answer(c.answer);
        IniSettings settings;
        ViewState view;
        view.keycodes_visible = false;
        KeycodeMenu menu;
        menu.password_enabled = true;
        int redraws = 0;
        MnuPassword_Click(dialogs, settings, view, menu, [&] { ++redraws; });

        // Each attempt shows the prompt and then one message with the result.
        ASSERT_EQ(dialogs.shown().size(), 2u);
        EXPECT_EQ(dialogs.shown()[0].title, "Administrator");
        EXPECT_EQ(dialogs.shown()[0].prompt, "Please enter\r\nAdministrator password");
        const std::string text = dialogs.messages().at(0).text;
        if (c.accepted) {
            EXPECT_EQ(text, "Password accepted\r\nUnlocking keycode visibility");
            // An accepted password records the Administrator setting, shows the keycodes, disables
            // the menu item and redraws once.
            EXPECT_EQ(settings.get_setting("Administrator", ""), "Yes");
            EXPECT_TRUE(view.keycodes_visible);
            EXPECT_FALSE(menu.password_enabled);
            EXPECT_EQ(redraws, 1);
        } else {
            EXPECT_EQ(text, "Ooooppps\r\nincorrect password");
            EXPECT_TRUE(settings.entries().empty());
            EXPECT_FALSE(view.keycodes_visible);
            EXPECT_TRUE(menu.password_enabled);
            EXPECT_EQ(redraws, 0);
        }
        // The unlock does not write view_keycodes.
        for (const auto& [key, value] : settings.entries())
            EXPECT_NE(key, "view_keycodes");
    }
}

} // namespace
} // namespace tarvex
