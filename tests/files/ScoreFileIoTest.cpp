/*
 * Loads and saves score files in a real temporary folder and compares document state, messages and
 * bytes. Tests put raw files there or build a small score in memory, and the bytes WriteScore
 * gives for that score are the expected content of the file. A failed load gives a message and no
 * document, while a save reports success by an empty string. A successful save updates path, title
 * and modified flag on the document; a failed one leaves those and the old file alone. The last
 * test touches no files and maps errno values straight to messages.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>

#include "files/FileAccess.h"
#include "files/ScoreFileIo.h"
#include "document/ScoreFile.h"
#include "model/LineObjects.h"
#include "model/MuChar.h"

#include "files/ScratchFolderTest.h"

namespace tonvela {
namespace {

using Bytes = std::vector<std::uint8_t>;

class ScoreFileIo : public testing::ScratchFolderTest {
protected:
    // A file that does not open gives a marker text instead of empty bytes, so a comparison cannot
    // take a missing file for an empty one.
    QByteArray Get(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Two pages and a set modified flag differ from what an empty score loads with, so a test can
    // see the page count carried through a file and the flag cleared by a save. Path and title are
    // left empty, which the failed saves rely on.
    static std::unique_ptr<CVantoDoc> SmallScore() {
        auto doc = std::make_unique<CVantoDoc>();
        doc->pageCount = 2;
        auto glyph = std::make_unique<CMuChar>();
        glyph->glyph = u'5';
        doc->objects.Append(std::move(glyph));
        doc->objects.Append(std::make_unique<CMuBar>());
        doc->SetModifiedFlag(true);
        return doc;
    }
    static QByteArray BytesOf(const CVantoDoc& doc) {
        Bytes bytes;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
        // cannot stand in a function that returns one.
        EXPECT_EQ(WriteScore(doc, bytes), ScoreError::None);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }

};

TEST_F(ScoreFileIo, ZeroByteFileOpensAsAnEmptyUnmodifiedScore) {
    Put(QStringLiteral("empty.QR604"), {});
    const LoadResult result = LoadScoreFile(Path(QStringLiteral("empty.QR604")));
    ASSERT_NE(result.document, nullptr) << result.error.toStdString();
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_TRUE(result.document->objects.empty());
    // No bytes means no stored page count, yet the score still has one page.
    EXPECT_EQ(result.document->pageCount, 1);
    EXPECT_FALSE(result.document->IsModified());
    EXPECT_EQ(result.document->GetTitle(), u"empty.QR604");
}

TEST_F(ScoreFileIo, OpenTakesPathAndTitle) {
    Put(QStringLiteral("曲谱.QR604"), BytesOf(*SmallScore()));
    // The relative path is deliberate: the document must end up with the absolute one, as the last
    // check shows.
    const QString relative = QDir::current().relativeFilePath(Path(QStringLiteral("曲谱.QR604")));
    const LoadResult result = LoadScoreFile(relative);
    ASSERT_NE(result.document, nullptr) << result.error.toStdString();
    EXPECT_EQ(result.document->objects.size(), 2u);
    EXPECT_EQ(result.document->pageCount, 2);
    EXPECT_FALSE(result.document->IsModified());
    EXPECT_EQ(result.document->GetTitle(), u"曲谱.QR604");
    // The path is kept as bytes in the file system's encoding, unlike the UTF-16 title, so it is
    // decoded before comparing.
    EXPECT_EQ(QFile::decodeName(result.document->GetPathName().c_str()),
              QFileInfo(Path(QStringLiteral("曲谱.QR604"))).absoluteFilePath());
}

TEST_F(ScoreFileIo, FailedOpensGiveTheirMessageAndNoDocument) {
    Put(QStringLiteral("short.QR604"), QByteArray("\x03\x00\x01\x00", 4));
    Put(QStringLiteral("plain.txt"), "text");
    const QString missing = Path(QStringLiteral("missing.QR604"));
    const QString inMissingFolder = Path(QStringLiteral("no/such/folder.QR604"));
    const QString throughFile = Path(QStringLiteral("plain.txt/x.QR604"));
    struct Case {
        QString path;
        QString message;
    };
    // The messages depend on where the path breaks: a missing file in an existing folder "was not
    // found", while a missing folder, or a plain file used as a folder, makes the path invalid.
    // Opening a folder itself counts as denied access. The four-byte file is found and opened, so
    // its message is about the format.
    const Case cases[] = {
        {Path(QStringLiteral("short.QR604")), QStringLiteral("Unexpected file format.")},
        {missing, QDir::toNativeSeparators(missing) + QStringLiteral(" was not found.")},
        {inMissingFolder, QDir::toNativeSeparators(inMissingFolder) + QStringLiteral(" contains an invalid path.")},
        {throughFile, QDir::toNativeSeparators(throughFile) + QStringLiteral(" contains an invalid path.")},
        {dir_.path(), QStringLiteral("Access to %1 was denied.").arg(QDir::toNativeSeparators(dir_.path()))},
    };
    for (const Case& c : cases) {
        const LoadResult result = LoadScoreFile(c.path);
        EXPECT_EQ(result.document, nullptr) << c.path.toStdString();
        EXPECT_EQ(result.error, c.message);
    }
}

// A face name of 70,000 code units takes the DWORD length escape: the file opens and Save
// writes it back as it was.
TEST_F(ScoreFileIo, AFileWithAVeryLongFaceNameOpensAndSavesBackTheSameBytes) {
    CVantoDoc original;
    auto glyph = std::make_unique<CMuChar>();
    glyph->faceName = std::u16string(70000, u'宋');
    original.objects.Append(std::move(glyph));
    original.objects.Append(std::make_unique<CMuBar>());
    const QByteArray bytes = BytesOf(original);
    // The sum, 63, is the offset of the face name's length. A 16-bit length ends at 65,535, so
    // 70,000 needs four bytes: it is 0x11170, stored low byte first as 70 11 01 00 after the FF
    // and FE marker bytes.
    ASSERT_EQ(bytes.mid(8 + 2 + 4 + 7 + 38 + 4, 10), QByteArray::fromHex("FFFEFFFFFFFF70110100"));
    Put(QStringLiteral("long.QR604"), bytes);

    const LoadResult result = LoadScoreFile(Path(QStringLiteral("long.QR604")));
    ASSERT_NE(result.document, nullptr) << result.error.toStdString();
    ASSERT_EQ(result.document->objects.size(), 2u);
    // The cast is unchecked and rests on the load keeping the order in which the objects were
    // appended: glyph first, bar second.
    EXPECT_EQ(static_cast<const CMuChar*>(result.document->objects[0])->faceName.size(), 70000u);
    EXPECT_TRUE(SaveScoreFile(*result.document, Path(QStringLiteral("again.QR604"))).isEmpty());
    EXPECT_EQ(Get(QStringLiteral("again.QR604")), bytes);
}

TEST_F(ScoreFileIo, SaveWritesTheScoreAndTakesPathAndTitle) {
    const std::unique_ptr<CVantoDoc> doc = SmallScore();
    Put(QStringLiteral("old.QR604"), "old content that is longer than the new file will be ...................");
    const QString path = Path(QStringLiteral("old.QR604"));
    EXPECT_TRUE(SaveScoreFile(*doc, path).isEmpty());
    EXPECT_EQ(Get(QStringLiteral("old.QR604")), BytesOf(*doc));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), u"old.QR604");
    EXPECT_EQ(QFile::decodeName(doc->GetPathName().c_str()), QFileInfo(path).absoluteFilePath());
    // Nothing but the target is left in the folder.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.QR604")});
}

// A class the registry does not know cannot be written.
class Stray : public CMuObj {
public:
    const ClassRecord& GetRuntimeClass() const override { return record; }
    // One static record serves every instance, so the reference GetRuntimeClass hands out stays
    // valid after the object is gone.
    static inline const ClassRecord record{"CStray", 0, nullptr, nullptr, {}};
};

TEST_F(ScoreFileIo, FailedSavesLeaveTheOldFileAndTheDocumentAsTheyWere) {
    Put(QStringLiteral("keep.QR604"), "precious");
    Put(QStringLiteral("plain.txt"), "text");
    const std::unique_ptr<CVantoDoc> stray = SmallScore();
    // The unknown object stands last, behind two that can be written, so the save has to fail
    // without having touched keep.QR604.
    stray->objects.Append(std::make_unique<Stray>());
    const QString keep = Path(QStringLiteral("keep.QR604"));
    const QString throughFile = Path(QStringLiteral("plain.txt/x.QR604"));
    struct Case {
        CVantoDoc* doc;
        QString path;
        QString message;
    };
    // The cases hold plain pointers, so both scores must outlive the loop. This one is used twice,
    // which works because a failed save leaves it modified and without path or title.
    const std::unique_ptr<CVantoDoc> good = SmallScore();
    const Case cases[] = {
        {stray.get(), keep, QStringLiteral("Failed to save document.")},
        {good.get(), dir_.path(),
         QStringLiteral("Access to %1 was denied.").arg(QDir::toNativeSeparators(dir_.path()))},
        {good.get(), throughFile, QDir::toNativeSeparators(throughFile) + QStringLiteral(" contains an invalid path.")},
    };
    for (const Case& c : cases) {
        CVantoDoc& doc = *c.doc;
        EXPECT_EQ(SaveScoreFile(doc, c.path), c.message);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_TRUE(doc.GetTitle().empty());
        EXPECT_TRUE(doc.GetPathName().empty());
    }
    EXPECT_EQ(Get(QStringLiteral("keep.QR604")), QByteArray("precious"));
    // The folder is listed by name, so the order here matters; a partly written file left behind
    // would show up as an extra entry.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("keep.QR604"), QStringLiteral("plain.txt")}));
}

// Causes that cannot be produced on demand here (the tests run as any user, on any disk).
TEST(FileErrorMessage, OperatingSystemCauses) {
    const QString file = QDir::temp().filePath(QStringLiteral("x.QR604"));
    const QString name = QDir::toNativeSeparators(file);
    struct Case {
        int error;
        QString message;
    };
    // Several causes share a message: a read-only file system reads as denied access, and an
    // exceeded quota as a full disk. EIO stands for the errors that have no message of their own.
    const Case cases[] = {
        {EACCES, QStringLiteral("Access to %1 was denied.").arg(name)},
        {EROFS, QStringLiteral("Access to %1 was denied.").arg(name)},
        {ENOSPC, QStringLiteral("Disk full while accessing %1.").arg(name)},
        {EDQUOT, QStringLiteral("Disk full while accessing %1.").arg(name)},
        {ETXTBSY, QStringLiteral("A sharing violation occurred while accessing %1.").arg(name)},
        {ENAMETOOLONG, QStringLiteral("%1 contains an invalid path.").arg(name)},
        {EIO, QStringLiteral("An unknown error occurred while accessing %1.").arg(name)},
    };
    for (const Case& c : cases) EXPECT_EQ(FileErrorMessage(c.error, file), c.message) << c.error;
}

}  // namespace
}  // namespace tonvela
