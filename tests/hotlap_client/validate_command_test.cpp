#include "hotlap_client/validate_command.h"

#include "app/cli.h"
#include "game_files.h"
#include "hotlap_client/checking_files.h"
#include "replay_writer.h"
#include "standin_install.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace tarvex {
namespace {

class ValidateCommand : public ::testing::Test {
protected:
    ValidateCommand() {
        tools::InstallOptions options;
        options.quick = true;
        EXPECT_FALSE(tools::make_installation(dir / "game", options));
        const auto& cars = tools::season_cars();
        tools::ReplayWriter replay;
        replay.header("IMOL 2000", "season00\\tracks\\imol.aiw", 3);
        replay.car({"Tom Hartley*", "#" + std::to_string(cars[12].number) + " McLaren*", "",
                    tools::vehicle_game_path(cars[12])});
        replay.car({"Ana Ribeiro", "#4 Ferrari", "", tools::vehicle_game_path(cars[6])});
        replay.car({"Nobody Known", "#9 Jordan", "", tools::vehicle_game_path(cars[10])});
        for (int car = 1; car <= 3; ++car)
            replay.sample(car, 0.1f, 1.0f, 2.0f, 3.0f);
        EXPECT_TRUE(replay.save((dir / "hotlap.vcr").string()));
    }

    int run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return run_cli(args, out, err);
    }

    testing::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ValidateCommand, PrintsEveryCarsValidationText) {
    ASSERT_EQ(run({"validate", "--game", (dir / "game").string(), "--templates", TARVEX_SHIPPED_TEMPLATES,
                   (dir / "hotlap.vcr").string()}),
              0)
        << err.str();
    const std::string text = out.str();
    EXPECT_THAT(text, HasSubstr("Circuit: Imola\n"));
    EXPECT_THAT(text,
                HasSubstr("Car 1: Tom Hartley  #1  McLaren\n  vehicle file: " + (dir / "game").string() +
                          "/season00/vehicles/mclaren/g01gpxa.veh\n  VEH: ok;  TRACK: ok;  HELP: none " +
                          version_suffix() + "\n"));
    EXPECT_THAT(text, HasSubstr("Car 2: Ana Ribeiro  #4  Ferrari\n"));
    EXPECT_THAT(
        text, HasSubstr("  VEH: ok;  TRACK: ok;  HELP:ABS, Throttle, Braking, AutoShifting, Spin recovery " +
                        version_suffix() + "\n"));
    EXPECT_THAT(text, HasSubstr("Car 3: Nobody Known  #9  Jordan\n  .PLR file not found\n"));
    EXPECT_TRUE(err.str().empty());
}

TEST_F(ValidateCommand, AGameFolderWithACyrillicNameGivesTheSameVerdicts) {
    const fs::path cyrillic = dir / "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B" / "F1 2000"; // "Igry"
    tools::InstallOptions options;
    options.quick = true;
    ASSERT_FALSE(tools::make_installation(cyrillic, options));
    const auto verdicts = [&](const fs::path& game) {
        EXPECT_EQ(run({"validate", "--game", game.string(), "--templates", TARVEX_SHIPPED_TEMPLATES,
                       (dir / "hotlap.vcr").string()}),
                  0)
            << err.str();
        std::string text = out.str();
        for (std::size_t at; (at = text.find(game.string())) != std::string::npos;)
            text.replace(at, game.string().size(), "GAME");
        return text;
    };
    const std::string latin = verdicts(dir / "game");
    EXPECT_THAT(latin, HasSubstr("VEH: ok;  TRACK: ok;  HELP: none"));
    EXPECT_EQ(verdicts(cyrillic), latin);
}

TEST_F(ValidateCommand, AChangedGameFileShowsInTheVerdict) {
    std::string engine = tools::vehicle_file_content(tools::season_cars()[12]);
    const auto at = engine.find("[ENGINE]");
    ASSERT_NE(at, std::string::npos);
    engine.insert(engine.find("\r\n", engine.find('=', at)), "1");
    ASSERT_FALSE(
        tools::write_game_file(dir / "game", tools::vehicle_game_path(tools::season_cars()[12]), engine));
    ASSERT_EQ(run({"validate", "--game", (dir / "game").string(), "--templates", TARVEX_SHIPPED_TEMPLATES,
                   (dir / "hotlap.vcr").string()}),
              0);
    EXPECT_THAT(out.str(),
                HasSubstr("  VEH: FAILED:[ENGINE]  ;  TRACK: ok;  HELP: none " + version_suffix()));
}

TEST_F(ValidateCommand, UsageErrorsAndRefusedReplays) {
    const std::string game = (dir / "game").string();
    EXPECT_EQ(run({"validate", (dir / "hotlap.vcr").string()}), 2);
    EXPECT_THAT(err.str(), HasSubstr("no game folder given"));
    EXPECT_EQ(run({"validate", "--game", (dir / "nowhere").string(), (dir / "hotlap.vcr").string()}), 2);
    EXPECT_EQ(run({"validate", "--game", game, "--templates", (dir / "nowhere").string(),
                   (dir / "hotlap.vcr").string()}),
              2);
    EXPECT_EQ(run({"validate", "--game", game}), 2);
    EXPECT_EQ(run({"validate", "--game", game, "a.vcr", "b.vcr"}), 2);
    EXPECT_EQ(run({"validate", "--game"}), 2);
    EXPECT_EQ(run({"validate", "--help"}), 0);
    EXPECT_THAT(out.str(), HasSubstr("--templates DIR"));
    EXPECT_EQ(run({"validate", "--game", game, "--templates", TARVEX_SHIPPED_TEMPLATES,
                   (dir / "none.vcr").string()}),
              1);
    EXPECT_THAT(err.str(), HasSubstr("none.vcr"));
}

} // namespace
} // namespace tarvex
