// Save of a score whose file changed on disk since it was opened or saved (by another
// editor, another program, a synchronised folder): the user is asked, and each answer keeps
// both versions safe. A file that is unchanged or gone is saved as before, without that
// question. The files live on a small tmpfs and are changed by processes of their own.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "support/ScratchMount.h"
#include "shell/ResourceText.h"
#include "shell/ShellTestSupport.h"
#include "files/ScoreFileIo.h"
#include "model/LineObjects.h"

namespace tonvela {
namespace {

using Changed = ShellPrompts::ChangedFileAnswer;

const char* AnswerName(Changed answer) {
    return answer == Changed::Overwrite ? "覆盖" : answer == Changed::SaveAs ? "另存为..." : "取消";
}

QString Quoted(const QString& path) { return u'\'' + path + u'\''; }

// One more object: the score differs from what it was and is modified.
void Edit(CVantoDoc& doc) {
    doc.Adopt(std::make_unique<CMuBar>());
    doc.SetModifiedFlag(true);
}

class ShellChangedFileTest : public ShellFrameTest {
protected:
    void SetUp() override { TONVELA_REQUIRE_MOUNT(mount_); }

    QString InMount(const char* name) const { return QString::fromStdString((mount_.Dir() / name).string()); }
    // The score's file, new and empty, opened in a window and changed there.
    CChildFrame* OpenAndEdit() {
        CVantoDoc empty;
        EXPECT_TRUE(SaveScoreFile(empty, file_).isEmpty());
        CChildFrame* frame = Docs().OpenDocumentFile(file_);
        if (frame != nullptr) Edit(frame->Document());
        return frame;
    }
    // Bytes another program will write, kept outside the mount.
    QString TheirBytes(const QByteArray& bytes) { return MakeFile(QStringLiteral("theirs"), bytes); }
    void EmptyMount() const {
        for (const std::string& name : mount_.Files()) std::filesystem::remove(mount_.Dir() / name);
    }

    testing::ScratchMount mount_{1024 * 1024};
    const QString file_ = InMount("song.QR604");
};

// Each way another program changes the file, with each answer: 覆盖 writes ours, 另存为
// writes ours under the new name and leaves theirs, 取消 leaves theirs and the score
// modified. After a save the score knows the file it wrote: the next Save asks nothing;
// after 取消 the file is still another's, and the next Save asks again.
TEST_F(ShellChangedFileTest, AFileChangedOnDiskIsWrittenOverOnlyWhenTheUserSaysSo) {
    const QByteArray sameSize("\x03\x00\x02\x00\x00\x00\x00\x00", 8);  // as long as the empty score opened
    CVantoDoc twoBars;
    Edit(twoBars);
    Edit(twoBars);
    struct Writer {
        const char* what;
        const char* script;  // %1 the score's file, %2 their bytes, %3 a spare name beside the file
        QByteArray theirs;
    };
    const Writer writers[] = {
        {"another editor writes it in place", "cat %2 > %1", ScoreFileBytes(twoBars)},
        {"a synchronised folder replaces it", "cp %2 %3 && mv %3 %1", sameSize},
        {"a program keeps its size and time", "touch -r %1 %3 && cat %2 > %1 && touch -r %3 %1 && rm %3", sameSize},
    };
    for (const Writer& w : writers) {
        for (const Changed answer : {Changed::Overwrite, Changed::SaveAs, Changed::Cancel}) {
            SCOPED_TRACE(::testing::Message() << w.what << ", " << AnswerName(answer));
            const QString& file = file_;
            const QString mine = InMount("mine.QR604");
            CChildFrame* frame = OpenAndEdit();
            ASSERT_NE(frame, nullptr) << prompts_.errors.join(u'\n').toStdString();
            CVantoDoc& doc = frame->Document();
            const QByteArray ours = ScoreFileBytes(doc);
            RunOtherProgram(QString::fromUtf8(w.script)
                                .arg(Quoted(file), Quoted(TheirBytes(w.theirs)), Quoted(InMount("spare"))));
            ASSERT_EQ(Contents(file), w.theirs);
            prompts_.changedAsked.clear();
            prompts_.proposedNames.clear();
            prompts_.changedAnswers = {answer};
            prompts_.saveName = mine;

            const bool saved = Docs().SaveDocument(doc);
            EXPECT_EQ(prompts_.changedAsked, QStringList{QStringLiteral("song.QR604")});
            EXPECT_EQ(saved, answer != Changed::Cancel);
            EXPECT_EQ(doc.IsModified(), answer == Changed::Cancel);
            EXPECT_EQ(Contents(file), answer == Changed::Overwrite ? ours : w.theirs);
            if (answer == Changed::SaveAs) {
                EXPECT_EQ(prompts_.proposedNames, QStringList{file});
                EXPECT_EQ(DocumentPath(doc), mine);
                EXPECT_EQ(Contents(mine), ours);
                EXPECT_EQ(mount_.Files(), (std::vector<std::string>{"mine.QR604", "song.QR604"}));
            } else {
                EXPECT_TRUE(prompts_.proposedNames.isEmpty());
                EXPECT_EQ(DocumentPath(doc), file);
                EXPECT_EQ(mount_.Files(), std::vector<std::string>{"song.QR604"});
            }
            EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join(u'\n').toStdString();

            Edit(doc);
            prompts_.changedAsked.clear();
            const bool again = Docs().SaveDocument(doc);  // a question now is answered 取消
            if (answer == Changed::Cancel) {
                EXPECT_FALSE(again);
                EXPECT_EQ(prompts_.changedAsked, QStringList{QStringLiteral("song.QR604")});
                EXPECT_EQ(Contents(file), w.theirs);
            } else {
                EXPECT_TRUE(again);
                EXPECT_TRUE(prompts_.changedAsked.isEmpty());
                EXPECT_EQ(Contents(DocumentPath(doc)), ScoreFileBytes(doc));
            }
            Docs().CloseAllWithoutPrompt();
            Settle();
            EmptyMount();
        }
    }
}

// Another program that only reads the file or looks at it (its access time and status
// change, its bytes do not) changes nothing: Save asks nothing, nor does the next Save,
// which finds the file as the first one wrote it.
TEST_F(ShellChangedFileTest, AnUnchangedFileIsSavedWithoutAQuestion) {
    const QString& file = file_;
    CChildFrame* frame = OpenAndEdit();
    ASSERT_NE(frame, nullptr);
    CVantoDoc& doc = frame->Document();
    RunOtherProgram(QStringLiteral("cat %1 > /dev/null && touch -a %1 && chmod u+w %1").arg(Quoted(file)));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Docs().SaveDocument(doc));
        EXPECT_EQ(Contents(file), ScoreFileBytes(doc));
        EXPECT_FALSE(doc.IsModified());
        Edit(doc);
    }
    EXPECT_TRUE(prompts_.changedAsked.isEmpty());
    EXPECT_TRUE(prompts_.proposedNames.isEmpty());
    EXPECT_TRUE(prompts_.errors.isEmpty()) << prompts_.errors.join(u'\n').toStdString();
    Docs().CloseAllWithoutPrompt();
    Settle();
}

// A file another program removed leaves no other version to keep: no question whether to
// overwrite it. Save asks for a name as for any score whose file is gone, offering the old
// one, and writes the file there again; the next Save asks nothing at all.
TEST_F(ShellChangedFileTest, AVanishedFileIsWrittenAgainWithoutTheQuestion) {
    const QString& file = file_;
    CChildFrame* frame = OpenAndEdit();
    ASSERT_NE(frame, nullptr);
    CVantoDoc& doc = frame->Document();
    RunOtherProgram(QStringLiteral("rm %1").arg(Quoted(file)));
    prompts_.saveName = file;

    ASSERT_TRUE(Docs().SaveDocument(doc));
    EXPECT_EQ(prompts_.proposedNames, QStringList{file});
    EXPECT_EQ(Contents(file), ScoreFileBytes(doc));
    Edit(doc);
    ASSERT_TRUE(Docs().SaveDocument(doc));
    EXPECT_EQ(Contents(file), ScoreFileBytes(doc));
    EXPECT_EQ(prompts_.proposedNames.size(), 1);
    EXPECT_TRUE(prompts_.changedAsked.isEmpty());
    EXPECT_EQ(mount_.Files(), std::vector<std::string>{"song.QR604"});
    Docs().CloseAllWithoutPrompt();
    Settle();
}

// Save As onto the score's own file, under its name or through a link to it, is a write
// over that file like Save's: changed on disk, it asks first.
TEST_F(ShellChangedFileTest, SaveAsOntoTheOwnChangedFileAsksToo) {
    const QString& file = file_;
    const QString link = InMount("link.QR604");
    CChildFrame* frame = OpenAndEdit();
    ASSERT_NE(frame, nullptr);
    CVantoDoc& doc = frame->Document();
    const QByteArray theirs("\x03\x00\x02\x00\x00\x00\x00\x00", 8);
    RunOtherProgram(QStringLiteral("cat %1 > %2 && ln -s %2 %3").arg(Quoted(TheirBytes(theirs)), Quoted(file), Quoted(link)));
    for (const QString& name : {file, link}) {
        SCOPED_TRACE(name.toStdString());
        prompts_.changedAsked.clear();
        prompts_.saveName = name;
        EXPECT_FALSE(Docs().SaveDocumentAs(doc));  // 取消
        EXPECT_EQ(prompts_.changedAsked, QStringList{QFileInfo(name).fileName()});
        EXPECT_EQ(Contents(file), theirs);
        EXPECT_TRUE(doc.IsModified());
    }
    Docs().CloseAllWithoutPrompt();
    Settle();
}

// Two editors on one file (the second, say, on another display, where the hand-over does
// not reach): each writes over the file only the version it last read or wrote there, or
// what the user tells it to. An editor's own open of the file it shows still brings that
// window to the front, asking nothing.
TEST_F(ShellChangedFileTest, TwoEditorsOnOneFileNeverSaveOverEachOtherUnasked) {
    const QString& file = file_;
    FakePrompts secondPrompts;
    CMainFrame second(fonts_, secondPrompts, recent_);
    second.show();
    CChildFrame* firstFrame = OpenAndEdit();
    ASSERT_NE(firstFrame, nullptr);
    CChildFrame* secondFrame = second.Documents().OpenDocumentFile(file);
    ASSERT_NE(secondFrame, nullptr);
    CVantoDoc& a = firstFrame->Document();
    CVantoDoc& b = secondFrame->Document();
    Edit(b);
    Edit(b);

    ASSERT_TRUE(Docs().SaveDocument(a));
    const QByteArray first = ScoreFileBytes(a);
    EXPECT_EQ(Contents(file), first);
    EXPECT_TRUE(prompts_.changedAsked.isEmpty());

    EXPECT_FALSE(second.Documents().SaveDocument(b));  // 取消
    EXPECT_EQ(secondPrompts.changedAsked, QStringList{QStringLiteral("song.QR604")});
    EXPECT_EQ(Contents(file), first);
    EXPECT_TRUE(b.IsModified());
    secondPrompts.changedAnswers = {Changed::Overwrite};
    ASSERT_TRUE(second.Documents().SaveDocument(b));
    const QByteArray secondBytes = ScoreFileBytes(b);
    EXPECT_EQ(Contents(file), secondBytes);

    Docs().NewDocument();  // another window in front
    EXPECT_EQ(Docs().OpenDocumentFile(file), firstFrame);
    EXPECT_EQ(Docs().ActiveFrame(), firstFrame);
    EXPECT_EQ(Docs().DocumentCount(), 2);
    EXPECT_TRUE(prompts_.changedAsked.isEmpty());

    Edit(a);
    const QString elsewhere = InMount("first.QR604");
    prompts_.changedAnswers = {Changed::SaveAs};
    prompts_.saveName = elsewhere;
    ASSERT_TRUE(Docs().SaveDocument(a));
    EXPECT_EQ(prompts_.changedAsked, QStringList{QStringLiteral("song.QR604")});
    EXPECT_EQ(Contents(file), secondBytes);
    EXPECT_EQ(Contents(elsewhere), ScoreFileBytes(a));
    second.Documents().CloseAllWithoutPrompt();
    Docs().CloseAllWithoutPrompt();
    Settle();
}

// The real question: its title and text, its three buttons, 取消 the default so that Enter
// and Escape keep the other version, and each button's answer.
TEST(ChangedFileQuestion, OffersOverwriteSaveAsAndCancelByDefault) {
    struct Case {
        const char* press;  // a button's text, or a key
        Changed expected;
    };
    const Case cases[] = {
        {"覆盖", Changed::Overwrite}, {"另存为...", Changed::SaveAs}, {"取消", Changed::Cancel},
        {"Enter", Changed::Cancel},  {"Escape", Changed::Cancel},
    };
    DialogPrompts dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        QString title;
        QString text;
        QStringList buttons;
        QString byDefault;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            driver.stop();
            title = box->windowTitle();
            text = box->text();
            for (const QAbstractButton* button : box->buttons()) buttons << button->text();
            if (box->defaultButton() != nullptr) byDefault = box->defaultButton()->text();
            const QString press = QString::fromUtf8(c.press);
            if (press == u"Enter") {
                QTest::keyClick(box, Qt::Key_Return);
            } else if (press == u"Escape") {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == press) button->click();
            }
        });
        driver.start(20);
        const Changed answer = dialogs.AskOverwriteChanged(QStringLiteral("song.QR604"));
        driver.stop();
        EXPECT_EQ(answer, c.expected) << AnswerName(answer);
        EXPECT_EQ(title, ResText(res::APP_NAME));
        EXPECT_EQ(text, QStringLiteral("文件“song.QR604”已被其他程序修改。是否覆盖？"));
        buttons.sort();
        QStringList expectedButtons{QStringLiteral("覆盖"), QStringLiteral("另存为..."), QStringLiteral("取消")};
        expectedButtons.sort();
        EXPECT_EQ(buttons, expectedButtons);
        EXPECT_EQ(byDefault, QStringLiteral("取消"));
    }
}

}  // namespace
}  // namespace tonvela
