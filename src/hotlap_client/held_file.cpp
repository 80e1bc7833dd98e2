#include "hotlap_client/held_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvex {

HeldFile::HeldFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return;
    }
    struct stat info {};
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
    FileBytes result;
    struct stat info {};
    if (fd_ < 0) {
        result.error = error_;
        return result;
    }
    if (::fstat(fd_, &info) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
        result.error = "it is too large (" + std::to_string(info.st_size / (1024 * 1024)) +
                       " MiB; the limit is " + std::to_string(max_bytes / (1024 * 1024)) + " MiB)";
        return result;
    }
    try {
        result.bytes.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        result.error = "there is not enough memory to read it";
        return result;
    }
    std::size_t done = 0;
    while (done < result.bytes.size()) {
        const ssize_t n =
            ::pread(fd_, result.bytes.data() + done, result.bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.error = std::strerror(errno);
            result.bytes.clear();
            return result;
        }
        if (n == 0) break; // the file shrank since fstat
        done += static_cast<std::size_t>(n);
    }
    result.bytes.resize(done);
    return result;
}

} // namespace tarvex
