/*
 * Implements the validate command: it parses the arguments, checks the game and templates folders,
 * makes a scratch folder for decoded templates, records a fingerprint of the game files, snapshots
 * the players and then loads the replay with the client's validation switched on. ValidateHooks
 * passes each car to PlayerSetupValidation and writes the car being validated into a shared slot
 * variable, which the two logging lambdas use to file their lines per car. After a successful
 * load, every car's name, logged vehicle files, notes and validation text are printed to out.
 */
#include "hotlap_client/validate_command.h"

#include "hotlap_client/checking_files.h"
#include "hotlap_client/player_snapshot.h"
#include "hotlap_client/timestamping.h"
#include "platform/ansi_text.h"
#include "replay/car_name.h"
#include "replay/loading.h"

#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <signal.h>
#include <system_error>

namespace fs = std::filesystem;

namespace tarvex {

namespace {

constexpr const char* validate_synopsis = "tarvex-cli validate --game DIR [--templates DIR] FILE.vcr\n";

// The loading path's hooks: validation through the client's, messages to err.
class ValidateHooks : public LoadingHooks {
public:
    ValidateHooks(CarValidator& validator, int& current_slot, std::ostream& err)
        : validator_(validator), current_slot_(current_slot), err_(err) {}
    std::string validate_car(const ProgramState& state, int slot) override {
        // Set before validating, so every line the validation logs for this car lands under this
        // slot in the maps of run_validate.
        current_slot_ = slot;
        return validator_.validate_car(state, slot);
    }
    void show_message(const Message& message) override {
        std::string text = message.text;
        // Windows line breaks in messages become single newlines for the terminal.
        for (std::size_t p; (p = text.find("\r\n")) != std::string::npos;)
            text.replace(p, 2, "\n");
        err_ << shown_text(text) << "\n";
    }

private:
    CarValidator& validator_;
    int& current_slot_;
    std::ostream& err_;
};

// Holds back SIGINT, SIGTERM and SIGHUP while it lives; one that arrived meanwhile takes effect
// when it ends. Nothing in a validation waits (no reader blocks), so a Ctrl+C or kill is honoured
// a moment later, after the scratch folder is gone.
class HeldTerminationSignals {
public:
    HeldTerminationSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&held, signal);
        ::sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    // Unblocking lets a signal that arrived while held be delivered at this point.
    ~HeldTerminationSignals() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    HeldTerminationSignals(const HeldTerminationSignals&) = delete;
    HeldTerminationSignals& operator=(const HeldTerminationSignals&) = delete;

private:
    sigset_t previous_{};
};

// A fresh folder for the decoded templates, removed again at the end, also when the command is
// interrupted by a termination signal.
class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device rd;
        path_ =
            fs::temp_directory_path() / ("tarvex-validate-" + std::to_string(rd()) + std::to_string(rd()));
        // An error is kept rather than thrown; callers must check ok() before using path().
        fs::create_directories(path_, ec_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }
    bool ok() const { return !ec_; }

private:
    HeldTerminationSignals signals_; // declared first: released only after the folder is removed
    fs::path path_;
    std::error_code ec_;
};

} // namespace

fs::path default_templates_folder() {
    std::error_code ec;
    // The running program's own path, read through /proc on Linux; without it the relative
    // "templates" folder under the current directory is used.
    const fs::path program_dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec) return "templates";
    const fs::path beside = program_dir / "templates";
    if (fs::is_directory(beside, ec)) return beside;
    const fs::path installed = program_dir.parent_path() / "share" / "tarvex" / "templates";
    if (fs::is_directory(installed, ec)) return installed;
    // When neither folder exists, the one beside the program is returned so the caller's error
    // message names it.
    return beside;
}

int run_validate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto usage_error = [&](const std::string& what) {
        err << "tarvex-cli validate: " << what << "\nUsage: " << validate_synopsis << "\n"
            << TARVEX_VALIDATE_USAGE;
        return 2;
    };
    std::string game_dir;
    fs::path templates_dir;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << "Usage: " << validate_synopsis << "\n" << TARVEX_VALIDATE_USAGE;
            return 0;
        }
        // When an option is given twice, the later folder wins.
        if (arg == "--game" || arg == "--templates") {
            if (i + 1 == args.size()) return usage_error(arg + " needs a folder");
            if (arg == "--game")
                game_dir = args[++i];
            else
                templates_dir = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage_error("unknown option " + arg);
        } else {
            files.push_back(arg);
        }
    }
    if (game_dir.empty()) return usage_error("no game folder given (--game DIR)");
    if (files.size() != 1)
        return usage_error(files.empty() ? "no replay given" : "only one replay at a time");
    std::error_code ec;
    if (!fs::is_directory(game_dir, ec)) return usage_error("no such game folder: " + game_dir);
    // A separator is appended because the watched paths are joined to the folder by plain string
    // concatenation.
    if (game_dir.back() != '/' && game_dir.back() != '\\') game_dir += '/';
    if (templates_dir.empty()) templates_dir = default_templates_folder();
    if (!fs::is_directory(templates_dir, ec))
        return usage_error("no such templates folder: " + templates_dir.string());
    // Created only after all argument checks, so usage errors leave no folder behind; it and its
    // held signals last until run_validate returns.
    ScratchFolder scratch;
    if (!scratch.ok()) {
        err << "tarvex-cli validate: cannot create a folder in " << fs::temp_directory_path().string()
            << "\n";
        return 1;
    }

    // The client records the fingerprint when it finds the replay and validates while loading it.
    Timestamping fingerprint;
    fingerprint.record_all(game_dir);
    PlayerSnapshot players;
    players.take(game_dir);
    std::map<int, std::vector<std::string>> checked; // the vehicle files the validation logged, per car
    std::map<int, std::vector<std::string>> notes;   // files the validation could not read, per car
    // Shared with the hooks and the two lambdas: the car slot currently being validated, 0 before
    // any.
    int slot = 0;
    PlayerSetupValidation validation({templates_dir, scratch.path(), GamePathResolver(), &fingerprint,
                                      [&](const std::string& line) { checked[slot].push_back(line); },
                                      &players,
                                      [&](const std::string& line) { notes[slot].push_back(line); }});
    ValidateHooks hooks(validation, slot, err);
    auto state = std::make_unique<ProgramState>();
    state->flags.f1_2000_dir = game_dir;
    // Set only for the duration of this load and cleared right after it, whether or not the load
    // succeeded.
    state->flags.hotlap_client_active = true;
    const bool loaded = read_replay_and_all(*state, files[0], hooks);
    state->flags.hotlap_client_active = false;
    if (!loaded) return 1;

    const RaceData& race = state->race;
    out << "Replay: " << files[0] << "\n";
    out << "Circuit: " << race.current_track << "\n";
    out << "Game folder: " << game_dir << "\n";
    out << "Templates: " << templates_dir.string() << "\n";
    // Cars are numbered from 1; operator[] on the maps gives an empty list for a car that logged
    // nothing.
    for (int c = 1; c <= race.num_cars; ++c) {
        const CarNameParts name = split_car_name(race.car_name[c]);
        out << "\nCar " << c << ": " << ansi_to_utf8(name.driver);
        if (name.split) out << "  #" << name.number << "  " << ansi_to_utf8(name.team);
        out << "\n";
        for (const std::string& line : checked[c])
            out << "  vehicle file: " << shown_text(line) << "\n";
        for (const std::string& line : notes[c])
            out << "  " << shown_text(line) << "\n";
        out << "  " << ansi_to_utf8(race.car_validation[c]) << "\n";
    }
    return 0;
}

} // namespace tarvex
