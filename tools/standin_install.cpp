#include "standin_install.h"

#include "game_files.h"

#include <fstream>
#include <system_error>

namespace tarvex::tools {

namespace {

std::filesystem::path host_path(const std::filesystem::path& dir, const std::string& game_path) {
    std::filesystem::path out = dir;
    std::string part;
    for (char ch : game_path) {
        if (ch == '\\' || ch == '/') {
            if (!part.empty()) out /= part;
            part.clear();
        } else {
            part += ch;
        }
    }
    if (!part.empty()) out /= part;
    return out;
}

} // namespace

std::optional<std::string> write_game_file(const std::filesystem::path& dir, const std::string& game_path,
                                           std::string_view content) {
    const std::filesystem::path path = host_path(dir, game_path);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return "cannot create folder " + path.parent_path().string() + ": " + ec.message();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) return "cannot write " + path.string();
    return std::nullopt;
}

std::vector<std::string> watched_game_files() {
    std::vector<std::string> files = {"season00\\vehicles\\default.vhs", "season00\\tracks\\terradry.aiw",
                                      "season00\\tracks\\terrawet.aiw"};
    for (const SeasonCar& car : season_cars()) files.push_back(vehicle_game_path(car));
    return files;
}

std::optional<std::string> write_game_data_files(const std::filesystem::path& dir) {
    if (auto error = write_game_file(dir, "season00\\vehicles\\default.vhs", default_vhs_content())) return error;
    if (auto error = write_game_file(dir, "season00\\tracks\\terradry.aiw", terrain_file_content(false)))
        return error;
    if (auto error = write_game_file(dir, "season00\\tracks\\terrawet.aiw", terrain_file_content(true)))
        return error;
    for (const SeasonCar& car : season_cars())
        if (auto error = write_game_file(dir, vehicle_game_path(car), vehicle_file_content(car))) return error;
    return std::nullopt;
}

std::optional<std::string> make_installation(const std::filesystem::path& dir, const InstallOptions& options,
                                             InstallReport* report) {
    (void)options;
    (void)report;
    if (auto error = write_game_data_files(dir)) return error;
    for (const PlayerSetup& player : standin_players()) {
        const std::string path = "Save\\" + player.driver + "\\" + player.driver + ".PLR";
        if (auto error = write_game_file(dir, path, player_file_content(player))) return error;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir / "replay", ec);
    if (ec) return "cannot create " + (dir / "replay").string() + ": " + ec.message();
    return std::nullopt;
}

} // namespace tarvex::tools
