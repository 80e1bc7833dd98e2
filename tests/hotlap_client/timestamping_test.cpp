/*
 * Tests for Timestamping, which fingerprints a fixed list of watched game files by time stamp and
 * content sum. record_all fingerprints every watched file under a game folder, and report_changes
 * compares against those fingerprints without recording. report_changes returns an empty string or
 * a "FAILED: files changed - " line that names files in the compare order. GameFixture provides a
 * game folder with real files, which the tests rewrite, delete or re-date between the two calls.
 * slot_of and record work on single paths and share one slot table, counted by stamp_count and
 * bounded by max_stamps.
 */
#include "hotlap_client/timestamping.h"

#include "game_fixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace fs = std::filesystem;

namespace tarvex {
namespace {

using testing_support::GameFixture;

// Watched files are named relative to the game folder with backslashes, as the game writes them;
// the tests join them to f1_2000_dir or pass them to game.disk.
const std::string g01 = "season00\\vehicles\\mclaren\\g01gpxa.veh";
const std::string terrawet = "season00\\tracks\\terrawet.aiw";

// Lets a test restore an old time stamp after rewriting a file, or move it forward by a known
// number of seconds.
void set_time(const fs::path& path, fs::file_time_type time) {
    fs::last_write_time(path, time);
}

// The two orders hold the same kind of paths but differ at the front: default.vhs comes first when
// recording and third when comparing, while terradry.aiw comes first when comparing.
TEST(Fingerprint, WatchesTwentyFiveFilesInTwoOrders) {
    const auto& record = watched_files_record_order();
    const auto& compare = watched_files_compare_order();
    ASSERT_EQ(record.size(), 25u);
    ASSERT_EQ(compare.size(), 25u);
    EXPECT_EQ(record[0], "season00\\vehicles\\default.vhs");
    EXPECT_EQ(record[1], "season00\\tracks\\terradry.aiw");
    EXPECT_EQ(compare[0], "season00\\tracks\\terradry.aiw");
    EXPECT_EQ(compare[2], "season00\\vehicles\\default.vhs");
    EXPECT_EQ(record[3], "season00\\vehicles\\arrows\\g18gpxa.veh");
    EXPECT_EQ(record[24], "season00\\vehicles\\williams\\h10gpxa.veh");
    // From index 3 to the end, the two lists are identical element by element.
    EXPECT_TRUE(std::equal(record.begin() + 3, record.end(), compare.begin() + 3));
}

TEST(Fingerprint, ReportsOnlyFilesWhoseTimeOrContentSumChanged) {
    GameFixture game;
    Timestamping stamps;
    stamps.record_all(game.f1_2000_dir);
    // Comparing right after recording finds nothing, and one slot was taken for each of the 25
    // watched files.
    EXPECT_EQ(stamps.report_changes(game.f1_2000_dir), "");
    EXPECT_EQ(stamps.stamp_count, 25);

    // Same content, new time stamp.
    const auto before = fs::last_write_time(game.disk(g01));
    // Rewriting the same bytes keeps the content sum, so only the time stamp moved 5 seconds later
    // can reveal the change.
    game.write(g01, game.read(g01));
    set_time(game.disk(g01), before + std::chrono::seconds(5));
    // The report names the file only, without its folders.
    EXPECT_EQ(stamps.report_changes(game.f1_2000_dir), "FAILED: files changed - g01gpxa.veh");

    // One character changed, time stamp restored; the compare order puts terrawet first.
    stamps.record_all(game.f1_2000_dir);
    const auto wet_time = fs::last_write_time(game.disk(terrawet));
    std::string text = game.read(terrawet);
    // Adding one to a single byte changes the content sum, while the restored time stamp stays as
    // recorded.
    text[5] = static_cast<char>(text[5] + 1);
    game.write(terrawet, text);
    set_time(game.disk(terrawet), wet_time);
    // before+9s differs from the recorded before+5s, so g01 is reported again, this time for its
    // time alone.
    set_time(game.disk(g01), before + std::chrono::seconds(9));
    EXPECT_EQ(stamps.report_changes(game.f1_2000_dir), "FAILED: files changed - terrawet.aiw g01gpxa.veh");
    // Reporting does not record: the same answer again.
    EXPECT_EQ(stamps.report_changes(game.f1_2000_dir), "FAILED: files changed - terrawet.aiw g01gpxa.veh");
}

TEST(Fingerprint, SwappedCharactersAreCaughtOnlyThroughTheTimeStamp) {
    GameFixture game;
    Timestamping stamps;
    stamps.record_all(game.f1_2000_dir);
    const auto time = fs::last_write_time(game.disk(g01));
    std::string text = game.read(g01);
    const auto at = text.find("18000");
    // Swapping two characters keeps the sum of the characters the same.
    std::swap(text[at], text[at + 1]); // 81000: same content sum
    game.write(g01, text);
    set_time(game.disk(g01), time);
    // With the old time restored, the fingerprint matches and nothing is reported.
    EXPECT_EQ(stamps.report_changes(game.f1_2000_dir), "");
    // A difference of a single second is enough to be reported.
    set_time(game.disk(g01), time + std::chrono::seconds(1));
    EXPECT_EQ(stamps.report_changes(game.f1_2000_dir), "FAILED: files changed - g01gpxa.veh");
}

TEST(Fingerprint, AMissingOrNeverRecordedFileCountsAsChanged) {
    GameFixture game;
    Timestamping stamps;
    // has_changed on a path with no recorded stamp answers true rather than false.
    EXPECT_TRUE(stamps.has_changed(game.f1_2000_dir + g01)); // never recorded
    stamps.record_all(game.f1_2000_dir);
    // A watched file removed after recording is reported as changed.
    fs::remove(game.disk(terrawet));
    EXPECT_EQ(stamps.report_changes(game.f1_2000_dir), "FAILED: files changed - terrawet.aiw");
    // Missing while recording, back when comparing: changed as well.
    stamps.record_all(game.f1_2000_dir);
    // Recording while terrawet was absent stored that absence, so bringing the file back is a
    // change too.
    game.write(terrawet, GameFixture::track_text("terrawet.aiw"));
    EXPECT_EQ(stamps.report_changes(game.f1_2000_dir), "FAILED: files changed - terrawet.aiw");
}

TEST(Fingerprint, LetterCaseOfAPathMapsToOneSlot) {
    GameFixture game;
    Timestamping stamps;
    // The same file spelled in upper case takes a slot, and the lower-case spelling must find that
    // slot instead of adding a second one.
    const int slot = stamps.slot_of(game.f1_2000_dir + "SEASON00\\Vehicles\\McLaren\\G01GPXA.VEH");
    EXPECT_EQ(stamps.slot_of(game.f1_2000_dir + g01), slot);
    EXPECT_EQ(stamps.stamp_count, 1);
    // Recording through one spelling and asking through the other still gives "unchanged" without
    // a new slot.
    stamps.record(game.f1_2000_dir + "SEASON00\\Vehicles\\McLaren\\G01GPXA.VEH");
    EXPECT_FALSE(stamps.has_changed(game.f1_2000_dir + g01));
    EXPECT_EQ(stamps.stamp_count, 1);
}

TEST(Fingerprint, AGameFolderRelocatedAgainAndAgainKeepsWorking) {
    GameFixture game;
    Timestamping stamps;
    // The same folder under three spellings that differ beyond letter case.
    const std::vector<std::string> spellings = {game.f1_2000_dir, game.game.string() + "/./",
                                                game.game.string() + "//", game.f1_2000_dir};
    // Each pass records under a new spelling and reports under that same spelling: the report must
    // be empty and stamp_count must stay within max_stamps however many spellings came before.
    for (const auto& dir : spellings) {
        stamps.record_all(dir);
        EXPECT_EQ(stamps.report_changes(dir), "") << dir;
        EXPECT_LE(stamps.stamp_count, Timestamping::max_stamps);
    }
}

} // namespace
} // namespace tarvex
