// The templates in data/templates against the program's list of accepted sums and against the
// stand-in installation's game files they were made from.
#include "hotlap_client/checking_files.h"
#include "hotlap_client/encoding.h"
#include "hotlap_client/timestamping.h"

#include "game_files.h"
#include "platform/file_io.h"
#include "standin_install.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace fs = std::filesystem;

namespace tarvex {
namespace {

const fs::path shipped = TARVEX_SHIPPED_TEMPLATES;

std::string text_of(const FileBytes& file) {
    return std::string(file.bytes.begin(), file.bytes.end());
}

// The reference text of every watched game file, by file name.
std::map<std::string, std::string> reference_texts() {
    std::map<std::string, std::string> texts;
    texts["default.vhs"] = tools::default_vhs_content();
    texts["terradry.aiw"] = tools::terrain_file_content(false);
    texts["terrawet.aiw"] = tools::terrain_file_content(true);
    for (const auto& car : tools::season_cars())
        texts[std::string(car.file)] = tools::vehicle_file_content(car);
    return texts;
}

class ShippedTemplates : public ::testing::Test {
protected:
    ShippedTemplates() { dir = temp.path(); }
    testing::TempDir temp;
    fs::path dir;
};

TEST_F(ShippedTemplates, OneIntactTemplatePerWatchedFileAndTheirSumsAreTheAcceptedOnes) {
    std::vector<std::int64_t> sums;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(shipped))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected;
    for (const auto& watched : watched_files_record_order())
        expected.push_back(std::string(file_name_of(watched)) + ".enc");
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(names, expected);

    const auto references = reference_texts();
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const std::string game_name = name.substr(0, name.size() - 4);
        const TemplateDecoding decoding = decode_template(shipped / name, dir / game_name, game_name);
        EXPECT_TRUE(decoding.intact);
        EXPECT_FALSE(decoding.failure);
        // The decoded template is the stand-in installation's file, line for line.
        EXPECT_EQ(text_of(read_whole_file(dir / game_name)), references.at(game_name));
        sums.push_back(whole_file_sum(shipped / name).value());
    }
    std::vector<std::int64_t> accepted(accepted_template_sums.begin(), accepted_template_sums.end());
    std::sort(accepted.begin(), accepted.end());
    std::sort(sums.begin(), sums.end());
    EXPECT_EQ(sums, accepted);
}

TEST_F(ShippedTemplates, AChangedByteAnotherNameOrAWrongChecksumIsNotIntact) {
    const std::string original = text_of(read_whole_file(shipped / "g01gpxa.veh.enc"));
    const auto intact = [&](const std::string& bytes, const std::string& name) {
        EXPECT_FALSE(write_file_atomically(dir / (name + ".enc"), bytes));
        return decode_template(dir / (name + ".enc"), dir / name, name).intact;
    };
    ASSERT_TRUE(intact(original, "g01gpxa.veh"));

    // One byte of a text line, one higher.
    std::string changed = original;
    const std::size_t at = original.find("\r\n") + 10;
    changed[at] = static_cast<char>(changed[at] + 1);
    EXPECT_FALSE(intact(changed, "g01gpxa.veh"));

    // The same file shipped under another template's name.
    EXPECT_FALSE(intact(original, "g02gpxa.veh"));

    // The checksum line holding another number (its last digit one higher).
    std::string wrong_sum = original;
    wrong_sum[wrong_sum.size() - 3] = static_cast<char>(wrong_sum[wrong_sum.size() - 3] + 1);
    const DecodedTemplate decoded = decode_template_text(wrong_sum, "g01gpxa.veh");
    EXPECT_FALSE(decoded.checksum_matches);
    EXPECT_FALSE(intact(wrong_sum, "g01gpxa.veh"));
}

TEST_F(ShippedTemplates, TheStandInInstallationPassesTheValidation) {
    const fs::path game = dir / "game";
    tools::InstallOptions options;
    options.quick = true;
    ASSERT_FALSE(tools::make_installation(game, options));
    const std::string f1_2000_dir = game.string() + "/";
    Timestamping stamps;
    stamps.record_all(f1_2000_dir);
    fs::create_directories(dir / "work");
    PlayerSetupValidation validation({shipped, dir / "work", GamePathResolver(), &stamps, {}});

    const std::map<std::string, std::string> help = {
        {"Tom Penhallow", "HELP: none"},
        {"Ana Ribeiro", "HELP:ABS, Throttle, Braking, AutoShifting, Spin recovery"},
        {"Pete Walsh", "HELP: noneRaceWet,RaceRain,"},
        {"Lena Vogt", "HELP: none"},
    };
    // Every car's file with the clean player; every player with one car.
    for (const auto& player : tools::standin_players()) {
        for (const auto& car : tools::season_cars()) {
            const std::string name =
                player.driver + " - #" + std::to_string(car.number) + " " + std::string(car.team);
            EXPECT_EQ(validation.validate(f1_2000_dir, name, tools::vehicle_game_path(car)),
                      "VEH: ok;  TRACK: ok;  " + help.at(player.driver) + " " + version_suffix())
                << name;
            if (player.driver != "Tom Penhallow") break;
        }
    }
    // Nothing decoded is left in the shipped folder; the vehicle templates are removed again.
    EXPECT_EQ(std::distance(fs::directory_iterator(shipped), fs::directory_iterator()), 25);
    EXPECT_FALSE(fs::exists(dir / "work" / "g01gpxa.veh"));
}

} // namespace
} // namespace tarvex
