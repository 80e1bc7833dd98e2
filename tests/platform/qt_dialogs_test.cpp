#include "platform/qt/file_filters.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt_application.h"
#include "support/temp_dir.h"

#include <QFileDialog>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tarvex {
namespace {

bool matches(const QString& filter, const QString& name) {
    // The patterns between the last parentheses, as the file dialog reads them.
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const QString patterns = filter.mid(open + 1, filter.size() - open - 2);
    for (const QString& p : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (QRegularExpression::fromWildcard(p, Qt::CaseSensitive).match(name).hasMatch()) return true;
    return false;
}

TEST(FileFiltersTest, PatternsIgnoreLetterCase) {
    const QStringList exe = qt_name_filters("F1-2000.exe|f1_2000.exe");
    ASSERT_EQ(exe.size(), 1);
    EXPECT_TRUE(exe[0].startsWith(QStringLiteral("F1-2000.exe (")));
    EXPECT_TRUE(matches(exe[0], QStringLiteral("F1_2000.EXE")));
    EXPECT_TRUE(matches(exe[0], QStringLiteral("f1_2000.exe")));
    EXPECT_FALSE(matches(exe[0], QStringLiteral("f1_2000.exe.bak")));
    EXPECT_FALSE(matches(exe[0], QStringLiteral("f1-2000.exe")));

    const QStringList replay = qt_name_filters("All Files (*.*)|*.*|vcr Files(*.vcr)|*.vcr");
    ASSERT_EQ(replay.size(), 2);
    EXPECT_TRUE(matches(replay[0], QStringLiteral("README")));
    EXPECT_TRUE(matches(replay[1], QStringLiteral("RACE.VCR")));
    EXPECT_FALSE(matches(replay[1], QStringLiteral("race.lap")));

    const QStringList two = qt_name_filters("Laps|*.lap;*.LAP2");
    EXPECT_TRUE(matches(two[0], QStringLiteral("x.Lap2")));
    EXPECT_EQ(qt_name_filters("").size(), 1);
}

TEST(QtTextTest, MessagesBreakLinesAndKeepTheirCharacters) {
    EXPECT_EQ(message_to_qt("OK. F1_2000 install directory set to...\rc:\\f1\\"),
              QStringLiteral("OK. F1_2000 install directory set to...\nc:\\f1\\"));
    EXPECT_EQ(message_to_qt("a\r\nb"), QStringLiteral("a\nb"));
    EXPECT_EQ(to_qt("R\xE4ikk\xF6nen"), QString::fromUtf8("R\u00e4ikk\u00f6nen"));
    EXPECT_EQ(from_qt(QString::fromUtf8("R\u00e4ikk\u00f6nen")), "R\xE4ikk\xF6nen");
}

// The game usually lies under the hidden "~/.wine": the file dialogs start in a game-world folder
// found through the resolver, show hidden folders and offer the Wine prefix and its drive C.
TEST(FileDialogSetup, StartsInTheGameFolderAndShowsTheWinePrefix) {
    testing::qt_application();
    testing::TempDir home;
    const std::filesystem::path prefix = home / ".wine";
    std::filesystem::create_directories(prefix / "drive_c" / "Games" / "F1-2000" / "Replay");
    std::filesystem::create_directories(prefix / "dosdevices");
    std::filesystem::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    const GamePathResolver resolver(prefix);

    QFileDialog dialog;
    prepare_file_dialog(dialog, {.title = "Import", .initial_dir = "c:\\games\\f1-2000\\replay\\"}, false,
                        resolver);
    // Reached through "dosdevices/c:", the game's drive C.
    EXPECT_EQ(dialog.directory().canonicalPath(),
              QString::fromStdString(
                  std::filesystem::canonical(prefix / "drive_c" / "Games" / "F1-2000" / "Replay").string()));
    EXPECT_TRUE(dialog.filter().testFlag(QDir::Hidden));
    const QList<QUrl> places = dialog.sidebarUrls();
    EXPECT_TRUE(places.contains(QUrl::fromLocalFile(QString::fromStdString(prefix.string()))));
    EXPECT_TRUE(places.contains(QUrl::fromLocalFile(QString::fromStdString((prefix / "drive_c").string()))));
    EXPECT_EQ(dialog.windowTitle(), "Import");

    // A game without its replay folder yet: the game folder.
    QFileDialog without;
    prepare_file_dialog(without, {.initial_dir = "c:\\games\\f1-2000\\save\\"}, false, resolver);
    EXPECT_EQ(without.directory().canonicalPath(),
              QString::fromStdString(std::filesystem::canonical(prefix / "drive_c" / "Games" / "F1-2000").string()));

    // A folder that is nowhere: the home folder; a prefix that does not exist is not offered.
    QFileDialog elsewhere;
    prepare_file_dialog(elsewhere, {.initial_dir = "c:\\nowhere\\"}, true, GamePathResolver(home / "none"));
    EXPECT_EQ(elsewhere.directory().absolutePath(), QDir::homePath());
    EXPECT_FALSE(elsewhere.sidebarUrls().contains(
        QUrl::fromLocalFile(QString::fromStdString((home / "none").string()))));
    EXPECT_EQ(elsewhere.acceptMode(), QFileDialog::AcceptSave);
}

} // namespace
} // namespace tarvex
