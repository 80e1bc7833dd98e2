#pragma once
// A message for the user: the text and the icon of its message box.

#include <string>
#include <string_view>

namespace tarvex {

enum class MessageIcon { none, warning, critical };

struct Message {
    std::string text;
    MessageIcon icon = MessageIcon::none;
};

// Message texts break their lines the Windows way; the Qt dialogs turn this into a newline.
inline constexpr std::string_view line_break = "\r\n";

} // namespace tarvex
