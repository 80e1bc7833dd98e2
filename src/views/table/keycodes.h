#pragma once
// The keycode line switch ("Keycodes Visible", settings key "view_keycodes") and the administrator
// unlock ("Enter Password"). Start-up restores the switch with the view options.

#include <functional>

namespace tarvex {

class Dialogs;
class IniSettings;
struct ViewState;

// State of the two Hotlap menu items beside the check mark (which is ViewState::keycodes_visible).
struct KeycodeMenu {
    bool keycodes_item_visible = true;
    bool keycodes_item_enabled = true;
    bool password_enabled = false; // disabled in the window's design; nothing enables it
};

// "Keycodes Visible": flips the check mark, redraws the table, writes "True" or "False".
void MnuKeycodes_Click(ViewState& view, IniSettings& settings, const std::function<void()>& redraw_table);

// "Enter Password": asks for the administrator password; on a match writes "Administrator" = "Yes",
// shows, checks and enables "Keycodes Visible", disables itself and redraws the table.
void MnuPassword_Click(Dialogs& dialogs, IniSettings& settings, ViewState& view, KeycodeMenu& menu,
                       const std::function<void()>& redraw_table);

} // namespace tarvex
