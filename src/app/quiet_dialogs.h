#pragma once
// Dialogs for a run that must not ask anything (--screenshot): messages go to a text stream, every
// question is answered with cancel.

#include "platform/dialogs.h"

#include <iosfwd>

namespace tarvex {

class QuietDialogs : public Dialogs {
public:
    explicit QuietDialogs(std::ostream& out) : out_(out) {}
    void message_box(const Message& message) override;
    std::optional<std::string> input_box(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> open_file(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> save_file(const FileDialogRequest&) override { return std::nullopt; }
    void beep() override {}

private:
    std::ostream& out_;
};

// Message text for a terminal: UTF-8, each "\r\n" or lone "\r" a newline.
std::string message_text_for_display(const std::string& ansi_text);

} // namespace tarvex
