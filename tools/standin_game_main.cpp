// The stand-in game: copied into a stand-in installation as "f1_2000.exe" and started by the secure
// hotlap client without arguments. It plays the game's part of a hotlap run:
//
//   1. waits DelaySeconds,
//   2. creates a new replay in the folder "replay" beside itself and holds it open, locked, for
//      RecordSeconds while writing the replay bytes of Content into it piece by piece,
//   3. writes the rest, closes the file and ends.
//
// Settings come from "standin.ini" beside the program ([STANDIN] section, key=value lines). It
// never writes outside its own folder, never waits for input, and ends after at most
// DelaySeconds + RecordSeconds (each capped at ten minutes) plus a moment.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr double max_seconds = 600;

std::string lower(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

fs::path own_folder(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0, ec);
    return fs::weakly_canonical(self, ec).parent_path();
}

std::map<std::string, std::string> read_settings(const fs::path& file) {
    std::map<std::string, std::string> values;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '[' || line.starts_with("//") || line[0] == ';') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        values[lower(trim(line.substr(0, eq)))] = trim(line.substr(eq + 1));
    }
    return values;
}

double seconds_setting(const std::map<std::string, std::string>& values, const std::string& key, double fallback) {
    const auto it = values.find(key);
    if (it == values.end()) return fallback;
    char* end = nullptr;
    const double v = std::strtod(it->second.c_str(), &end);
    if (end == it->second.c_str() || !(v >= 0)) return fallback;
    return std::min(v, max_seconds);
}

// A path given in the settings ("standin\hotlap.vcr"), resolved inside folder; nothing when it
// would lead outside (absolute, "..", or a link pointing away).
std::optional<fs::path> inside(const fs::path& folder, const std::string& relative) {
    if (relative.empty() || relative[0] == '/' || relative[0] == '\\' || relative.find(':') != std::string::npos)
        return std::nullopt;
    fs::path path = folder;
    std::stringstream parts(relative);
    std::string part;
    while (std::getline(parts, part, '\\')) {
        std::stringstream sub(part);
        std::string piece;
        while (std::getline(sub, piece, '/')) {
            if (piece.empty() || piece == ".") continue;
            if (piece == "..") return std::nullopt;
            path /= piece;
        }
    }
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return std::nullopt;
    const auto rel = real.lexically_relative(folder);
    if (rel.empty() || rel.native().starts_with("..")) return std::nullopt;
    return real;
}

// A plain file name for the new replay: letters, digits, "_", "-", "." and ending in .vcr.
bool plain_replay_name(const std::string& name) {
    if (name.size() < 5 || name.size() > 80 || name[0] == '.') return false;
    for (char ch : name)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '.')) return false;
    return lower(name.substr(name.size() - 4)) == ".vcr";
}

std::string automatic_name() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "HOTLAP_%Y%m%d_%H%M%S.VCR", &local);
    return buffer;
}

void pause_for(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << "Stand-in F1-2000: started without arguments, writes a replay into \"replay\" as set in "
                     "\"standin.ini\" beside it.\n";
        return 0;
    }
    const fs::path folder = own_folder(argv[0]);
    const auto settings = read_settings(folder / "standin.ini");
    const double delay = seconds_setting(settings, "delayseconds", 5);
    const double record = seconds_setting(settings, "recordseconds", 35);
    const std::string content_setting = settings.count("content") ? settings.at("content") : "standin\\hotlap.vcr";
    std::string output = settings.count("output") ? settings.at("output") : "auto";
    if (lower(output) == "auto") output = automatic_name();
    if (!plain_replay_name(output)) {
        std::cerr << "f1_2000 (stand-in): Output must be a plain file name ending in .vcr: " << output << "\n";
        return 1;
    }

    const auto content_path = inside(folder, content_setting);
    if (!content_path) {
        std::cerr << "f1_2000 (stand-in): Content must lie inside " << folder << ": " << content_setting << "\n";
        return 1;
    }
    std::ifstream in(*content_path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::cerr << "f1_2000 (stand-in): cannot read " << *content_path << "\n";
        return 1;
    }

    std::error_code ec;
    const fs::path replay_folder = folder / "replay";
    fs::create_directory(replay_folder, ec);
    const auto target = inside(folder, "replay\\" + output);
    if (!target || fs::is_symlink(replay_folder, ec)) {
        std::cerr << "f1_2000 (stand-in): the replay folder must be a real folder inside " << folder << "\n";
        return 1;
    }

    std::cout << "f1_2000 (stand-in): racing for " << delay << " s" << std::endl;
    pause_for(delay);

    const int fd = ::open(target->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::cerr << "f1_2000 (stand-in): cannot create " << *target << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    // Hold the file the way the game does while recording: locked against other openers (both
    // lock kinds, whichever a watcher tests).
    ::flock(fd, LOCK_EX | LOCK_NB);
    struct flock whole{};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ::fcntl(fd, F_SETLK, &whole);
    std::cout << "f1_2000 (stand-in): recording " << *target << " for " << record << " s" << std::endl;

    // Write the replay in pieces while "recording", the rest when the run ends.
    const int pieces = std::max(1, static_cast<int>(record * 2));
    std::size_t written = 0;
    bool ok = true;
    for (int p = 1; p <= pieces && ok; ++p) {
        pause_for(record / pieces);
        const std::size_t upto = bytes.size() * static_cast<std::size_t>(p) / static_cast<std::size_t>(pieces + 1);
        ok = write_all(fd, bytes.data() + written, upto - written);
        written = upto;
    }
    if (ok) ok = write_all(fd, bytes.data() + written, bytes.size() - written);
    ::fsync(fd);
    whole.l_type = F_UNLCK;
    ::fcntl(fd, F_SETLK, &whole);
    ::flock(fd, LOCK_UN);
    ::close(fd);
    if (!ok) {
        std::cerr << "f1_2000 (stand-in): writing " << *target << " failed\n";
        return 1;
    }
    std::cout << "f1_2000 (stand-in): replay closed, " << bytes.size() << " bytes" << std::endl;
    return 0;
}
