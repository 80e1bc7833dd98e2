// tarvex-encode-template: encodes reference game files into the templates the program ships.
//
//   tarvex-encode-template [--sums-source FILE] OUT_DIR GAME_FILE...
//
// Writes OUT_DIR/<game file name in lower case>.enc for every game file and prints each
// template's whole-file sum. With --sums-source it also writes the program's list of accepted
// sums (src/hotlap_client/template_sums.cpp) for exactly these templates.
#include "template_encoder.h"

#include "hotlap_client/encoding.h"
#include "platform/ansi_text.h"
#include "platform/file_io.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Printed to stderr and followed by exit code 2 whenever the arguments leave too few names.
constexpr const char* usage = "Usage: tarvex-encode-template [--sums-source FILE] OUT_DIR GAME_FILE...\n";

// Builds the whole C++ source of the accepted-sums list. The vector is taken by value, so sorting
// leaves the caller's list alone. Sorting the (name, sum) pairs orders entries by template name,
// so the output does not depend on the order of game files on the command line.
std::string sums_source(std::vector<std::pair<std::string, std::int64_t>> sums) {
    std::sort(sums.begin(), sums.end());
    std::string text = "#include \"hotlap_client/encoding.h\"\n\n"
                       "#include <iterator>\n\n"
                       "namespace tarvex {\n\n"
                       "namespace {\n\n"
                       "// Whole-file sums of the encoded templates in data/templates, made by\n"
                       "// tarvex-encode-template --sums-source.\n"
                       "constexpr std::int64_t shipped_sums[] = {\n";
    for (const auto& [name, sum] : sums)
        text += "    " + std::to_string(sum) + ", // " + name + "\n";
    // The emitted static_assert stops the generated file from compiling if the number of listed
    // sums differs from the size of accepted_template_sums. The array is then filled element by
    // element from shipped_sums.
    text +=
        "};\n"
        "static_assert(std::size(shipped_sums) == std::tuple_size_v<decltype(accepted_template_sums)>);\n\n"
        "} // namespace\n\n"
        "const std::array<std::int64_t, 25> accepted_template_sums = [] {\n"
        "    std::array<std::int64_t, 25> sums{};\n"
        "    for (std::size_t i = 0; i < sums.size(); ++i) sums[i] = shipped_sums[i];\n"
        "    return sums;\n"
        "}();\n\n"
        "} // namespace tarvex\n";
    return text;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string sums_file;
    // --sums-source is recognised only as the very first argument, together with the file after
    // it; anywhere else it is taken as OUT_DIR or as a game file.
    if (args.size() >= 2 && args[0] == "--sums-source") {
        sums_file = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    // OUT_DIR and at least one game file must remain. Exit code 2 marks a usage error, apart from
    // 1 for read, encode or write failures.
    if (args.size() < 2) {
        std::cerr << usage;
        return 2;
    }
    const fs::path out_dir = args[0];
    std::vector<std::pair<std::string, std::int64_t>> sums;
    // The first failure stops the run with exit code 1. Templates written before it stay on disk,
    // and no sums source is written.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const fs::path game_file = args[i];
        const tarvex::FileBytes file = tarvex::read_whole_file(game_file);
        if (!file.ok()) {
            std::cerr << "tarvex-encode-template: cannot read " << game_file.string() << ": " << file.error
                      << "\n";
            return 1;
        }
        // The lower-cased file name, without its folder, is both the name given to the encoder and
        // the output stem. Two game files whose names differ only in case or folder write the same
        // target, and the later one replaces it.
        const std::string name = tarvex::to_lower_ansi(game_file.filename().string());
        const tarvex::tools::EncodedTemplate encoded = tarvex::tools::encode_template(
            name, std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
        if (!encoded.ok()) {
            std::cerr << "tarvex-encode-template: " << game_file.string() << ": " << encoded.error << "\n";
            return 1;
        }
        const fs::path target = out_dir / (name + ".enc");
        if (auto error = tarvex::write_file_atomically(target, encoded.bytes)) {
            std::cerr << "tarvex-encode-template: " << *error << "\n";
            return 1;
        }
        // The printed and recorded sum covers the encoded bytes just written, not the game file.
        const auto sum = tarvex::whole_file_sum_of(
            std::span(reinterpret_cast<const std::uint8_t*>(encoded.bytes.data()), encoded.bytes.size()));
        std::cout << name << ".enc " << sum << "\n";
        sums.emplace_back(name + ".enc", sum);
    }
    if (!sums_file.empty()) {
        // Duplicates count toward this total, which must equal the size of accepted_template_sums
        // so that the generated static_assert holds.
        if (sums.size() != tarvex::accepted_template_sums.size()) {
            std::cerr << "tarvex-encode-template: the program accepts exactly "
                      << tarvex::accepted_template_sums.size() << " templates, " << sums.size() << " given\n";
            return 1;
        }
        if (auto error = tarvex::write_file_atomically(sums_file, sums_source(sums))) {
            std::cerr << "tarvex-encode-template: " << *error << "\n";
            return 1;
        }
    }
    return 0;
}
