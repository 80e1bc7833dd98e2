#pragma once
// The program's dialogs behind one interface: the Qt implementation for the window, a scripted
// one for tests. Every message box carries the caption "Tarvex".

#include "platform/message.h"

#include <optional>
#include <string>

namespace tarvex {

// Paths in file dialogs (initial_dir, file_name and the chosen path) are native file-system paths
// (UTF-8); titles, filters, prompts and messages are Windows-1252 text.
struct FileDialogRequest {
    std::string title;
    std::string initial_dir;
    std::string file_name;
    std::string filter;      // "Name|pattern|Name|pattern", patterns match without regard to case
    int filter_index = 1;    // 1-based entry preselected
    bool hide_read_only = true;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message box with an OK button.
    virtual void message_box(const Message& message) = 0;
    // Asks for a text; nothing when cancelled.
    virtual std::optional<std::string> input_box(const std::string& prompt, const std::string& title) = 0;
    // File dialogs; nothing when cancelled, else the chosen path (possibly empty).
    virtual std::optional<std::string> open_file(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> save_file(const FileDialogRequest& request) = 0;
    virtual void beep() = 0;
};

} // namespace tarvex
