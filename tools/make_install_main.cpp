// tarvex-make-install DIR [--seed N] [--quick]: writes a stand-in F1-2000 installation.

#include "replay_generator.h"
#include "standin_install.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr const char* usage =
    "Usage: tarvex-make-install DIR [--seed N] [--quick]\n"
    "       tarvex-make-install --benchmark-replay FILE [--seed N]\n"
    "\n"
    "Writes a stand-in F1-2000 installation into DIR: the stand-in game program \"f1_2000.exe\"\n"
    "(with its settings \"standin.ini\"), the season's vehicle and terrain files, an AI line per\n"
    "circuit, player files under \"Save\" and generated replays with their ground truth in\n"
    "\"replay\". Point Tarvex at DIR as the game folder.\n"
    "\n"
    "  --seed N   seed of the generated replays (default 1); the game files never change\n"
    "  --quick    fewer and shorter replays\n"
    "  --benchmark-replay FILE\n"
    "             write only the benchmark replay (22 cars, about 27000 samples each) to FILE\n";

std::filesystem::path own_folder(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return self.parent_path();
}

} // namespace

int main(int argc, char** argv) {
    std::string dir, benchmark;
    tarvex::tools::InstallOptions options;
    // Options may come in any order, and a later --seed replaces an earlier one. --seed and
    // --benchmark-replay take the next argument only when one exists; as the last argument they
    // fall through to the unknown-option branch and exit 2.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        } else if (arg == "--benchmark-replay" && i + 1 < argc) {
            benchmark = argv[++i];
        } else if (arg == "--quick") {
            options.quick = true;
        } else if (arg == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            // The whole argument must read as a base-10 number, so trailing characters such as
            // "12x" are rejected.
            options.seed = std::strtoull(argv[++i], &end, 10);
            if (!end || *end != '\0') {
                std::cerr << "tarvex-make-install: --seed needs a whole number\n" << usage;
                return 2;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            std::cerr << "tarvex-make-install: unknown option " << arg << "\n" << usage;
            return 2;
        } else if (dir.empty()) {
            dir = arg;
        } else {
            std::cerr << "tarvex-make-install: only one folder may be given\n" << usage;
            return 2;
        }
    }
    // Benchmark mode refuses a folder, and only the seed reaches make_benchmark_replay, so --quick
    // has no effect here.
    if (!benchmark.empty()) {
        if (!dir.empty()) {
            std::cerr << "tarvex-make-install: --benchmark-replay writes no installation\n" << usage;
            return 2;
        }
        const std::vector<std::uint8_t> bytes = tarvex::tools::make_benchmark_replay(options.seed);
        std::ofstream out(benchmark, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Checked after the write, so a file that could not be opened also shows up as a failed
        // stream.
        if (!out) {
            std::cerr << "tarvex-make-install: cannot write " << benchmark << "\n";
            return 1;
        }
        std::cout << "Benchmark replay written to " << benchmark << " (" << bytes.size() << " bytes)\n";
        return 0;
    }
    if (dir.empty()) {
        std::cerr << usage;
        return 2;
    }
    const std::filesystem::path game = own_folder(argv[0]) / "tarvex-standin-game";
    std::error_code ec;
    if (std::filesystem::is_regular_file(game, ec)) options.game_program = game;
    else std::cerr << "tarvex-make-install: " << game.string() << " not found; f1_2000.exe left out\n";

    tarvex::tools::InstallReport report;
    // On failure make_installation returns an error message; on success it fills report with the
    // replays written. Exit code 1 keeps such failures apart from usage errors, which exit 2.
    if (auto error = tarvex::tools::make_installation(dir, options, &report)) {
        std::cerr << "tarvex-make-install: " << *error << "\n";
        return 1;
    }
    std::cout << "Stand-in F1-2000 installation written to " << dir << "\n";
    for (const auto& replay : report.replays)
        std::cout << "  " << replay.file << "  (" << replay.circuit << ", " << replay.cars << " cars, "
                  << replay.laps << " laps)\n";
    return 0;
}
