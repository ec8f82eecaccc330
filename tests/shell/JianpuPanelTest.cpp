// The jianpu panel driven in a real window: its menu item, typing with live errors and
// preview, placing a song as one undoable step, the text kept through hiding, closing and
// restarting, song files opened as new scores, a hidden panel that sets nothing, and long
// songs set on the worker, and the setter that sets them.
#include <QDropEvent>
#include <QFile>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "files/SongSetting.h"
#include "typeset/Metrics.h"
#include "model/LineObjects.h"
#include "resources/CommandIds.h"
#include "shell/JianpuPanel.h"
#include "shell/JianpuPreview.h"
#include "shell/JianpuPreviewSetter.h"
#include "shell/ShellTestSupport.h"
#include "JianpuPanelFixture.h"
#include "view/VantoView.h"

namespace tonvela {
namespace {


TEST_F(JianpuPanelTest, TheViewMenuItemFollowsTheStatusBarItemAndTogglesThePanel) {
    for (bool scoreOpen : {false, true}) {
        if (scoreOpen) Docs().NewDocument();
        QMenu* view = MenuBarMenu(QStringLiteral("视图(&V)"));
        ASSERT_NE(view, nullptr);
        const QStringList items = ViewMenuItems(view);
        const qsizetype status = items.indexOf(QStringLiteral("状态栏(&S)"));
        ASSERT_GE(status, 0);
        EXPECT_EQ(items.value(status + 1), QStringLiteral("简谱输入栏(&J)")) << scoreOpen;

        QAction* item = Frame().Action(cmd::VIEW_JIANPU_PANEL);
        ASSERT_TRUE(item->isEnabled());
        const bool wasShown = Panel().isVisible();
        item->trigger();
        EXPECT_EQ(Panel().isVisible(), !wasShown);
        EXPECT_EQ(item->isChecked(), !wasShown);
        item->trigger();
        EXPECT_EQ(Panel().isVisible(), wasShown);
        EXPECT_EQ(item->isChecked(), wasShown);
    }
}

TEST_F(JianpuPanelTest, ErrorsShowAsTheyAreTypedAndChoosingOnePutsTheCursorThere) {
    Type(QStringLiteral("1 2"));
    QTest::keyClick(Panel().Editor(), Qt::Key_Return);
    Type(QStringLiteral("３ 4z"));
    ASSERT_EQ(ProblemTexts(), QStringList{QStringLiteral("第 2 行第 3 列：无法识别的记号「4z」")});
    EXPECT_FALSE(Panel().PlaceButton()->isEnabled());

    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    QListWidget* list = Panel().Problems();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(Panel().Editor()->textCursor().position(), 6);  // after "1 2\n３ "
    EXPECT_TRUE(Panel().Editor()->hasFocus());

    // Mended, the list empties and the preview shows the song.
    QTest::keyClick(Panel().Editor(), Qt::Key_Right);
    QTest::keyClick(Panel().Editor(), Qt::Key_Delete);
    CatchUp();
    EXPECT_EQ(Panel().Text(), QStringLiteral("1 2\n３ 4"));
    EXPECT_TRUE(ProblemTexts().isEmpty());
    EXPECT_EQ(Panel().Preview()->Song().objects.size(), 4u + 6u);  // four digits, "1=C" and "4/4"
}

TEST_F(JianpuPanelTest, ThePreviewIsDrawnByThePageDrawing) {
    Replace(SONG);
    JianpuPreview* preview = Panel().Preview();
    ASSERT_GT(preview->Song().objects.size(), 20u);
    const QImage image = preview->grab(QRect(0, 0, preview->width(), preview->width())).toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 100);
    // Laid out at the preview's own width.
    EXPECT_EQ(preview->PageWidth(), preview->width());
    EXPECT_EQ(preview->Song().objects[0]->rect.left, static_cast<int>(preview->Song().objects[0]->x * preview->width()));
}

// Each new text replaces the preview's score whole: after a long song is drawn, a short
// one shows only its own objects, on its own pages, and the page drawing finds every one.
TEST_F(JianpuPanelTest, ThePreviewShowsEachNewSongWhole) {
    QString longSong = QStringLiteral("title=长歌\n");
    for (int bar = 0; bar < 120; ++bar) longSong += QStringLiteral("1 q2 q3 5 5 | ");
    JianpuPreview* preview = Panel().Preview();
    for (const QString& text : {longSong, SONG, QStringLiteral("1 2 ("), QString()}) {
        Replace(text);
        preview->grab();  // drawn, so that the page drawing has looked its objects up
        const CVantoDoc& shown = preview->Song();
        EXPECT_EQ(ScoreFileBytes(shown), SetBytes(text)) << text.left(20).toStdString();
        EXPECT_EQ(shown.ObjectsReaching(0, std::numeric_limits<int>::max()).size(), shown.objects.size());
    }
    EXPECT_TRUE(preview->Song().objects.empty());
    EXPECT_EQ(preview->Song().pageCount, 1);
}

// The pages a score needs for its objects as they lie: the last one reaching the lowest.
int PagesNeeded(const CVantoDoc& doc) {
    double lowest = 0;
    for (const auto& object : doc.objects) lowest = std::max(lowest, object->y + object->cy);
    return static_cast<int>(std::ceil(lowest / PAGE_ASPECT));
}

TEST_F(JianpuPanelTest, PlacingIsOneUndoStepBelowTheLowestObjectSelectedAndInView) {
    Replace(SONG);
    EXPECT_FALSE(Panel().PlaceButton()->isEnabled());  // no score open
    Docs().NewDocument();
    CVantoView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    // Something already in the score, at the foot of its second page: the song does not
    // fit below it there.
    auto bar = std::make_unique<CMuBar>();
    bar->y = 2 * PAGE_ASPECT - 0.08;
    view->GetDocument().Adopt(std::move(bar));
    view->GetDocument().pageCount = 2;
    view->RebuildCanvas();
    // A new score starts with a text of its own.
    EXPECT_TRUE(Panel().Text().isEmpty());
    Replace(SONG);
    ASSERT_TRUE(Panel().PlaceButton()->isEnabled());
    const int historyBefore = view->History().Index();

    QTest::mouseClick(Panel().PlaceButton(), Qt::LeftButton);

    CVantoDoc& doc = view->GetDocument();
    const std::size_t placed = doc.objects.size() - 1;
    EXPECT_GT(placed, 30u);
    EXPECT_EQ(view->History().Index(), historyBefore + 1);
    EXPECT_EQ(view->GetSelection().size(), placed);
    EXPECT_TRUE(doc.IsModified());
    double top = 1e9;
    for (std::size_t i = 1; i < doc.objects.size(); ++i) top = std::min(top, doc.objects[i]->y);
    // Past the bar's page, never crossing a page: the song begins on the third page, which
    // placing added, and the score has every page the song reaches and no more.
    EXPECT_GT(top, 2 * PAGE_ASPECT);
    const int needed = PagesNeeded(doc);
    EXPECT_GE(needed, 3);
    EXPECT_EQ(doc.pageCount, needed);
    // In view: the placed objects' top is on screen.
    const int shownTop = view->verticalScrollBar()->value();
    const int topPixel = static_cast<int>(top * view->PageWidth());
    EXPECT_GE(topPixel, shownTop);
    EXPECT_LT(topPixel, shownTop + view->viewport()->height());

    view->Undo();
    EXPECT_EQ(doc.objects.size(), 1u);
    EXPECT_EQ(doc.pageCount, 2);
    view->Redo();
    EXPECT_EQ(doc.objects.size(), placed + 1);
    EXPECT_EQ(doc.pageCount, needed);
}

TEST_F(JianpuPanelTest, AnEmptyScoreGetsTheSongOnItsFirstPageAndErrorsPlaceNothing) {
    Docs().NewDocument();
    CVantoView* view = ActiveView();
    Replace(QStringLiteral("1 2 ( 3"));
    EXPECT_FALSE(Panel().PlaceButton()->isEnabled());
    Panel().Place();
    EXPECT_TRUE(view->GetDocument().objects.empty());
    EXPECT_EQ(view->History().Index(), 0);

    Replace(QStringLiteral("1 2 3"));
    ASSERT_TRUE(Panel().PlaceButton()->isEnabled());
    Panel().Place();
    const CVantoDoc& doc = view->GetDocument();
    ASSERT_FALSE(doc.objects.empty());
    for (const auto& object : doc.objects) {
        EXPECT_GE(object->y, 0.08 - 1e-9);
        EXPECT_LT(object->y + object->cy, PAGE_ASPECT);
    }
}

TEST_F(JianpuPanelTest, TheTextSurvivesHidingClosingTheScoreAndARestart) {
    // The text of no score, then a score's own.
    Type(QStringLiteral("1 2 3 | 4"));
    Docs().NewDocument();
    Type(QStringLiteral("5 6"));
    Frame().Action(cmd::VIEW_JIANPU_PANEL)->trigger();  // hidden
    EXPECT_FALSE(Panel().isVisible());
    Frame().Action(cmd::VIEW_JIANPU_PANEL)->trigger();
    EXPECT_EQ(Panel().Text(), QStringLiteral("5 6"));
    Frame().Action(cmd::VIEW_JIANPU_PANEL)->trigger();
    // The score's text goes with the score; the text of no score is there again.
    Docs().CloseAllWithoutPrompt();
    Settle();
    EXPECT_EQ(Panel().Text(), QStringLiteral("1 2 3 | 4"));

    // Typing goes on; the editor quits without a word from the panel.
    Panel().show();
    Panel().Editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Panel().Editor(), QStringLiteral(" 5"));
    Restart();
    EXPECT_EQ(Panel().Text(), QStringLiteral("1 2 3 | 4 5"));
    Panel().show();
    CatchUp();
    EXPECT_TRUE(Panel().Diagnostics().empty());
    EXPECT_EQ(ScoreFileBytes(Panel().Preview()->Song()), SetBytes(Panel().Text()));
}

TEST_F(JianpuPanelTest, OpeningASongFileMakesANewUntitledScoreWithItsTextInThePanel) {
    const QString path = MakeFile(QStringLiteral("song.jianpu"), SONG.toUtf8());
    Type(QStringLiteral("what was typed before"));
    CChildFrame* frame = Docs().OpenDocumentFile(path);
    ASSERT_NE(frame, nullptr);
    const CVantoDoc& doc = frame->Document();
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_EQ(DocumentManager::PromptName(doc), QStringLiteral("我的曲谱1"));
    EXPECT_GT(doc.objects.size(), 30u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_EQ(Panel().Text(), SONG);
    // The panel sets the text as the file was set: the same objects on the same pages.
    CatchUp();
    EXPECT_EQ(ScoreFileBytes(Panel().Preview()->Song()), ScoreFileBytes(doc));
    EXPECT_EQ(recent_.Count(), 0);
    // The text is the new score's own: it started empty, one undo away.
    Panel().Editor()->undo();
    EXPECT_TRUE(Panel().Text().isEmpty());
    Panel().Editor()->redo();
    EXPECT_EQ(Panel().Text(), SONG);

    // Saving asks for a name; the song's own name is refused and the name asked again,
    // here cancelled.
    prompts_.saveNames = {path};
    EXPECT_FALSE(Docs().SaveDocument(frame->Document()));
    EXPECT_EQ(prompts_.proposedNames,
              (QStringList{QStringLiteral("我的曲谱1.QR604"), TempPath(QStringLiteral("song.QR604"))}));
    ASSERT_EQ(prompts_.errors.size(), 1);
    QFile song(path);
    ASSERT_TRUE(song.open(QIODevice::ReadOnly));
    EXPECT_EQ(song.readAll(), SONG.toUtf8());
    prompts_.saveName = TempPath(QStringLiteral("song"));
    EXPECT_TRUE(Docs().SaveDocument(frame->Document()));
    EXPECT_TRUE(QFile::exists(TempPath(QStringLiteral("song.QR604"))));

    // What was typed with no score open is kept for when none is.
    Docs().CloseAllWithoutPrompt();
    Settle();
    EXPECT_EQ(Panel().Text(), QStringLiteral("what was typed before"));
}

TEST_F(JianpuPanelTest, SongFilesOpenByEveryRoute) {
    const QString good = MakeFile(QStringLiteral("good.jianpu"), SONG.toUtf8());
    const QString bad = MakeFile(QStringLiteral("bad.TXT"), QByteArray("1 2 3z"));

    // The command line, a drop, a hand-over from another start: each a new score.
    ASSERT_TRUE(Frame().ProcessCommandLine({good}));
    EXPECT_EQ(WindowTitles().size(), 1);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(good)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &drop);
    EXPECT_EQ(WindowTitles().size(), 2);
    Frame().OpenHandedOverFiles({good});
    EXPECT_EQ(WindowTitles(), (QStringList{QStringLiteral("我的曲谱1"), QStringLiteral("我的曲谱2"), QStringLiteral("我的曲谱3")}));

    // A song with errors opens as an empty score; its errors are in the panel.
    CChildFrame* frame = Docs().OpenDocumentFile(bad);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->Document().objects.empty());
    EXPECT_FALSE(frame->Document().IsModified());
    CatchUp();
    EXPECT_EQ(ProblemTexts(), QStringList{QStringLiteral("第 1 行第 5 列：无法识别的记号「3z」")});

    // A song file that cannot be read is a message and no window.
    const int windows = static_cast<int>(WindowTitles().size());
    EXPECT_EQ(Docs().OpenDocumentFile(TempPath(QStringLiteral("missing.jianpu"))), nullptr);
    EXPECT_EQ(WindowTitles().size(), windows);
    EXPECT_EQ(prompts_.errors.size(), 1);
}

// At every start the text comes back from the settings, often a long song: a hidden panel
// sets nothing of it, neither errors nor preview, until it is shown.
TEST_F(JianpuPanelTest, AHiddenPanelSetsNothingUntilItIsShown) {
    // Each with an error, which a setting would list.
    for (const QString& text : {QStringLiteral("1 2 3z | 4"), LongSong(1500) + QStringLiteral("3z")}) {
        Restart();
        ASSERT_FALSE(Panel().isVisible());
        Panel().SetText(text);
        Settle();
        EXPECT_FALSE(Panel().ShowsText());
        EXPECT_TRUE(Panel().Diagnostics().empty());
        EXPECT_TRUE(Panel().Preview()->Song().objects.empty());

        // A new start with the text in the settings.
        Restart();
        ASSERT_EQ(Panel().Text(), text);
        Settle();
        EXPECT_FALSE(Panel().ShowsText());
        EXPECT_TRUE(Panel().Diagnostics().empty());
        EXPECT_TRUE(Panel().Preview()->Song().objects.empty());

        Panel().show();
        CatchUp();
        ASSERT_EQ(ProblemTexts().size(), 1) << text.left(20).toStdString();
        EXPECT_TRUE(ProblemTexts()[0].endsWith(QStringLiteral("无法识别的记号「3z」")));
        EXPECT_EQ(ScoreFileBytes(Panel().Preview()->Song()), SetBytes(text));
    }
}

// Each key brings its errors and preview with the next turn of the event loop: the posted
// events alone bring them, before any timer could run.
TEST_F(JianpuPanelTest, TheErrorsAndThePreviewFollowEachKeyAtOnce) {
    Replace(SONG);
    Panel().Editor()->moveCursor(QTextCursor::End);
    struct Key {
        Qt::Key key;
        char text;
        int problems;
    };
    const Key keys[] = {{Qt::Key_5, '5', 0}, {Qt::Key_Z, 'z', 1}, {Qt::Key_Backspace, 0, 0}, {Qt::Key_Space, ' ', 0},
                        {Qt::Key_3, '3', 0}};
    for (const Key& key : keys) {
        QTest::keyClick(Panel().Editor(), key.key);
        EXPECT_FALSE(Panel().ShowsText());
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(Panel().ShowsText()) << key.text;
        EXPECT_EQ(ProblemTexts().size(), key.problems) << key.text;
        EXPECT_EQ(ScoreFileBytes(Panel().Preview()->Song()), SetBytes(Panel().Text())) << key.text;
    }
    EXPECT_TRUE(Panel().Text().endsWith(QStringLiteral("\n5 3")));
}

// A long song is set on the worker: the text is there at once and its preview when set.
// Keys typed while it is being set overtake it: what shows in the end is the last text,
// never one before it.
TEST_F(JianpuPanelTest, ALongSongShowsItsLastTextOnceSetOnTheWorker) {
    Panel().show();
    const QString song = LongSong(1500);
    ASSERT_GT(song.toUtf8().size(), PREVIEW_WINDOW_THREAD_BYTES);
    Panel().SetText(song);
    EXPECT_EQ(Panel().Text(), song);
    CatchUp();
    EXPECT_EQ(ScoreFileBytes(Panel().Preview()->Song()), SetBytes(song));

    // An error typed and taken back, each key asked for before the one before is set.
    Panel().Editor()->moveCursor(QTextCursor::End);
    for (const Qt::Key key : {Qt::Key_3, Qt::Key_Z, Qt::Key_Backspace}) {
        QTest::keyClick(Panel().Editor(), key);
        QCoreApplication::sendPostedEvents();
    }
    CatchUp();
    EXPECT_EQ(Panel().Text(), song + QStringLiteral("3"));
    EXPECT_TRUE(ProblemTexts().isEmpty());
    EXPECT_EQ(ScoreFileBytes(Panel().Preview()->Song()), SetBytes(Panel().Text()));

    // Placing takes the text as it stands, before its preview comes.
    Docs().NewDocument();
    EXPECT_TRUE(Panel().Text().isEmpty());  // a new score's own text
    Replace(song + QStringLiteral("3"));
    Panel().Editor()->moveCursor(QTextCursor::End);
    QTest::keyClick(Panel().Editor(), Qt::Key_Space);
    QTest::keyClick(Panel().Editor(), Qt::Key_5);
    QCoreApplication::sendPostedEvents();
    Panel().Place();
    EXPECT_EQ(ScoreFileBytes(ActiveView()->GetDocument()), SetBytes(song + QStringLiteral("3 5")));
}

// The preview never lays a song out on the window thread: a new width brings the song set
// again at that width, a long one from the worker.
TEST_F(JianpuPanelTest, AResizedPreviewGetsItsSongLaidOutAtTheNewWidth) {
    for (const QString& text : {SONG, LongSong(1500)}) {
        Replace(text);
        JianpuPreview* preview = Panel().Preview();
        const int before = preview->width();
        ASSERT_EQ(preview->PageWidth(), before);
        Frame().resizeDocks({&Panel()}, {Panel().width() + 90}, Qt::Horizontal);
        ASSERT_TRUE(QTest::qWaitFor([&] { return preview->width() != before && preview->PageWidth() == preview->width(); },
                                    60000));
        const CMuObj& first = *preview->Song().objects[0];
        EXPECT_EQ(first.rect.left, static_cast<int>(first.x * preview->width()));
        EXPECT_EQ(ScoreFileBytes(preview->Song()), SetBytes(text));
        EXPECT_TRUE(Panel().ShowsText());
    }
}

// The preview's setter hands over only the newest text asked for: a short one at once, a
// long one from the worker; a result that a later request overtook never comes back.
// Request `index` of a sequence: a long song or a short one, each different.
QByteArray RequestText(bool isLong, int index) {
    std::string text = "1=C 4/4\n";
    const int bars = isLong ? 900 + index : 1;
    for (int bar = 0; bar < bars; ++bar) text += "1 q2 q3 5 q6 q5 |\n";
    text += std::to_string(index % 7 + 1);
    return QByteArray::fromStdString(text);
}

TEST(JianpuPreviewSetter, HandsOverOnlyTheLastRequestForTheTextAsItStands) {
    ASSERT_GT(RequestText(true, 0).size(), PREVIEW_WINDOW_THREAD_BYTES);
    ASSERT_LE(RequestText(false, 0).size(), PREVIEW_WINDOW_THREAD_BYTES);
    struct Case {
        // In order: L a long text asked for, S a short one, W the last text again at another
        // width (after a resize), - the text changed.
        const char* steps;
        std::vector<int> handed;  // the requests handed over, counted from 1, in order
    };
    const Case cases[] = {
        {"L", {1}},      {"S", {1}},      {"LL", {2}},     {"LLL", {3}}, {"LS", {2}},  {"SL", {1, 2}},
        {"LSL", {2, 3}}, {"SLS", {1, 3}}, {"L-", {}},      {"LL-", {}},  {"L-L", {2}}, {"S-", {1}},
        {"LL-S", {3}},   {"LW", {2}},     {"LWW", {3}},    {"SW", {1, 2}},
    };
    for (const Case& c : cases) {
        const std::string steps = c.steps;
        struct Asked {
            QByteArray text;
            int width;
            std::uint64_t version;
        };
        std::vector<Asked> asked;
        std::vector<int> handed;
        JianpuPreviewSetter setter([&](PreviewSetting setting) {
            // Which request this is: the one of its version and width.
            for (std::size_t i = 0; i < asked.size(); ++i)
                if (asked[i].version == setting.version && asked[i].width == setting.score->layoutWidth) {
                    handed.push_back(int(i) + 1);
                    EXPECT_EQ(ScoreFileBytes(*setting.score), SetBytes(QString::fromUtf8(asked[i].text))) << steps;
                }
        });
        std::uint64_t version = 0;
        for (const char step : steps) {
            if (step == '-') {
                setter.Outdate();
                continue;
            }
            if (step != 'W') ++version;
            const QByteArray text = step == 'W' ? asked.back().text : RequestText(step == 'L', int(version));
            asked.push_back({text, 400 + int(asked.size()), version});
            setter.Request(text, asked.back().width, version);
            // A short text is handed over before its request returns.
            if (text.size() <= PREVIEW_WINDOW_THREAD_BYTES) {
                EXPECT_EQ(handed.empty() ? 0 : handed.back(), int(asked.size())) << steps;
            }
        }

        ASSERT_TRUE(QTest::qWaitFor([&] { return !setter.Busy(); }, 60000)) << steps;
        QCoreApplication::processEvents();
        EXPECT_EQ(handed, c.handed) << steps;
    }
}

// A setter that goes while its worker still sets a text waits for it, and nothing comes.
TEST(JianpuPreviewSetter, GoingWhileTheWorkerSetsHandsNothingOver) {
    int handed = 0;
    {
        JianpuPreviewSetter setter([&](PreviewSetting) { ++handed; });
        setter.Request(RequestText(true, 1), 420, 1);
        EXPECT_TRUE(setter.Busy());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(handed, 0);
}

TEST(PositionOf, CountsCharactersAndStopsAtTheLineOrTextEnd) {
    const QString text = QStringLiteral("ab\n１𝄞x\nlast");
    EXPECT_EQ(PositionOf(text, 1, 1), 0);
    EXPECT_EQ(PositionOf(text, 2, 3), 6);   // past a character outside the BMP (two units)
    EXPECT_EQ(PositionOf(text, 2, 99), 7);  // the end of line 2
    EXPECT_EQ(PositionOf(text, 3, 2), 9);
    EXPECT_EQ(PositionOf(text, 9, 1), text.size());
}

}  // namespace
}  // namespace tonvela
