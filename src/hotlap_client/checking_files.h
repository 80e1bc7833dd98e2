#pragma once
// checking_files: the player setup validation. For each car of a replay the client hands to the
// loading path it builds one verdict line: whether the car's vehicle file and two track files
// still match the shipped templates, which driving aids were on, whether the race was wet, and
// which watched game files changed while the replay was written, and which values of the player
// file changed since watching began. Nothing is refused: the text is the verdict, and a missing or
// unreadable file is named in it.

#include "hotlap_client/encoding.h"
#include "hotlap_client/timestamping.h"
#include "platform/file_io.h"
#include "platform/game_paths.h"
#include "replay/program_state.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvex {

// What read_value gives when its section appears twice in the file, or its key twice in the
// section (41 times in "[ENGINE]"). The template encoder refuses any template holding either.
inline constexpr std::string_view section_repeated_marker = "<<section repeated>>";
inline constexpr std::string_view key_repeated_marker = "<<key repeated>>";

// Read value: the value (untrimmed, in its own case) of the occurrence-th appearance of key in
// section of a key=value text. Section "" is the whole file from its second line on.
std::string read_value(std::string_view text, std::string_view section, std::string_view key, int occurrence);

// Where a template is read from and decoded to.
struct TemplateFiles {
    std::filesystem::path encoded; // <templates folder>\<name>.enc
    std::filesystem::path plain;   // <writable folder>\<name>
    std::string name;              // the game file's name in lower case
    std::span<const std::int64_t> accepted_sums = accepted_template_sums;
};

// The template of a game file name; the encoded file is found without regard to letter case.
TemplateFiles template_files(const std::filesystem::path& templates_dir,
                             const std::filesystem::path& work_dir, std::string_view game_file_name,
                             std::span<const std::int64_t> accepted_sums = accepted_template_sums);

// Compare with template: "VEH: ok", "VEH: " followed by "FAILED:[SECTION]  " for every section
// holding a differing value, or "VEH: FAILED [Template corrupted]" when the template is not intact.
// A game file or template that is missing or unreadable gives its own "VEH: FAILED [...]"; an
// unreadable template is named in it. The decoded template is deleted again, also on failure.
std::string compare_with_template(const std::optional<std::filesystem::path>& game_file,
                                  const TemplateFiles& files);
// The same for a game file already read (its read error gives "Vehicle file not readable").
std::string compare_with_template(const FileBytes& game, const TemplateFiles& files);

// Compare sums with template: "" when the game file's content sum equals the intact template's,
// else "FAILED (" name ")". The decoded template is deleted again, also on failure.
std::string compare_sums_with_template(const std::optional<std::filesystem::path>& game_file,
                                       const TemplateFiles& files);

// The car validation the replay reader asks for while hotlap_client_active is set.
class CarValidator {
public:
    virtual ~CarValidator() = default;
    virtual std::string validate_car(const ProgramState& state, int slot) = 0;
};

class PlayerSnapshot;

struct ValidationSetup {
    std::filesystem::path templates_dir; // the shipped "templates" folder
    // Writable: each validation decodes the templates into a private folder made here (readable by
    // this user only) and removes it with everything in it when the car's verdict is built.
    std::filesystem::path work_dir;
    GamePathResolver resolver;
    Timestamping* fingerprint = nullptr;         // compared for the report; nothing reported when null
    std::function<void(const std::string&)> log; // the client's log (List1): the vehicle file checked
    // Player files' values taken when watching began, compared for the report; none when null.
    const PlayerSnapshot* players = nullptr;
    // A file the verdict could not read, named with the reason ("cannot read <path>: <why>").
    std::function<void(const std::string&)> note = {};
    // Whole-file sums of intact templates: the shipped ones unless a test brings its own.
    std::span<const std::int64_t> accepted_sums = accepted_template_sums;
};

class PlayerSetupValidation : public CarValidator {
public:
    explicit PlayerSetupValidation(ValidationSetup setup) : setup_(std::move(setup)) {}

    // Validate car(c) for the car's name and vehicle file, with the game folder of the flags.
    std::string validate_car(const ProgramState& state, int slot) override;

    // The same for a car name ("driver - #7 team") and its vehicle file from the replay.
    std::string validate(std::string_view f1_2000_dir, std::string_view car_name,
                         std::string_view car_vehicle_file);

private:
    std::string vehicle_verdict(std::string_view f1_2000_dir, std::string_view vehicle_file,
                                const std::filesystem::path& decode_dir);
    void note(const std::string& line) const;
    void note_if_not_a_file(std::string_view f1_2000_dir, std::string_view relative) const;

    ValidationSetup setup_;
};

// " (vX.Y)": the program's major and minor version.
std::string version_suffix();

} // namespace tarvex
