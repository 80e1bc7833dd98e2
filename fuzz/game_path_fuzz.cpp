// Untrusted game-world paths (an AI line, player or vehicle file named by a replay) resolved below
// a game folder that holds files, folders of other letter case, and symbolic links that lead out:
// whatever the path, a result is a regular file inside the game folder.

#include "fuzz_support.h"

#include "platform/game_paths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace tarvex;
namespace fs = std::filesystem;

namespace {

struct Installation {
    fs::path root, game;
    Installation() {
        root = fs::path(fuzz::scratch_folder()) / "install";
        game = root / "F1-2000";
        fs::create_directories(game / "Season00" / "Tracks");
        fs::create_directories(root / "outside");
        std::ofstream(game / "Season00" / "Tracks" / "MONZ.AIW") << "x";
        std::ofstream(game / "f1_2000.exe") << "x";
        std::ofstream(root / "outside" / "secret.txt") << "x";
        fs::create_directory_symlink(root / "outside", game / "link_out");
        fs::create_symlink(root / "outside" / "secret.txt", game / "secret.aiw");
        fs::create_directory_symlink(game / "Season00", game / "link_in");
        game = fs::canonical(game);
    }
};

bool inside(const fs::path& folder, const fs::path& path) {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec) return false;
    const auto [end, rest] = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
    return end == folder.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Installation install;
    const std::string relative(reinterpret_cast<const char*>(data), size);
    const GamePathResolver resolver(install.root / "no-wine");
    const std::string game_dir = install.game.string() + "/";
    for (const auto& found : {resolver.resolve_inside(game_dir, relative),
                              resolver.resolve_joined_inside(game_dir, game_dir + relative)})
        if (found) {
            FUZZ_CHECK(inside(install.game, *found));
            FUZZ_CHECK(fs::is_regular_file(*found));
        }
    return 0;
}
