// The document life cycle through the shell: the save question on close and exit, save
// and save as, the command line, opening twice, dropped files and the recent-file list.
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "shell/ShellTestSupport.h"
#include "files/ScoreFileIo.h"
#include "resources/CommandIds.h"

namespace tonvela {
namespace {

using Answer = ShellPrompts::Answer;

// Runs the shell's document commands, window closes, command lines and drop events on a main
// frame, then checks window titles, document counts, files on disk and what prompts_ recorded.
// Questions are answered from prompts_ while a call runs, so a test must set its answers and save
// name before it acts. Where windows really close, Settle() comes before the counts and titles are
// read. Two tables, one for closing and one for the command line, run through the template below;
// the other tests are written out one by one.
class ShellDocumentTest : public ShellFrameTest {
protected:
    // A valid score file with nothing in it.
    QString MakeScoreFile(const QString& name) {
        CVantoDoc doc;
        const QString path = TempPath(name);
        // EXPECT, because GoogleTest's ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(SaveScoreFile(doc, path).isEmpty());
        return path;
    }
};

// A table of cases; each case's `name` names its test.
template <class Case>
class ShellDocumentCases : public ShellDocumentTest, public ::testing::WithParamInterface<Case> {
public:
    // GoogleTest makes this the last part of the test's name, so each name in a table must be
    // unique and made of letters and digits.
    static std::string Name(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }
};

enum class Route { CloseCommand, CloseWindow, Exit };

// The rows of the table fill these fields by position. The last four are all bool, so swapping or
// inserting one still compiles and silently changes what every row expects.
struct CloseCase {
    const char* name;
    Route route;
    bool modified;
    // Empty in the rows of an unmodified score, where no question is expected.
    std::vector<Answer> answers;
    QString saveName;  // answer of the save-as dialog, relative to the temporary folder; empty: cancelled
    bool asked;
    bool closed;
    // Whether score.QR604 stands in the temporary folder afterwards.
    bool saved;
    bool error;
};

// Found by GoogleTest through the type's namespace; a failure then names the case instead of
// dumping the struct's bytes.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

using SaveQuestion = ShellDocumentCases<CloseCase>;

// Each row starts from one new score, closes it by its route and compares the outcome. A score
// that stays open must also keep its modified flag as it was: neither a refusal nor a failed save
// may clear it.
TEST_P(SaveQuestion, ClosesOnlyWhenTheAnswerAllowsIt) {
    const CloseCase& c = GetParam();
    CChildFrame* frame = Docs().NewDocument();
    CVantoDoc& doc = frame->Document();
    // Stands in for an edit; the score's content does not matter here.
    doc.SetModifiedFlag(c.modified);
    prompts_.answers.assign(c.answers.begin(), c.answers.end());
    if (!c.saveName.isEmpty()) prompts_.saveName = TempPath(c.saveName);

    switch (c.route) {
    case Route::CloseCommand:
        Frame().RunCommand(cmd::FILE_CLOSE);
        break;
    case Route::CloseWindow:
        frame->close();
        break;
    case Route::Exit:
        Frame().close();
        break;
    }
    Settle();

    // Comparing the whole list also proves that the question comes just once. The score is the
    // first new one of this frame, hence the number 1 in its title.
    EXPECT_EQ(prompts_.asked, c.asked ? QStringList{QStringLiteral("我的曲谱1")} : QStringList{});
    EXPECT_EQ(Docs().DocumentCount(), c.closed ? 0 : 1);
    // Only the exit route closes the main window itself, which must stay visible exactly when the
    // exit was refused.
    if (c.route == Route::Exit) {
        EXPECT_EQ(Frame().isVisible(), !c.closed);
    }
    // The name the file has after the extension is added to "score". The rows with the bad folder
    // expect nothing here either.
    const QString written = TempPath(QStringLiteral("score.QR604"));
    EXPECT_EQ(QFileInfo::exists(written), c.saved);
    EXPECT_EQ(prompts_.errors.isEmpty(), !c.error) << prompts_.errors.join(u'|').toStdString();
    // doc refers to a document that may be gone once its last window has closed, so it is read
    // only when the score stayed open.
    if (!c.closed) {
        EXPECT_EQ(doc.IsModified(), c.modified);
    }
}

// "score" comes back from the dialog without an extension; the extension is added.
const QString GOOD = QStringLiteral("score");
// The dialog does give a name here, but its folder does not exist, so the write itself fails. That
// must show an error, unlike an empty name, which ends the save quietly.
const QString BAD = QStringLiteral("no-such-folder/score.QR604");

// Yes alone does not close a score: with the name cancelled or the save failed, the row expects
// asked true and closed false, just as for Cancel.
INSTANTIATE_TEST_SUITE_P(
    Routes, SaveQuestion,
    ::testing::Values(
        CloseCase{"UnmodifiedClosesUnasked", Route::CloseCommand, false, {}, {}, false, true, false, false},
        CloseCase{"CancelKeepsIt", Route::CloseCommand, true, {Answer::Cancel}, {}, true, false, false, false},
        CloseCase{"NoClosesUnsaved", Route::CloseCommand, true, {Answer::No}, {}, true, true, false, false},
        CloseCase{"YesSavesThenCloses", Route::CloseCommand, true, {Answer::Yes}, GOOD, true, true, true, false},
        CloseCase{"YesButNameCancelled", Route::CloseCommand, true, {Answer::Yes}, {}, true, false, false, false},
        CloseCase{"YesButSaveFails", Route::CloseCommand, true, {Answer::Yes}, BAD, true, false, false, true},
        CloseCase{"WindowUnmodified", Route::CloseWindow, false, {}, {}, false, true, false, false},
        CloseCase{"WindowCancel", Route::CloseWindow, true, {Answer::Cancel}, {}, true, false, false, false},
        CloseCase{"WindowNo", Route::CloseWindow, true, {Answer::No}, {}, true, true, false, false},
        CloseCase{"WindowYes", Route::CloseWindow, true, {Answer::Yes}, GOOD, true, true, true, false},
        CloseCase{"WindowYesButSaveFails", Route::CloseWindow, true, {Answer::Yes}, BAD, true, false, false, true},
        CloseCase{"ExitUnmodified", Route::Exit, false, {}, {}, false, true, false, false},
        CloseCase{"ExitCancel", Route::Exit, true, {Answer::Cancel}, {}, true, false, false, false},
        CloseCase{"ExitNo", Route::Exit, true, {Answer::No}, {}, true, true, false, false},
        CloseCase{"ExitYes", Route::Exit, true, {Answer::Yes}, GOOD, true, true, true, false},
        CloseCase{"ExitYesButSaveFails", Route::Exit, true, {Answer::Yes}, BAD, true, false, false, true}),
    SaveQuestion::Name);

// Both windows show one document. Closing the first loses nothing, so it asks nothing although the
// score is modified; the second is the last one and asks.
TEST_F(ShellDocumentTest, OnlyTheLastWindowOfAModifiedScoreAsks) {
    CChildFrame* first = Docs().NewDocument();
    first->Document().SetModifiedFlag(true);
    CChildFrame* second = Docs().NewWindow(*first);
    ASSERT_NE(second, nullptr);
    first->close();
    Settle();
    EXPECT_TRUE(prompts_.asked.isEmpty());
    prompts_.answers = {Answer::Cancel};
    second->close();
    Settle();
    EXPECT_EQ(prompts_.asked.size(), 1);
    EXPECT_EQ(Docs().DocumentCount(), 1);
}

// The questions all come before anything closes: No for score 1 is followed by Cancel at score 3,
// and score 1 is still open, giving a count of 3.
TEST_F(ShellDocumentTest, ExitAsksForEveryModifiedScoreAndStopsAtCancel) {
    Docs().NewDocument()->Document().SetModifiedFlag(true);
    Docs().NewDocument();  // unmodified: not asked
    Docs().NewDocument()->Document().SetModifiedFlag(true);
    prompts_.answers = {Answer::No, Answer::Cancel};
    EXPECT_FALSE(Frame().close());
    EXPECT_EQ(prompts_.asked, (QStringList{QStringLiteral("我的曲谱1"), QStringLiteral("我的曲谱3")}));
    EXPECT_EQ(Docs().DocumentCount(), 3);  // nothing closed
}

TEST_F(ShellDocumentTest, SavedScoreIsNamedByItsFileAndSavedWithoutAsking) {
    const QString path = MakeScoreFile(QStringLiteral("named.QR604"));
    CChildFrame* frame = Docs().OpenDocumentFile(path);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("named.QR604"));
    CVantoDoc& doc = frame->Document();
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(Frame().RunCommand(cmd::FILE_SAVE));
    EXPECT_TRUE(prompts_.proposedNames.isEmpty());  // it has a writable file: no dialog
    EXPECT_FALSE(doc.IsModified());

    // Gone from disk: Save asks for a name again, proposing the old path.
    QFile::remove(path);
    // The save above cleared the flag. Setting it again lets the last check show that a cancelled
    // Save leaves it set.
    doc.SetModifiedFlag(true);
    // An empty name is how the fake dialog reports that the user cancelled.
    prompts_.saveName.clear();
    Frame().RunCommand(cmd::FILE_SAVE);
    EXPECT_EQ(prompts_.proposedNames, QStringList{DocumentPath(doc)});
    EXPECT_TRUE(doc.IsModified());

    // Closing names the file, not a title.
    prompts_.answers = {Answer::Cancel};
    Frame().RunCommand(cmd::FILE_CLOSE);
    EXPECT_EQ(prompts_.asked, QStringList{QStringLiteral("named.QR604")});
}

// The two windows share one document, so one save renames both, and they keep their ":1" and ":2"
// endings. The recent list gains one entry for the file, not one per window.
TEST_F(ShellDocumentTest, SaveAsProposesTheTitleAndRetitlesEveryWindow) {
    CChildFrame* frame = Docs().NewDocument();
    Docs().NewWindow(*frame);
    prompts_.saveName = TempPath(QStringLiteral("renamed"));
    ASSERT_TRUE(Frame().RunCommand(cmd::FILE_SAVE_AS));
    EXPECT_EQ(prompts_.proposedNames, QStringList{QStringLiteral("我的曲谱1.QR604")});
    EXPECT_TRUE(QFileInfo::exists(TempPath(QStringLiteral("renamed.QR604"))));
    EXPECT_EQ(WindowTitles(), (QStringList{QStringLiteral("renamed.QR604:1"), QStringLiteral("renamed.QR604:2")}));
    EXPECT_EQ(recent_.Count(), 1);
}

// Another extension is kept, and a dot in a folder's name does not count as one: "/tmp/dir.x/a"
// still gets its ending. An empty name stays empty, so a cancelled dialog cannot turn into a file
// called ".QR604".
TEST(ScoreExtension, IsAddedOnlyWhenTheNameHasNone) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/tmp/a"), QStringLiteral("/tmp/a.QR604")},
        {QStringLiteral("/tmp/a.QR604"), QStringLiteral("/tmp/a.QR604")},
        {QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/a.txt")},
        {QStringLiteral("/tmp/dir.x/a"), QStringLiteral("/tmp/dir.x/a.QR604")},
        {QString(), QString()},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(WithScoreExtension(in), out) << in.toStdString();
}

struct CommandLineCase {
    const char* name;
    QStringList arguments;  // "%good", "%bad" and "%missing" stand for files made by the test
    // What ProcessCommandLine must return; the titles are those of the windows open afterwards.
    bool ok;
    QStringList titles;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

using CommandLine = ShellDocumentCases<CommandLineCase>;

TEST_P(CommandLine, OpensANewScoreTheNamedFileOrNothing) {
    const CommandLineCase& c = GetParam();
    const QString good = MakeScoreFile(QStringLiteral("good.QR604"));
    const QString bad = MakeFile(QStringLiteral("bad.QR604"), QByteArray("this is not a score file at all"));
    const QString missing = TempPath(QStringLiteral("missing.QR604"));
    QStringList arguments;
    // Taken by value because replace() changes the string in place. The table cannot hold real
    // paths, as the temporary folder is known only once the test runs.
    for (QString argument : c.arguments)
        arguments.append(argument.replace(QStringLiteral("%good"), good)
                             .replace(QStringLiteral("%bad"), bad)
                             .replace(QStringLiteral("%missing"), missing));

    EXPECT_EQ(Frame().ProcessCommandLine(arguments), c.ok);
    EXPECT_EQ(WindowTitles(), c.titles);
    if (c.ok) {
        EXPECT_TRUE(prompts_.errors.isEmpty());
    } else {
        // The program's own message for that file, and no window at all.
        const QString file = arguments.back();
        // Loading the same file again yields the expected message. This relies on the failing rows
        // naming their file last.
        EXPECT_EQ(prompts_.errors, QStringList{LoadScoreFile(file).error});
        EXPECT_FALSE(prompts_.errors.front().isEmpty());
        EXPECT_EQ(Docs().DocumentCount(), 0);
        // A document count of 0 would not reveal an empty window left behind by the failed open.
        EXPECT_TRUE(Frame().MdiArea()->subWindowList().isEmpty());
    }
}

// The row with the unknown switch shows that it is neither opened as a file nor reported as an
// error.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    ::testing::Values(CommandLineCase{"None", {}, true, {QStringLiteral("我的曲谱1")}},
                      CommandLineCase{"File", {QStringLiteral("%good")}, true, {QStringLiteral("good.QR604")}},
                      CommandLineCase{"SwitchIgnored", {QStringLiteral("--unknown"), QStringLiteral("%good")}, true,
                                      {QStringLiteral("good.QR604")}},
                      CommandLineCase{"Missing", {QStringLiteral("%missing")}, false, {}},
                      CommandLineCase{"Damaged", {QStringLiteral("%bad")}, false, {}}),
    CommandLine::Name);

// A failure in the middle does not stop the files after it, and the result is false only if none
// opened.
TEST_F(ShellDocumentTest, SeveralFilesOnTheCommandLineOpenEachAndFailOnlyWhenNoneOpens) {
    const QString a = MakeScoreFile(QStringLiteral("a.QR604"));
    const QString b = MakeScoreFile(QStringLiteral("b.QR604"));
    const QString missing = TempPath(QStringLiteral("missing.QR604"));
    EXPECT_TRUE(Frame().ProcessCommandLine({a, missing, b}));
    EXPECT_EQ(WindowTitles(), (QStringList{QStringLiteral("a.QR604"), QStringLiteral("b.QR604")}));
    EXPECT_EQ(prompts_.errors, QStringList{LoadScoreFile(missing).error});

    Docs().CloseAllWithoutPrompt();
    Settle();
    EXPECT_FALSE(Frame().ProcessCommandLine({missing, TempPath(QStringLiteral("gone.QR604"))}));
    // The list is not cleared between the calls: one error from the first and two from the second
    // make 3.
    EXPECT_EQ(prompts_.errors.size(), 3);
    EXPECT_TRUE(WindowTitles().isEmpty());
}

// a is open already, so handing over b and then a opens only b and brings a's window back to the
// front.
TEST_F(ShellDocumentTest, HandedOverFilesOpenAsWithOpenAndNoneMakesANewScore) {
    const QString a = MakeScoreFile(QStringLiteral("a.QR604"));
    const QString b = MakeScoreFile(QStringLiteral("b.QR604"));
    CChildFrame* first = Docs().OpenDocumentFile(a);
    Frame().OpenHandedOverFiles({b, a});
    EXPECT_EQ(WindowTitles(), (QStringList{QStringLiteral("a.QR604"), QStringLiteral("b.QR604")}))
        << "the open score is not opened twice";
    EXPECT_EQ(Frame().ActiveFrame(), first) << "the last one named is active";
    // Handing over an open file still moves it to the top of the recent list.
    EXPECT_EQ(recent_.At(0), a);
    Frame().OpenHandedOverFiles({});
    EXPECT_EQ(WindowTitles().size(), 3);
    // Opened files use up no number, so the first new score is 1 although two others are open.
    EXPECT_EQ(WindowTitles().back(), QStringLiteral("我的曲谱1"));
}

TEST_F(ShellDocumentTest, OpeningAnOpenFileActivatesItsWindow) {
    const QString path = MakeScoreFile(QStringLiteral("once.QR604"));
    CChildFrame* first = Docs().OpenDocumentFile(path);
    Docs().NewDocument();
    // The "./" spells the same file differently, so comparing the path strings as given would miss
    // that it is open. The new score opened before it takes the front, which makes the activation
    // visible.
    CChildFrame* again = Docs().OpenDocumentFile(TempPath(QStringLiteral("./once.QR604")));
    EXPECT_EQ(again, first);
    EXPECT_EQ(Docs().DocumentCount(), 2);
    EXPECT_EQ(Frame().ActiveFrame(), first);
}

TEST_F(ShellDocumentTest, DroppedFilesOpen) {
    const QString a = MakeScoreFile(QStringLiteral("a.QR604"));
    const QString b = MakeScoreFile(QStringLiteral("b.QR604"));
    QMimeData data;
    // The third entry is not a local file and must be passed over without keeping the other two
    // from opening.
    data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl(QStringLiteral("https://example.org/x.QR604"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &drop);
    EXPECT_EQ(WindowTitles(), (QStringList{QStringLiteral("a.QR604"), QStringLiteral("b.QR604")}));
}

TEST_F(ShellDocumentTest, RecentFilesFillTheMenuAndAnEntryThatFailsLeavesIt) {
    const QString kept = MakeScoreFile(QStringLiteral("kept.QR604"));
    const QString doomed = MakeScoreFile(QStringLiteral("doomed.QR604"));
    Docs().OpenDocumentFile(kept);
    Docs().OpenDocumentFile(doomed);
    // With the scores closed, choosing an entry later has to load the file rather than activate a
    // window.
    Docs().CloseAllWithoutPrompt();
    Settle();
    Frame().RefreshCommandStates();
    QAction* first = Frame().Action(cmd::FILE_MRU_FIRST);
    QAction* second = Frame().Action(cmd::FILE_MRU_FIRST + 1);
    // The newest file comes first: doomed was opened last and takes entry 1, kept takes entry 2,
    // and the third entry stays hidden.
    EXPECT_TRUE(first->text().startsWith(QStringLiteral("&1 ")));
    EXPECT_TRUE(first->text().endsWith(QStringLiteral("doomed.QR604")));
    EXPECT_TRUE(second->text().endsWith(QStringLiteral("kept.QR604")));
    EXPECT_TRUE(first->isEnabled() && second->isEnabled());
    EXPECT_FALSE(Frame().Action(cmd::FILE_MRU_FIRST + 2)->isVisible());
    EXPECT_EQ(first->statusTip(), QStringLiteral("打开此文档"));

    QFile::remove(doomed);
    first->trigger();
    EXPECT_EQ(prompts_.errors.size(), 1);
    EXPECT_EQ(recent_.Files(), QStringList{QFileInfo(kept).absoluteFilePath()});
    // Read without another RefreshCommandStates(), so the failed open itself must have moved kept
    // up to the first entry.
    EXPECT_TRUE(Frame().Action(cmd::FILE_MRU_FIRST)->text().endsWith(QStringLiteral("kept.QR604")));

    Frame().Action(cmd::FILE_MRU_FIRST)->trigger();
    EXPECT_EQ(WindowTitles(), QStringList{QStringLiteral("kept.QR604")});
}

}  // namespace
}  // namespace tonvela
