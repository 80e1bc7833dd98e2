/*
 * Menu handlers for the keycode line. One flips the view switch, redraws the table and saves the
 * switch; the other checks a typed answer and, on a match, saves the unlock, shows and enables the
 * menu item, turns the line on and redraws.
 */
#include "views/table/keycodes.h"

#include "platform/ansi_text.h"
#include "platform/dialogs.h"
#include "platform/ini_settings.h"
#include "views/view_state.h"

namespace tarvex {

namespace {
constexpr const char* administrator_password = "q48317nebrid";
}

void MnuKeycodes_Click(ViewState& view, IniSettings& settings, const std::function<void()>& redraw_table) {
    view.keycodes_visible = !view.keycodes_visible;
    if (redraw_table) redraw_table();
    settings.set_setting("view_keycodes", view.keycodes_visible ? "True" : "False");
}

void MnuPassword_Click(Dialogs& dialogs, IniSettings& settings, ViewState& view, KeycodeMenu& menu,
                       const std::function<void()>& redraw_table) {
    const std::string prompt = "Please enter" + std::string(line_break) + "Administrator password";
    const auto answer = dialogs.input_box(prompt, "Administrator");
    // A cancelled box gives an empty answer; typed text is lowercased and trimmed of blanks first,
    // so letter case and surrounding blanks do not affect the comparison.
    const std::string given = answer ? std::string(trim_blanks(to_lower_ansi(*answer))) : std::string();
    if (given.empty() || given != administrator_password) {
        dialogs.message_box({"Ooooppps" + std::string(line_break) + "incorrect password", MessageIcon::none});
        return;
    }
    dialogs.message_box(
        {"Password accepted" + std::string(line_break) + "Unlocking keycode visibility", MessageIcon::none});
    settings.set_setting("Administrator", "Yes");
    menu.keycodes_item_visible = true;
    menu.keycodes_item_enabled = true;
    view.keycodes_visible = true;
    menu.password_enabled = false;
    // The redraw comes after keycodes_visible is set, so the table draws the keycode line.
    if (redraw_table) redraw_table();
}

} // namespace tarvex
