/*
 * Keeps a read-only descriptor to one regular file, opened once, so that later checks and reads
 * reach that file whatever its path names afterwards. The constructor either keeps the descriptor
 * or records why not in error_. still_named_by compares the descriptor's device and inode with
 * those of the path. read_all reads through the descriptor.
 */
#include "hotlap_client/held_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvex {

HeldFile::HeldFile(const std::filesystem::path& path) {
    // O_NONBLOCK keeps the open from waiting on a named pipe, and O_CLOEXEC keeps the descriptor
    // out of any program started later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return;
    }
    struct stat info {};
    // This refuses a directory, pipe or device that did open; the descriptor is closed, so a
    // refused file leaves nothing held.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = "it is not a regular file";
        ::close(fd);
        return;
    }
    fd_ = fd;
}

HeldFile::~HeldFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool HeldFile::still_named_by(const std::filesystem::path& path) const {
    if (fd_ < 0) return false;
    struct stat held {};
    struct stat named {};
    // lstat: a symbolic link put in the replay's place is another file, even if it points here.
    if (::fstat(fd_, &held) != 0 || ::lstat(path.c_str(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

FileBytes HeldFile::read_all(std::uintmax_t max_bytes) const {
    if (fd_ < 0) {
        FileBytes result;
        result.error = error_;
        return result;
    }
    return read_open_file(fd_, max_bytes);
}

} // namespace tarvex
