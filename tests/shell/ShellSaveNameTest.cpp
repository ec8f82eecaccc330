// Save and Save As never write a score under the name of a file of another kind (a song, a
// MusicXML file): the name is refused with a message, the file keeps its bytes and the
// name is asked again, with the script of answers and with the real dialogs.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "files/InputKinds.h"
#include "files/ScoreFileIo.h"
#include "model/LineObjects.h"
#include "resources/CommandIds.h"
#include "shell/ShellTestSupport.h"

namespace tonvela {
namespace {

class ShellSaveNameTest : public ShellFrameTest {
protected:
    // A new score with one object, modified.
    CVantoDoc& EditedScore() {
        CVantoDoc& doc = Docs().NewDocument()->Document();
        doc.Adopt(std::make_unique<CMuBar>());
        doc.SetModifiedFlag(true);
        return doc;
    }
};

constexpr const char* OTHER_BYTES = "<score-partwise>not to be written over</score-partwise>";

// Each name of another kind, in any case: refused, the file as it was, asked again with
// the score's own name offered, and saved under the second answer.
TEST_F(ShellSaveNameTest, NamesOfOtherKindsAreRefusedAndAskedAgain) {
    struct Case {
        const char* name;
        const char* refusal;
    };
    const Case cases[] = {
        {"a.musicxml", "“a.musicxml”是 MusicXML 文件，不能用作曲谱文件名。请另选一个名称。"},
        {"b.XML", "“b.XML”是 MusicXML 文件，不能用作曲谱文件名。请另选一个名称。"},
        {"c.mxl", "“c.mxl”是 MusicXML 文件，不能用作曲谱文件名。请另选一个名称。"},
        {"d.jianpu", "“d.jianpu”是简谱文本文件，不能用作曲谱文件名。请另选一个名称。"},
        {"e.txt", "“e.txt”是简谱文本文件，不能用作曲谱文件名。请另选一个名称。"},
    };
    for (const bool saveAs : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << (saveAs ? " (Save As)" : " (Save)"));
            const QString other = MakeFile(QString::fromUtf8(c.name), OTHER_BYTES);
            const QString score = TempPath(QStringLiteral("saved-%1.QR604").arg(saveAs));
            CVantoDoc& doc = EditedScore();
            prompts_.errors.clear();
            prompts_.proposedNames.clear();
            prompts_.saveNames = {other, score};

            EXPECT_TRUE(saveAs ? Docs().SaveDocumentAs(doc) : Docs().SaveDocument(doc));
            EXPECT_EQ(prompts_.errors, QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(Contents(other), QByteArray(OTHER_BYTES));
            ASSERT_EQ(prompts_.proposedNames.size(), 2);
            EXPECT_EQ(prompts_.proposedNames[1], TempPath(QFileInfo(other).completeBaseName() + QStringLiteral(".QR604")));
            EXPECT_EQ(DocumentPath(doc), score);
            EXPECT_EQ(Contents(score), ScoreFileBytes(doc));
            EXPECT_FALSE(doc.IsModified());
            Docs().CloseAllWithoutPrompt();
            Settle();
        }
    }
}

// Cancelled after a refusal, nothing is saved; a score whose own path names another kind
// (a copy brought back after a crash may carry any path) is not written there either.
TEST_F(ShellSaveNameTest, ARefusedNameIsNeverWritten) {
    const QString other = MakeFile(QStringLiteral("song.musicxml"), OTHER_BYTES);
    CVantoDoc& doc = EditedScore();
    prompts_.saveNames = {other};
    EXPECT_FALSE(Docs().SaveDocument(doc));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(prompts_.errors.size(), 1);

    auto recovered = std::make_unique<CVantoDoc>();
    recovered->SetPathName(QFile::encodeName(other).toStdString());
    recovered->SetModifiedFlag(true);
    CVantoDoc& carried = Docs().AddRecoveredDocument(std::move(recovered), IdentityOf(other))->Document();
    prompts_.errors.clear();
    prompts_.proposedNames.clear();
    EXPECT_FALSE(Frame().RunCommand(cmd::FILE_SAVE) && !carried.IsModified());
    EXPECT_EQ(prompts_.errors, QStringList{SaveNameRefusal(other)});
    EXPECT_EQ(prompts_.proposedNames, QStringList{TempPath(QStringLiteral("song.QR604"))});
    EXPECT_EQ(Contents(other), QByteArray(OTHER_BYTES));
    EXPECT_TRUE(carried.IsModified());
}

// The real dialogs: Save As under a MusicXML file's name is refused by the save dialog
// before it asks whether to replace the file; the dialog stays for another name, and the
// MusicXML file keeps every byte.
TEST_F(ShellSaveNameTest, TheSaveDialogRefusesAMusicXmlName) {
    const QString other = MakeFile(QStringLiteral("song.musicxml"), OTHER_BYTES);
    const QString score = TempPath(QStringLiteral("song.QR604"));
    DialogPrompts dialogs;
    CMainFrame frame(fonts_, dialogs, recent_);
    dialogs.SetParent(&frame);
    frame.show();
    CVantoDoc& doc = frame.Documents().NewDocument()->Document();
    doc.Adopt(std::make_unique<CMuBar>());

    // What came up, in order: "dialog" for the save dialog, a message box by its text.
    QStringList shown;
    int answered = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown << box->text();
            box->accept();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            shown << QStringLiteral("dialog");
            // First the MusicXML name, then the score's; a third time would be a fault.
            if (answered < 2) {
                // In the scratch folder, the name typed into the name field, as a user would.
                if (answered == 0) dialog->setDirectory(dir_.path());
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                // The dialog follows typing into the field only while the field has the focus.
                dialog->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
                name->setFocus();
                name->selectAll();
                QTest::keyClicks(name, QFileInfo(answered == 0 ? other : score).fileName());
                ++answered;
                // As its Save button does; queued, since what it shows runs an event loop of
                // its own, in which this timer must go on firing.
                QMetaObject::invokeMethod(dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); }, Qt::QueuedConnection);
            } else {
                dialog->reject();
            }
        }
    });
    driver.start(50);
    const bool saved = frame.Documents().SaveDocumentAs(doc);
    driver.stop();

    EXPECT_TRUE(saved);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("dialog"), SaveNameRefusal(other), QStringLiteral("dialog")}));
    EXPECT_EQ(Contents(other), QByteArray(OTHER_BYTES));
    EXPECT_EQ(DocumentPath(doc), score);
    EXPECT_EQ(Contents(score), ScoreFileBytes(doc));
    frame.Documents().CloseAllWithoutPrompt();
    Settle();
}

}  // namespace
}  // namespace tonvela
