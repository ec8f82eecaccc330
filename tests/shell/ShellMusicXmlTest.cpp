// MusicXML files opened in the editor: a new untitled score set from the chosen part, its
// shorthand for the jianpu panel, saving under a new score file name, and the refusals.
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include "shell/JianpuPanel.h"
#include "shell/ShellTestSupport.h"
#include "files/ScoreFileIo.h"
#include "resources/CommandIds.h"

namespace tonvela {
namespace {

// Drives the main frame with MusicXML input and checks what becomes of the score, the jianpu panel
// and the disk. Each test that opens a file writes it into the temporary folder and sets the
// scripted answers in prompts_ before the action that asks for them. It then reads back the
// questions, proposed names and errors recorded there. The sample below has a part with only a
// rest between two with notes, so an index into the offered list differs from one into the file.
constexpr const char* TWO_PARTS =
    "<score-partwise><part-list><score-part id=\"P1\"><part-name>Voice</part-name></score-part>"
    "<score-part id=\"P2\"><part-name>Empty</part-name></score-part>"
    "<score-part id=\"P3\"><part-name>Bass</part-name></score-part></part-list>"
    "<part id=\"P1\"><measure><attributes><divisions>1</divisions><key><fifths>1</fifths></key></attributes>"
    "<note><pitch><step>G</step><octave>4</octave></pitch><duration>4</duration><type>whole</type></note></measure></part>"
    "<part id=\"P2\"><measure><note><rest/><duration>4</duration></note></measure></part>"
    "<part id=\"P3\"><measure><attributes><divisions>1</divisions><key><fifths>1</fifths></key></attributes>"
    "<note><pitch><step>D</step><octave>3</octave></pitch><duration>4</duration><type>whole</type></note>"
    "<note><chord/><pitch><step>G</step><octave>2</octave></pitch><duration>4</duration><type>whole</type></note></measure></part>"
    "</score-partwise>";

using ShellMusicXmlTest = ShellFrameTest;

TEST_F(ShellMusicXmlTest, ThePartChosenBecomesANewUntitledScore) {
    const QString path = MakeFile(QStringLiteral("song.musicxml"), TWO_PARTS);
    // The spy has to be connected before the file is opened, since the signal is expected to have
    // arrived by the time the call returns.
    QSignalSpy opened(&Docs(), &DocumentManager::SongOpened);
    // Counts from zero in the offered list Voice|Bass, so 1 means Bass, the third part of the
    // file, not the rest-only second one.
    prompts_.partAnswer = 1;
    CChildFrame* frame = Docs().OpenDocumentFile(path);
    ASSERT_NE(frame, nullptr);
    // Only the parts with notes are offered.
    EXPECT_EQ(prompts_.partQuestions, QStringList{QStringLiteral("song.musicxml: Voice|Bass")});
    CVantoDoc& doc = frame->Document();
    EXPECT_EQ(doc.GetTitle(), u"song");
    EXPECT_TRUE(DocumentPath(doc).isEmpty());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_GT(doc.objects.size(), 0u);
    // The panel gets the melody as shorthand, what was left out as a comment line first.
    ASSERT_EQ(opened.count(), 1);
    // One sharp makes G the tonic: with 1 on G2, the D3 is a 5, and a whole note is the digit and
    // three dashes. The chord's lower G2 is the one note left out.
    EXPECT_EQ(opened[0][0].toString(), QStringLiteral("% song.musicxml：已略去和弦中较低的 1 个音。\n1=G2 free 5 - - - |\n"));
    EXPECT_EQ(Frame().findChild<JianpuPanel*>()->Text(), opened[0][0].toString());

    // Saving asks for a score file name; the MusicXML file is left as it was.
    prompts_.saveName = TempPath(QStringLiteral("saved"));
    ASSERT_TRUE(Frame().RunCommand(cmd::FILE_SAVE));
    EXPECT_EQ(prompts_.proposedNames, QStringList{QStringLiteral("song.QR604")});
    // The name was answered without an extension, and saving added it.
    EXPECT_TRUE(QFile::exists(TempPath(QStringLiteral("saved.QR604"))));
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), QByteArray(TWO_PARTS));
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join(u'\n').toStdString();
}

TEST_F(ShellMusicXmlTest, CancellingThePartQuestionOpensNothing) {
    const QString path = MakeFile(QStringLiteral("song.xml"), TWO_PARTS);
    // Minus one stands for a cancelled question, which counts as no error: no window opens and no
    // message appears.
    prompts_.partAnswer = -1;
    EXPECT_EQ(Docs().OpenDocumentFile(path), nullptr);
    EXPECT_EQ(Docs().DocumentCount(), 0);
    EXPECT_TRUE(prompts_.errors.isEmpty());
}

TEST_F(ShellMusicXmlTest, DroppedFilesOpenAndBadOnesSayWhy) {
    const QString good = MakeFile(QStringLiteral("one.musicxml"),
                                  "<score-partwise><part-list><score-part id=\"P1\"/></part-list><part id=\"P1\"><measure>"
                                  "<note><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type></note>"
                                  "</measure></part></score-partwise>");
    // Starts with the signature of a zip entry but holds no archive after it, so reading fails on
    // the contents.
    const QString bad = MakeFile(QStringLiteral("bad.mxl"), "PK\x03\x04 not a zip");
    QMimeData data;
    // Both files come in one drop, so the bad one must neither undo nor block the good one.
    data.setUrls({QUrl::fromLocalFile(good), QUrl::fromLocalFile(bad)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &drop);
    EXPECT_EQ(Docs().DocumentCount(), 1);
    EXPECT_TRUE(prompts_.partQuestions.isEmpty());  // one part with notes: nothing to ask
    EXPECT_EQ(prompts_.errors,
              QStringList{QStringLiteral("无法打开 MusicXML 文件“bad.mxl”：压缩的 MusicXML 文件（.mxl）已损坏或不完整。")});
}

TEST_F(ShellMusicXmlTest, TheOpenDialogOffersMusicXml) {
    // The separators on both sides show that MusicXML is an entry of its own between others. The
    // score file filters leave it out.
    EXPECT_TRUE(OpenFileFilters().contains(QStringLiteral(";;MusicXML 文件 (*.musicxml *.xml *.mxl);;")));
    EXPECT_FALSE(ScoreFileFilters().contains(QStringLiteral("MusicXML")));
}

}  // namespace
}  // namespace tonvela
