/*
 * Tests for how start-up arguments are read. parse_program_options takes the leading options and
 * leaves the rest as arguments. command_line_actions turns those arguments into load, import and
 * mode actions. The text helpers print usage and version lines.
 */
#include "app/command_line.h"

#include "app/version_info.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

using Kind = CommandAction::Kind;

TEST(ProgramOptionsTest, OptionsComeFirst) {
    struct Case {
        std::vector<std::string> args;
        bool help, version;
        std::string screenshot;
        std::vector<std::string> rest;
        bool error;
    };
    // Options count only before the first plain argument, so a later "--help" stays an argument.
    // "--" ends the options, and a single-dash word is not an option. Two cases are errors:
    // "--screenshot" with no value, and an unknown double-dash option.
    const Case cases[] = {
        {{}, false, false, "", {}, false},
        {{"--help"}, true, false, "", {}, false},
        {{"--version", "x.vcr"}, false, true, "", {"x.vcr"}, false},
        {{"--screenshot", "out.png", "a.vcr", "b.lap"}, false, false, "out.png", {"a.vcr", "b.lap"}, false},
        {{"--screenshot=shot.png"}, false, false, "shot.png", {}, false},
        {{"a.vcr", "--help"}, false, false, "", {"a.vcr", "--help"}, false},
        {{"-hotlap_mode"}, false, false, "", {"-hotlap_mode"}, false},
        {{"--", "--odd.vcr"}, false, false, "", {"--odd.vcr"}, false},
        {{"--screenshot"}, false, false, "", {}, true},
        {{"--fullscreen"}, false, false, "", {}, true},
    };
    for (const Case& c : cases) {
        const ProgramOptions o = parse_program_options(c.args);
        const std::string what = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(o.help, c.help) << what;
        EXPECT_EQ(o.version, c.version) << what;
        EXPECT_EQ(o.screenshot, c.screenshot) << what;
        EXPECT_EQ(!o.error.empty(), c.error) << what;
        // When parsing fails, the leftover arguments are left unchecked.
        if (!c.error) {
            EXPECT_EQ(o.arguments, c.rest) << what;
        }
    }
}

TEST(CommandLineTest, ArgumentsBecomeActions) {
    struct Case {
        std::vector<std::string> args;
        std::vector<CommandAction> actions;
    };
    // The cases show the rules. Quotes and outer blanks are stripped. A keycode= token is dropped,
    // even when it shares an argument with a path. The last part's extension picks the action, in
    // any case. The mode words count only in lowercase. Replays come first, then vcrsniff, then
    // hotlap_mode, whatever their order. Blank or unknown arguments give nothing.
    const Case cases[] = {
        {{"C:\\My Replays\\race.vcr"}, {{Kind::load_replay, "C:\\My Replays\\race.vcr"}}},
        {{"\"C:\\My Replays\\race.vcr\""}, {{Kind::load_replay, "C:\\My Replays\\race.vcr"}}},
        {{"  /tmp/RACE.VCR  "}, {{Kind::load_replay, "/tmp/RACE.VCR"}}},
        {{"keycode=XYZ", "/r/a.vcr"}, {{Kind::load_replay, "/r/a.vcr"}}},
        {{"KEYCODE=XYZ /r/a.vcr"}, {{Kind::load_replay, "/r/a.vcr"}}},
        {{"keycode=a.vcr"}, {}},
        {{"/h/fast.lap", "/r/a.vcr", "/h/x.LAP"},
         {{Kind::import_hotlap, "/h/fast.lap"},
          {Kind::load_replay, "/r/a.vcr"},
          {Kind::import_hotlap, "/h/x.LAP"}}},
        {{"/laps.vcr/one.lap"}, {{Kind::import_hotlap, "/laps.vcr/one.lap"}}},
        {{"/my.laps/one.vcr"}, {{Kind::load_replay, "/my.laps/one.vcr"}}},
        {{"-hotlap_mode", "vcrsniff"}, {{Kind::vcrsniff, ""}, {Kind::hotlap_mode, ""}}},
        {{"VCRSNIFF", "-HOTLAP_MODE"}, {}},
        {{"vcrsniff", "/r/a.vcr"}, {{Kind::load_replay, "/r/a.vcr"}, {Kind::vcrsniff, ""}}},
        {{"", "   ", "readme.txt"}, {}},
    };
    for (const Case& c : cases) {
        const std::string what = c.args.empty() ? "(none)" : c.args.front();
        // The whole vector is compared, so order and count both matter.
        EXPECT_EQ(command_line_actions(c.args), c.actions) << what;
    }
}

TEST(CommandLineTest, UsageNamesEveryOption) {
    const std::string usage = usage_text();
    for (const char* option : {"--help", "--version", "--screenshot", "vcrsniff", "-hotlap_mode"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // The version line is "tarvex" and the three numbers joined by dots, ending in a newline.
    EXPECT_EQ(version_text(), "tarvex " + std::to_string(TARVEX_VERSION_MAJOR) + "." +
                                  std::to_string(TARVEX_VERSION_MINOR) + "." +
                                  std::to_string(TARVEX_VERSION_PATCH) + "\n");
}

TEST(VersionTest, CaptionAndAboutLineCarryTheVersion) {
    const ProgramVersion v{1, 81, 22};
    const std::string caption = main_caption(v);
    EXPECT_EQ(caption.rfind("Tarvex for F1-2000", 0), 0u);
    // The caption shows only major.minor. The about line adds the patch number.
    EXPECT_EQ(caption.substr(caption.size() - 8), " (v1.81)");
    EXPECT_EQ(version_line(v), "version:1.81.22");
}

} // namespace
} // namespace tarvex
