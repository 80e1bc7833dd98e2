/*
 * Ties the game executable's SHA-256 digest to the settings. digest_of locates and reads the file
 * and gives either the hex digest or a reason. record_exe_digest stores that digest.
 * check_exe_integrity compares it with the stored one, and stores it instead when none is stored
 * yet.
 */
#include "hotlap_client/exe_integrity.h"

#include "hotlap_client/sha256.h"
#include "platform/file_io.h"

namespace tarvex {

namespace {

struct Digest {
    std::optional<std::string> hex;
    std::string error;
};

// A missing path and an unreadable file both give no digest and a reason meant for the log.
Digest digest_of(const std::optional<std::filesystem::path>& exe) {
    if (!exe) return {std::nullopt, "f1_2000.exe not found in the game folder"};
    const FileBytes file = read_whole_file(*exe);
    if (!file.ok()) return {std::nullopt, "cannot read " + exe->string() + ": " + file.error};
    return {sha256_hex(file.bytes), ""};
}

} // namespace

std::optional<std::filesystem::path> game_executable(const GamePathResolver& resolver,
                                                     std::string_view f1_2000_dir) {
    return resolver.resolve_in(f1_2000_dir, "f1_2000.exe");
}

std::optional<std::string> record_exe_digest(IniSettings& settings, const GamePathResolver& resolver,
                                             std::string_view f1_2000_dir) {
    const Digest digest = digest_of(game_executable(resolver, f1_2000_dir));
    // On failure the stored digest, if any, is left as it was.
    if (!digest.hex) return digest.error;
    settings.set_setting(exe_digest_key, *digest.hex);
    return std::nullopt;
}

ExeCheck check_exe_integrity(IniSettings& settings, const GamePathResolver& resolver,
                             std::string_view f1_2000_dir) {
    ExeCheck check;
    const auto exe = game_executable(resolver, f1_2000_dir);
    const Digest digest = digest_of(exe);
    if (!digest.hex) {
        check.note = digest.error;
        return check;
    }
    check.exe = *exe;
    // An empty stored value counts as no digest: this check passes and records the current one, so
    // only later checks can fail.
    const std::string stored = settings.get_setting(exe_digest_key, "");
    if (stored.empty()) {
        settings.set_setting(exe_digest_key, *digest.hex);
        check.passed = true;
        check.note = "no fingerprint of f1_2000.exe was stored - recorded it now";
        return check;
    }
    // The comparison is of the exact text, letter case included; a mismatch also sets changed,
    // telling it apart from an unreadable file.
    check.passed = stored == *digest.hex;
    if (!check.passed) {
        check.changed = true;
        check.note = "f1_2000.exe differs from the one located";
    }
    return check;
}

} // namespace tarvex
