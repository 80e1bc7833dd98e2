/*
 * Reads whole files into memory, writes files by replacing them in one step, and splits text into
 * lines, using POSIX calls directly. read_whole_file opens the file and checks its kind, then
 * hands the descriptor to read_open_file, which checks the size limit, allocates and reads.
 * write_file_atomically writes a temporary file in the target's folder and renames it over the
 * target. Errors come back as readable reasons rather than exceptions.
 */
#include "platform/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvex {

FileBytes read_whole_file(const std::filesystem::path& path, std::uintmax_t max_bytes) {
    FileBytes result;
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer forever. It has no effect
    // on reading a regular file, the only kind read past the check below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        result.error = std::strerror(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // When fstat itself failed, info is still zeroed, so this reports "it is not a regular
        // file".
        result.error = S_ISDIR(info.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
        ::close(fd);
        return result;
    }
    result = read_open_file(fd, max_bytes);
    ::close(fd);
    return result;
}

FileBytes read_open_file(int fd, std::uintmax_t max_bytes) {
    FileBytes result;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    // E.g. a 300 MiB file against a 256 MiB limit reports "it is too large (300 MiB; the limit is
    // 256 MiB)"; both sizes are whole MiB, rounded down.
    if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
        result.error = "it is too large (" + std::to_string(info.st_size / (1024 * 1024)) + " MiB; the limit is " +
                       std::to_string(max_bytes / (1024 * 1024)) + " MiB)";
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
        // pread at an explicit offset leaves the descriptor's file position untouched.
        const ssize_t n =
            ::pread(fd, result.bytes.data() + done, result.bytes.size() - done, static_cast<off_t>(done));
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

std::optional<std::string> write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // A short temporary name: a target whose name is near the system's 255-byte limit still gets
    // written.
    std::string temp = (folder / ".tarvex-XXXXXX").string();
    // The temporary sits in the target's folder so the rename below stays within one file system.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return std::string("cannot create a file in ") + folder.string() + ": " + std::strerror(errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns zero bytes is reported as lack of space.
            const std::string reason = std::strerror(n < 0 ? errno : ENOSPC);
            ::close(fd);
            ::unlink(temp.c_str());
            return "cannot write " + path.string() + ": " + reason;
        }
        done += static_cast<std::size_t>(n);
    }
    ::fchmod(fd, 0644);
    // Contents are flushed to disk before the rename, so the renamed file already holds all the
    // bytes.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(temp.c_str());
        return "cannot write " + path.string() + ": " + reason;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(temp.c_str());
        return "cannot replace " + path.string() + ": " + reason;
    }
    return std::nullopt;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // A CR directly followed by LF ends one line, not two, while a lone CR or LF each ends a
        // line, so "a\r\n\nb" gives "a", "", "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A terminator at the very end adds no empty last line.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

} // namespace tarvex
