// The secure hotlap client's wiring into the main window: the watcher's setup taken from the
// program's state, and the loader that runs the main window's loading path with the client's
// validation answering for every car, and only while the client hands a replay over.
#include "app/hotlap_client_setup.h"

#include "app/replay_fixture.h"
#include "app/test_window.h"
#include "support/temp_dir.h"
#include "views/table/timing_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace tarvex {
namespace {

namespace fs = std::filesystem;

// Answers each slot with a scripted verdict and remembers the slots asked.
class ScriptedValidator : public CarValidator {
public:
    std::map<int, std::string> verdicts;
    std::vector<int> asked;
    std::string validate_car(const ProgramState&, int slot) override {
        asked.push_back(slot);
        return verdicts.count(slot) ? verdicts[slot] : "VEH: ok";
    }
};

class HotlapClientSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.app->folders = {(dir / "program/").string(), (dir / "share/").string(),
                            (dir / "writable/").string()};
        rig.app->program.flags.f1_2000_dir = "c:\\f1\\";
    }
    // The keycode line drawn under the driver's name: the table text equal to the verdict.
    std::vector<DrawCall> keycode_lines(const std::string& verdict) const { return rig.table.texts(verdict); }

    testing::TempDir dir;
    testing::ShellRig rig;
};

TEST_F(HotlapClientSetupTest, SetupTakesTheProgramsFlagsSettingsFoldersAndResolver) {
    rig.app->paths = GamePathResolver(dir / "prefix");
    const WatcherSetup setup = make_watcher_setup(*rig.app, rig.hooks);
    EXPECT_EQ(setup.flags, &rig.app->program.flags);
    EXPECT_EQ(setup.settings, &rig.app->settings);
    EXPECT_EQ(setup.templates_dir, dir / "share" / "templates");
    EXPECT_EQ(setup.work_dir, dir / "writable/");
    EXPECT_EQ(setup.resolver.wine_prefix(), dir / "prefix");
    EXPECT_TRUE(static_cast<bool>(setup.load_replay));
}

TEST_F(HotlapClientSetupTest, HandedOverReplayGetsTheClientsVerdictsInTheTable) {
    const fs::path replay = dir / "temp.VCR";
    ASSERT_TRUE(testing::write_monza_replay(replay, 3));
    WatcherSetup setup = make_watcher_setup(*rig.app, rig.hooks);
    ScriptedValidator validator;
    validator.verdicts = {{1, "VEH: ok;  TRACK: ok;  HELP: none (v1.0)"},
                          {2, "VEH: FAILED:[ENGINE]  ;  TRACK: ok;  HELP: none (v1.0)"},
                          {3, "Not Validated"}};

    // As the watcher hands it over: hotlap_client_active set around the load.
    rig.app->program.flags.hotlap_client_active = true;
    EXPECT_EQ(setup.load_replay(replay.string(), validator), std::nullopt);
    rig.app->program.flags.hotlap_client_active = false;

    EXPECT_EQ(validator.asked, (std::vector<int>{1, 2, 3}));
    const RaceData& race = rig.app->program.race;
    ASSERT_EQ(race.num_cars, 3);
    EXPECT_GT(race.num_laps[1], 1) << "the whole loading path ran";
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(race.car_validation[c], validator.verdicts[c]) << c;
    EXPECT_FALSE(rig.hooks.car_validation) << "the validation hook ends with the load";
    EXPECT_FALSE(rig.app->program.flags.loading);

    // The keycode line: green for a passed verdict, red for a failed or unvalidated one.
    const struct {
        int car;
        Rgb colour;
    } lines[] = {{1, rgb(0, 255, 0)}, {2, rgb(255, 0, 0)}, {3, rgb(255, 0, 0)}};
    for (const auto& line : lines) {
        const auto drawn = keycode_lines(validator.verdicts[line.car]);
        ASSERT_FALSE(drawn.empty()) << line.car;
        EXPECT_EQ(drawn.back().pen, line.colour) << line.car;
    }

    // A replay loaded from the menu afterwards is not asked about: "Not Checked", drawn red.
    const fs::path later = dir / "later.vcr";
    ASSERT_TRUE(testing::write_monza_replay(later, 1));
    ASSERT_TRUE(rig.shell.load_replay(later.string()));
    EXPECT_EQ(validator.asked.size(), 3u);
    EXPECT_EQ(race.car_validation[4], "Not Checked");
    ASSERT_FALSE(keycode_lines("Not Checked").empty());
    EXPECT_EQ(keycode_lines("Not Checked").back().pen, rgb(255, 0, 0));
}

TEST_F(HotlapClientSetupTest, RefusedOrOverlappingLoadsGiveAReasonAndLeaveTheHookCleared) {
    WatcherSetup setup = make_watcher_setup(*rig.app, rig.hooks);
    ScriptedValidator validator;

    // A file the reader refuses: its message is shown, the cars stay as they were.
    rig.app->program.flags.hotlap_client_active = true;
    const auto refused = setup.load_replay((dir / "missing.VCR").string(), validator);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(*refused, "the replay was refused");
    EXPECT_EQ(rig.dialogs.messages().size(), 1u);
    EXPECT_EQ(rig.app->program.race.num_cars, 0);
    EXPECT_FALSE(rig.hooks.car_validation);

    // A replay still loading: the handed-over one waits its turn instead of cutting in.
    const fs::path replay = dir / "temp.VCR";
    ASSERT_TRUE(testing::write_monza_replay(replay, 1));
    rig.app->program.flags.loading = true;
    const auto busy = setup.load_replay(replay.string(), validator);
    ASSERT_TRUE(busy.has_value());
    EXPECT_EQ(*busy, "another replay is still loading");
    EXPECT_TRUE(rig.app->program.flags.loading) << "the running load keeps its state";
    EXPECT_EQ(rig.app->program.race.num_cars, 0);
    EXPECT_TRUE(validator.asked.empty());
    EXPECT_FALSE(rig.hooks.car_validation);
}

TEST_F(HotlapClientSetupTest, ValidationScopeGivesBackTheEarlierAnswer) {
    ScriptedValidator outer_validator, inner_validator;
    outer_validator.verdicts[1] = "outer";
    inner_validator.verdicts[1] = "inner";
    const auto state_on_heap = std::make_unique<ProgramState>(); // the race data is large
    const ProgramState& state = *state_on_heap;
    {
        const CarValidationScope outer(rig.hooks, outer_validator);
        {
            const CarValidationScope inner(rig.hooks, inner_validator);
            EXPECT_EQ(rig.hooks.validate_car(state, 1), "inner");
        }
        EXPECT_EQ(rig.hooks.validate_car(state, 1), "outer");
    }
    EXPECT_EQ(rig.hooks.validate_car(state, 1), "Not Checked");
}

} // namespace
} // namespace tarvex
