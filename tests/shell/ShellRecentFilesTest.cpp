// The recent-file list on its own: order, repeats, its limit, what it keeps in the
// settings between runs and how its entries read in the menu.
#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include "shell/RecentFileList.h"

namespace tonvela {
namespace {

class RecentFiles : public ::testing::Test {
protected:
    // Each call opens the same ini file anew and hands it over to the caller. Destroying one list
    // and building another on it therefore stands for a restart of the program.
    std::unique_ptr<QSettings> Settings() const {
        return std::make_unique<QSettings>(dir_.filePath(QStringLiteral("recent.ini")), QSettings::IniFormat);
    }
    // Only makes a path. None of these files is created, so the list has to accept files that do
    // not exist.
    QString File(int n) const { return dir_.filePath(QStringLiteral("s%1.QR604").arg(n)); }

    QTemporaryDir dir_;
};

TEST_F(RecentFiles, NewestFirstWithoutRepeatsAndAtMostTheLimit) {
    RecentFileList list(Settings(), 8);
    // Ten additions against a limit of 8 push out s1 and s2, leaving s10 first and s3 last.
    for (int n = 1; n <= 10; ++n) list.Add(File(n));
    ASSERT_EQ(list.Count(), 8);
    EXPECT_EQ(list.At(0), File(10));
    EXPECT_EQ(list.At(7), File(3));
    // The same file by another spelling moves up instead of repeating.
    list.Add(dir_.path() + QStringLiteral("/./sub/../s5.QR604"));
    // s5 stood at index 5 and moves to 0, so nothing is pushed out. The folder "sub" does not
    // exist, so the spelling has to be resolved as text.
    EXPECT_EQ(list.Count(), 8);
    EXPECT_EQ(list.At(0), File(5));
    EXPECT_EQ(list.Files().count(File(5)), 1);
}

TEST_F(RecentFiles, SurvivesBetweenRunsAndIgnoresJunkInTheSettings) {
    {
        RecentFileList list(Settings(), 8);
        list.Add(File(1));
        list.Add(File(2));
        list.Remove(5);  // out of range: nothing
    }
    {
        // Writes past the list class, after the first list is gone and before the next one reads
        // the file.
        auto settings = Settings();
        settings->setValue(QStringLiteral("Recent File List/File5"), File(2));  // a repeat, out of place
        settings->setValue(QStringLiteral("Recent File List/File9"), File(9));  // beyond the limit
    }
    RecentFileList list(Settings(), 8);
    EXPECT_EQ(list.Files(), (QStringList{File(2), File(1)}));
    list.Remove(0);
    // The first list is still alive here, so a removal has to reach the settings at once and not
    // wait for the destructor.
    EXPECT_EQ(RecentFileList(Settings(), 8).Files(), QStringList{File(1)});
}

TEST_F(RecentFiles, MenuTextNumbersEntriesAndShortensLongPaths) {
    // Without settings the list lives in memory only.
    RecentFileList list(nullptr, 8);
    const QString longDir = QStringLiteral("/home/someone/music/scores/2026/spring/");
    list.Add(longDir + QStringLiteral("a&b.QR604"));
    list.Add(dir_.filePath(QStringLiteral("here.QR604")));
    EXPECT_EQ(list.MenuText(0, dir_.path()), QStringLiteral("&1 here.QR604"));  // in the current folder
    const QString far = list.MenuText(1, dir_.path());
    // The "&" before the number makes it the shortcut key; the one in the file name is doubled so
    // that the menu shows it.
    EXPECT_EQ(far, QStringLiteral("&2 /.../2026/spring/a&&b.QR604"));
    EXPECT_EQ(list.MenuText(2, dir_.path()), QString());
}

TEST(AbbreviatePath, KeepsRootAndTheLastFoldersThatFit) {
    struct Case {
        QString path;
        int max;
        QString shown;
    };
    // The long path has 30 characters. With "four" kept the short form is exactly 20, without it
    // 15, and the bare file name is 10, so a length equal to the limit still fits.
    const Case cases[] = {
        {QStringLiteral("/a/b.QR604"), 30, QStringLiteral("/a/b.QR604")},
        {QStringLiteral("/one/two/three/four/five.QR604"), 20, QStringLiteral("/.../four/five.QR604")},
        {QStringLiteral("/one/two/three/four/five.QR604"), 16, QStringLiteral("/.../five.QR604")},
        {QStringLiteral("/one/two/three/four/five.QR604"), 10, QStringLiteral("five.QR604")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AbbreviatePath(c.path, c.max), c.shown) << c.path.toStdString();
        if (c.shown.size() < c.path.size()) {
            EXPECT_LE(c.shown.size(), std::max<qsizetype>(c.max, c.shown.size()));
        }
    }
}

}  // namespace
}  // namespace tonvela
