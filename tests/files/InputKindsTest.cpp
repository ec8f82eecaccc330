// The table of input kinds: which names are which kind, what reading each kind gives, and
// which names Save refuses.
#include <gtest/gtest.h>

#include <QFile>

#include "document/ScoreFile.h"
#include "files/InputKinds.h"
#include "files/ScoreFileIo.h"
#include "model/LineObjects.h"

#include "files/ScratchFolderTest.h"

namespace tonvela {
namespace {

// The last suffix alone decides, without regard to case, and only within the file name:
// "c.xml.txt" is a Song, and "/x.xml/score" a Score because its dot belongs to the folder. A name
// that matches no suffix falls to Score, so the empty name, "g.txt.bak" and a bare "mxl" without a
// dot still get an entry.
TEST(InputKinds, NamesAreKindsBySuffixInAnyCase) {
    struct Case {
        const char* name;
        InputKind kind;
    };
    const Case cases[] = {
        {"a.jianpu", InputKind::Song},        {"/x/b.JIANPU", InputKind::Song},    {"c.txt", InputKind::Song},
        {"d.Txt", InputKind::Song},           {"a.musicxml", InputKind::MusicXml}, {"b.XML", InputKind::MusicXml},
        {"c.Mxl", InputKind::MusicXml},       {"/x/y.z/d.musicXML", InputKind::MusicXml},
        {"e.QR604", InputKind::Score},        {"e.qr604", InputKind::Score},       {"jianpu", InputKind::Score},
        {"f.jianpu.QR604", InputKind::Score}, {"g.txt.bak", InputKind::Score},     {"c.xml.txt", InputKind::Song},
        {"mxl", InputKind::Score},            {"a.mx", InputKind::Score},          {"/x.xml/score", InputKind::Score},
        {"", InputKind::Score},
    };
    for (const Case& c : cases) EXPECT_EQ(InputKindOf(QString::fromUtf8(c.name)).kind, c.kind) << c.name;
}

// Only score files are written by Save; every suffix belongs to one kind.
TEST(InputKinds, OnlyScoreFilesAreWrittenAndNoSuffixIsClaimedTwice) {
    // Filled across the whole table, so a suffix repeated within one entry is caught as well as
    // one shared by two.
    QStringList seen;
    for (const InputKindEntry& entry : InputKinds()) {
        EXPECT_EQ(entry.scoreFile, entry.kind == InputKind::Score);
        EXPECT_FALSE(entry.suffixes.empty());
        for (std::string_view suffix : entry.suffixes) {
            const QString text = QString::fromLatin1(suffix.data(), static_cast<qsizetype>(suffix.size()));
            EXPECT_FALSE(seen.contains(text)) << suffix;
            seen << text;
            // The addresses are compared: InputKindOf has to return the table's own entry, not an
            // equal copy, and InputKinds() has to give the same storage on each call.
            EXPECT_EQ(&InputKindOf(QStringLiteral("name.") + text), &entry) << suffix;
        }
    }
}

// Save writes scores under any name but those of the other kinds.
TEST(InputKinds, SaveRefusesOnlyTheNamesOfOtherKinds) {
    // These pass for different reasons: "c.dat" has an unknown suffix, "/x.xml/d" has its suffix
    // on the folder, and "e.jianpu.QR604" ends in the score suffix.
    for (const char* name : {"a.QR604", "b.qr604", "c.dat", "/x.xml/d", "e.jianpu.QR604"})
        EXPECT_TRUE(SaveNameRefusal(QString::fromUtf8(name)).isEmpty()) << name;
    // The message quotes the name without its folder and in the case it was given, and says which
    // kind the name belongs to.
    EXPECT_EQ(SaveNameRefusal(QStringLiteral("/x/曲.MXL")), QStringLiteral("“曲.MXL”是 MusicXML 文件，不能用作曲谱文件名。请另选一个名称。"));
    EXPECT_EQ(SaveNameRefusal(QStringLiteral("歌.txt")), QStringLiteral("“歌.txt”是简谱文本文件，不能用作曲谱文件名。请另选一个名称。"));
}

class InputReading : public testing::ScratchFolderTest {};

// Both parts hold a note, so reading has a choice to offer; the pitches differ, G4 against C3, so
// the melodies tell which part was read.
constexpr const char* TWO_VOICES =
    "<score-partwise><part-list><score-part id=\"P1\"><part-name>Voice</part-name></score-part>"
    "<score-part id=\"P2\"><part-name>Bass</part-name></score-part></part-list>"
    "<part id=\"P1\"><measure><note><pitch><step>G</step><octave>4</octave></pitch><duration>4</duration>"
    "<type>whole</type></note></measure></part>"
    "<part id=\"P2\"><measure><note><pitch><step>C</step><octave>3</octave></pitch><duration>4</duration>"
    "<type>whole</type></note></measure></part></score-partwise>";

// A score file opens as itself; a song and a MusicXML file give new scores that are
// modified, with their melody and its text.
TEST_F(InputReading, EachKindReadsIntoADocument) {
    CVantoDoc score;
    score.objects.Append(std::make_unique<CMuBar>());
    ASSERT_TRUE(SaveScoreFile(score, Path(QStringLiteral("a.QR604"))).isEmpty());
    Put(QStringLiteral("b.jianpu"), "1 2 3");
    Put(QStringLiteral("c.musicxml"), TWO_VOICES);

    const QString scorePath = Path(QStringLiteral("a.QR604"));
    const InputDocument opened = InputKindOf(scorePath).read(scorePath, {});
    ASSERT_NE(opened.document, nullptr) << opened.error.toStdString();
    EXPECT_EQ(DocumentPath(*opened.document), scorePath);
    EXPECT_FALSE(opened.document->IsModified());
    EXPECT_EQ(opened.document->objects.size(), 1u);
    EXPECT_FALSE(opened.melody);

    const QString songPath = Path(QStringLiteral("b.jianpu"));
    const InputDocument song = InputKindOf(songPath).read(songPath, {});
    ASSERT_NE(song.document, nullptr) << song.error.toStdString();
    // The path stays empty, so the new score is not tied to the song file it came from; the title
    // is empty because the text sets none.
    EXPECT_TRUE(DocumentPath(*song.document).isEmpty());
    EXPECT_TRUE(song.document->GetTitle().empty());
    EXPECT_TRUE(song.document->IsModified());
    EXPECT_EQ(song.songText, QStringLiteral("1 2 3"));
    ASSERT_TRUE(song.melody);
    EXPECT_TRUE(song.diagnostics.empty());

    // The part is asked for when several have notes; unasked, the first.
    const QString xmlPath = Path(QStringLiteral("c.musicxml"));
    InputOptions choosing;
    QStringList asked;
    // Gets the file name without its folder and the part names in file order. The result is an
    // index from zero, so 1 picks Bass.
    choosing.choosePart = [&](const QString& fileName, const QStringList& parts) {
        asked << fileName + QStringLiteral(": ") + parts.join(u'|');
        return 1;
    };
    const InputDocument bass = InputKindOf(xmlPath).read(xmlPath, choosing);
    ASSERT_NE(bass.document, nullptr) << bass.error.toStdString();
    EXPECT_EQ(asked, QStringList{QStringLiteral("c.musicxml: Voice|Bass")});
    // The XML gives no title, so the file name without its suffix serves.
    EXPECT_EQ(bass.document->GetTitle(), u"c");
    EXPECT_TRUE(bass.document->IsModified());
    EXPECT_TRUE(DocumentPath(*bass.document).isEmpty());
    const InputDocument first = InputKindOf(xmlPath).read(xmlPath, {});
    ASSERT_TRUE(first.melody && bass.melody);
    EXPECT_NE(*first.melody, *bass.melody);
    EXPECT_NE(first.songText, bass.songText);

    // A negative index cancels: the result has neither document nor error, so a caller that gets
    // no document must look at the error before reporting a failure.
    choosing.choosePart = [](const QString&, const QStringList&) { return -1; };
    const InputDocument cancelled = InputKindOf(xmlPath).read(xmlPath, choosing);
    EXPECT_EQ(cancelled.document, nullptr);
    EXPECT_TRUE(cancelled.error.isEmpty());
}

// A song with errors is an empty, unmodified score with its errors; a file that does not
// read is a message, whatever its kind.
TEST_F(InputReading, ErrorsAndFailures) {
    Put(QStringLiteral("bad.txt"), "1 2z");
    const InputDocument bad = InputKindOf(Path(QStringLiteral("bad.txt"))).read(Path(QStringLiteral("bad.txt")), {});
    // The document is not null although the text has errors, so a null check does not tell a bad
    // song; the diagnostics do.
    ASSERT_NE(bad.document, nullptr);
    EXPECT_TRUE(bad.document->objects.empty());
    EXPECT_FALSE(bad.document->IsModified());
    EXPECT_TRUE(melody::HasErrors(bad.diagnostics));

    // The length is given because the content holds a zero byte, where a plain C string would end.
    Put(QStringLiteral("short.QR604"), QByteArray("\x03\x00", 2));
    for (const char* name : {"missing.QR604", "missing.jianpu", "missing.mxl", "short.QR604"}) {
        const QString path = Path(QString::fromUtf8(name));
        const InputDocument read = InputKindOf(path).read(path, {});
        EXPECT_EQ(read.document, nullptr) << name;
        EXPECT_FALSE(read.error.isEmpty()) << name;
    }
}

}  // namespace
}  // namespace tonvela
