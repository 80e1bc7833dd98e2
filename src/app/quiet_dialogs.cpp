/*
 * Writes the messages of a run that must not ask anything to a text stream, after fixing their
 * line endings and text with message_text_for_display.
 */
#include "app/quiet_dialogs.h"

#include "platform/ansi_text.h"

#include <ostream>

namespace tarvex {

std::string message_text_for_display(const std::string& ansi_text) {
    std::string text;
    for (std::size_t i = 0; i < ansi_text.size(); ++i) {
        if (ansi_text[i] == '\r') {
            text += '\n';
            // In a "\r\n" pair, the '\r' already wrote the newline, so the '\n' that follows is
            // skipped.
            if (i + 1 < ansi_text.size() && ansi_text[i + 1] == '\n') ++i;
        } else {
            text += ansi_text[i];
        }
    }
    return shown_text(text);
}

void QuietDialogs::message_box(const Message& message) {
    out_ << "tarvex: " << message_text_for_display(message.text) << "\n";
}

} // namespace tarvex
