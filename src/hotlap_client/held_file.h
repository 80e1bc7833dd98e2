#pragma once
// HeldFile: the replay the game is writing, opened when the client first finds it and kept open
// until it is copied. Whatever later takes the replay's name (a file renamed over it after the game
// closed it), the copy comes from the file the game wrote, and the client can tell that the name no
// longer leads there.

#include "platform/file_io.h"

#include <filesystem>
#include <string>

namespace tarvex {

class HeldFile {
public:
    // Opens without waiting: a named pipe, socket or device in the file's place is refused at once.
    explicit HeldFile(const std::filesystem::path& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    // Why the file could not be held ("" when it is held).
    const std::string& error() const { return error_; }

    // True when path still names the held file (the same file on the same device).
    bool still_named_by(const std::filesystem::path& path) const;

    // The held file's bytes as they stand now, read from its start.
    FileBytes read_all(std::uintmax_t max_bytes = max_file_bytes) const;

private:
    int fd_ = -1;
    std::string error_;
};

} // namespace tarvex
