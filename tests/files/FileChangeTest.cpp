// Telling a file changed on disk from the one a score last read or wrote: by size and time,
// and by the hash of the bytes when those agree; and a save of the score's own file that
// leaves a changed file alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

#include "document/ScoreFile.h"
#include "files/FileIdentity.h"
#include "files/ScoreFileIo.h"
#include "model/LineObjects.h"

#include "files/ScratchFolderTest.h"

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tonvela {

void PrintTo(FileChange change, std::ostream* os) {
    *os << (change == FileChange::Unchanged ? "Unchanged" : change == FileChange::Changed ? "Changed" : "Gone");
}

namespace {

const QByteArray OURS("\x03\x00\x01\x00\x00\x00\x00\x00", 8);
const QByteArray SAME_SIZE("\x03\x00\x02\x00\x00\x00\x00\x00", 8);
constexpr std::int64_t SECONDS = 1'000'000'000;

class FileChangeTest : public testing::ScratchFolderTest {
protected:
    QString File() const { return Path(QStringLiteral("song.QR604")); }
    // Gives the file this modification time, as a copying program that keeps times would.
    void SetTime(const QString& path, std::int64_t seconds, long nanoseconds = 0) const {
        const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    QByteArray Get(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_F(FileChangeTest, SizeAndTimeTellAChangeAndTheBytesDecideWhenTheyAgree) {
    struct Case {
        const char* what;
        std::function<void()> change;
        FileChange expected;
    };
    const Case cases[] = {
        {"untouched", [] {}, FileChange::Unchanged},
        {"read", [this] { Get(File()); }, FileChange::Unchanged},
        {"other bytes of the same size, the time set back",
         [this] {
             Put(QStringLiteral("song.QR604"), SAME_SIZE);
             SetTime(File(), SECONDS);
         },
         FileChange::Changed},
        {"the same bytes written again, the time set back",
         [this] {
             Put(QStringLiteral("song.QR604"), OURS);
             SetTime(File(), SECONDS);
         },
         FileChange::Unchanged},
        {"replaced by a copy with the same bytes and time",
         [this] {
             Put(QStringLiteral("copy"), OURS);
             SetTime(Path(QStringLiteral("copy")), SECONDS);
             ASSERT_EQ(::rename(QFile::encodeName(Path(QStringLiteral("copy"))).constData(),
                                QFile::encodeName(File()).constData()),
                       0);
         },
         FileChange::Unchanged},
        {"longer", [this] { Put(QStringLiteral("song.QR604"), OURS + "more"); }, FileChange::Changed},
        {"the same bytes, a nanosecond later", [this] { SetTime(File(), SECONDS, 1); },
         FileChange::Changed},
        {"removed", [this] { QFile::remove(File()); }, FileChange::Gone},
        {"a folder in its place",
         [this] {
             QFile::remove(File());
             ASSERT_TRUE(QDir().mkdir(File()));
         },
         FileChange::Changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(File()).removeRecursively();
        Put(QStringLiteral("song.QR604"), OURS);
        SetTime(File(), SECONDS);
        const FileIdentity recorded = IdentityOf(File());
        ASSERT_TRUE(recorded.exists);
        c.change();
        EXPECT_EQ(ChangeSince(File(), recorded), c.expected);
    }
}

// What was not there may still be missing; once made, it is another program's file. A
// recorded identity without a hash (the file could not be read) tells nothing of the bytes.
TEST_F(FileChangeTest, AFileThatWasAbsentOrUnreadIsNeverTakenAsUnchanged) {
    const FileIdentity absent = IdentityOf(File());
    ASSERT_FALSE(absent.exists);
    EXPECT_EQ(ChangeSince(File(), absent), FileChange::Unchanged);
    Put(QStringLiteral("song.QR604"), OURS);
    EXPECT_EQ(ChangeSince(File(), absent), FileChange::Changed);

    FileIdentity unread = IdentityOf(File());
    unread.sha256.clear();
    EXPECT_EQ(ChangeSince(File(), unread), FileChange::Changed);
    EXPECT_EQ(ChangeSince(QString(), FileIdentity{}), FileChange::Unchanged);
}

// The score's own file: written when it is as last read or written, or gone; left alone,
// with the score still modified and nothing else in the folder, when it changed. The
// result carries the identity of the file written.
TEST_F(FileChangeTest, ASaveOfTheOwnFileLeavesAChangedFileAlone) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool written;
    };
    const Case cases[] = {
        {"unchanged", [] {}, true},
        {"gone", [this] { QFile::remove(File()); }, true},
        {"other bytes of the same size and time",
         [this] {
             Put(QStringLiteral("song.QR604"), SAME_SIZE);
             SetTime(File(), SECONDS);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(QStringLiteral("song.QR604"), OURS);
        SetTime(File(), SECONDS);
        LoadResult loaded = LoadScoreFile(File());
        ASSERT_NE(loaded.document, nullptr) << loaded.error.toStdString();
        EXPECT_TRUE(loaded.file.SameAs(IdentityOf(File())));
        CVantoDoc& doc = *loaded.document;
        doc.Adopt(std::make_unique<CMuBar>());
        doc.SetModifiedFlag(true);
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(WriteScore(doc, bytes), ScoreError::None);
        const QByteArray ours(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        c.change();
        const QByteArray before = Get(File());

        const SaveResult result = TrySaveScoreFile(doc, File(), &loaded.file);
        EXPECT_EQ(result.error, QString());
        EXPECT_EQ(result.changed, !c.written);
        EXPECT_EQ(doc.IsModified(), !c.written);
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("song.QR604")});
        if (c.written) {
            EXPECT_EQ(Get(File()), ours);
            EXPECT_TRUE(result.file.SameAs(IdentityOf(File())));
            EXPECT_EQ(ChangeSince(File(), result.file), FileChange::Unchanged);
        } else {
            EXPECT_EQ(Get(File()), before);
            EXPECT_FALSE(result.file.exists);
            // Told to, it writes over whatever is there.
            EXPECT_EQ(TrySaveScoreFile(doc, File(), nullptr).error, QString());
            EXPECT_EQ(Get(File()), ours);
        }
    }
}

}  // namespace
}  // namespace tonvela
