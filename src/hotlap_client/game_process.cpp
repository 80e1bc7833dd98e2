#include "hotlap_client/game_process.h"

#include "platform/file_io.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace tarvex {

bool is_file_open(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return false;
    const fs::path self = fs::read_symlink("/proc/self", ec); // our own process id
    for (fs::directory_iterator proc("/proc", ec), end; !ec && proc != end; proc.increment(ec)) {
        const std::string pid = proc->path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid == self.string())
            continue;
        std::error_code fd_ec;
        for (fs::directory_iterator fd(proc->path() / "fd", fd_ec); !fd_ec && fd != end;
             fd.increment(fd_ec)) {
            std::error_code link_ec;
            const fs::path target = fs::read_symlink(fd->path(), link_ec);
            // Sockets, pipes and the like read "socket:[1234]"; only paths can be our file.
            if (link_ec || !target.is_absolute()) continue;
            std::error_code same_ec;
            if (fs::equivalent(fd->path(), path, same_ec) && !same_ec) return true;
        }
    }
    return false;
}

std::optional<fs::path> find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    std::string folders = path;
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty()) continue;
        const fs::path candidate = fs::path(folder) / name;
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

bool is_windows_executable(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    char mark[2] = {};
    return in.read(mark, 2) && mark[0] == 'M' && mark[1] == 'Z';
}

std::optional<std::string> start_detached(const fs::path& program, const std::optional<std::string>& arg,
                                          const fs::path& folder) {
    // Everything the children need is prepared before fork: after it only plain system calls run.
    const std::string program_text = program.string();
    const std::string folder_text = folder.string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program_text.c_str()));
    if (arg) argv.push_back(const_cast<char*>(arg->c_str()));
    argv.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return std::string("cannot start: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return std::string("cannot start: ") + std::strerror(error);
    }
    if (child == 0) {
        ::close(report[0]);
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                const int error = errno;
                (void)!::write(report[1], &error, sizeof error);
            }
            ::_exit(0);
        }
        ::setsid();
        // The game talks to no terminal of ours.
        const int null_device = ::open("/dev/null", O_RDWR);
        if (null_device >= 0) {
            ::dup2(null_device, 0);
            ::dup2(null_device, 1);
            ::dup2(null_device, 2);
            if (null_device > 2) ::close(null_device);
        }
        if (::chdir(folder_text.c_str()) == 0) ::execv(program_text.c_str(), argv.data());
        const int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got > 0) return std::string("cannot start ") + program_text + ": " + std::strerror(error);
    return std::nullopt;
}

GameStart start_game_executable(const fs::path& exe, const fs::path& game_folder) {
    GameStart result;
    if (is_windows_executable(exe)) {
        const auto wine = find_on_path("wine");
        if (!wine) {
            result.note = "wine is not on the PATH - cannot start F1 2000, please start it yourself";
            return result;
        }
        if (auto error = start_detached(*wine, exe.string(), game_folder)) {
            result.note = *error;
            return result;
        }
        result.started = true;
        result.note = "F1 2000 started with wine";
        return result;
    }
    if (auto error = start_detached(exe, std::nullopt, game_folder)) {
        result.note = *error;
        return result;
    }
    result.started = true;
    return result;
}

} // namespace tarvex
