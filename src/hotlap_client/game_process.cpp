#include "hotlap_client/game_process.h"

#include "platform/file_io.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace tarvex {

bool is_file_open(const fs::path& path) {
    // stat never opens the file: a named pipe here cannot block the test.
    struct stat wanted {};
    if (::stat(path.c_str(), &wanted) != 0) return false;
    std::error_code ec;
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
            struct stat held {};
            if (::stat(fd->path().c_str(), &held) == 0 && held.st_dev == wanted.st_dev &&
                held.st_ino == wanted.st_ino)
                return true;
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat info {};
    char mark[2] = {};
    ssize_t got = 0;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        while ((got = ::pread(fd, mark, 2, 0)) < 0 && errno == EINTR) {
        }
    }
    ::close(fd);
    return got == 2 && mark[0] == 'M' && mark[1] == 'Z';
}

StartedProcess::StartedProcess(int pid) : pid_(pid) {
#ifdef SYS_pidfd_open
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#endif
}

StartedProcess::~StartedProcess() {
    if (pidfd_ >= 0) ::close(pidfd_);
}

bool StartedProcess::running() const {
    if (pidfd_ >= 0) {
        // The descriptor turns readable when the process has ended.
        pollfd p{pidfd_, POLLIN, 0};
        return ::poll(&p, 1, 0) == 0;
    }
    // No process descriptors (an old kernel): the id still naming a process is the best answer.
    return pid_ > 0 && (::kill(pid_, 0) == 0 || errno == EPERM);
}

std::optional<std::string> start_detached(const fs::path& program, const std::optional<std::string>& arg,
                                          const fs::path& folder, int* pid) {
    // Everything the children need is prepared before fork: after it only plain system calls run.
    const std::string program_text = program.string();
    const std::string folder_text = folder.string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program_text.c_str()));
    if (arg) argv.push_back(const_cast<char*>(arg->c_str()));
    argv.push_back(nullptr);

    // The child reports the grandchild's id through this pipe, the grandchild a failed exec; a
    // successful exec closes it. Each report is one write of two ints, which a pipe never splits.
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
            const int message[2] = {grandchild < 0 ? 'E' : 'P', grandchild < 0 ? errno : grandchild};
            (void)!::write(report[1], message, sizeof message);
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
        const int message[2] = {'E', errno};
        (void)!::write(report[1], message, sizeof message);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Read until both writers are gone: the id first, then perhaps the exec's failure.
    int started_pid = 0;
    int error = 0;
    for (;;) {
        int message[2] = {};
        const ssize_t got = ::read(report[0], message, sizeof message);
        if (got < 0 && errno == EINTR) continue;
        if (got != static_cast<ssize_t>(sizeof message)) break;
        if (message[0] == 'P')
            started_pid = message[1];
        else
            error = message[1] != 0 ? message[1] : EIO;
    }
    ::close(report[0]);
    if (error != 0) return std::string("cannot start ") + program_text + ": " + std::strerror(error);
    if (pid) *pid = started_pid;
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
        if (auto error = start_detached(*wine, exe.string(), game_folder, &result.pid)) {
            result.note = *error;
            return result;
        }
        result.started = true;
        result.note = "F1 2000 started with wine";
        return result;
    }
    if (auto error = start_detached(exe, std::nullopt, game_folder, &result.pid)) {
        result.note = *error;
        return result;
    }
    result.started = true;
    return result;
}

} // namespace tarvex
