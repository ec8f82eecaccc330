// Songs edited as songs in a real window: 以简谱编辑 reads a placed song back into the
// panel, the button puts the changed song in its place as one undo step; each score keeps
// its own text; an empty panel shows an example and the list of tokens.
#include <QMdiArea>
#include <QPushButton>

#include <algorithm>
#include <limits>

#include "JianpuPanelFixture.h"
#include "document/UndoRecords.h"
#include "model/LineObjects.h"
#include "model/MuChar.h"
#include "resources/CommandIds.h"
#include "shell/JianpuGuide.h"
#include "shell/ResourceText.h"
#include "shorthand/Shorthand.h"
#include "shorthand/ShorthandTokens.h"
#include "shorthand/ShorthandWriter.h"

namespace tonvela {
namespace {

// `text` as the shorthand writer writes the song it reads.
QString Rewritten(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return QString::fromStdString(
        shorthand::WriteShorthand(shorthand::ReadShorthand(std::string_view(utf8.constData(), std::size_t(utf8.size()))).melody));
}

class JianpuEditTest : public JianpuPanelTest {
protected:
    // Replaces the first `from` of the panel's text by `to`, selecting it with the mouse's
    // keys and typing over it.
    void TypeOver(const QString& from, const QString& to) {
        const int at = static_cast<int>(Panel().Text().indexOf(from));
        ASSERT_GE(at, 0) << from.toStdString();
        QTextCursor cursor = Panel().Editor()->textCursor();
        cursor.setPosition(at);
        Panel().Editor()->setTextCursor(cursor);
        for (int i = 0; i < from.size(); ++i) QTest::keyClick(Panel().Editor(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClicks(Panel().Editor(), to);
        CatchUp();
    }
    static QStringList EditMenuItems(QMenu* menu) {
        QStringList items;
        for (QAction* action : menu->actions()) items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return items;
    }
    void ActivateWindow(int index) {
        Frame().MdiArea()->setActiveSubWindow(Frame().MdiArea()->subWindowList(QMdiArea::CreationOrder).at(index));
    }
};

TEST_F(JianpuEditTest, TheEditMenuHasEditAsJianpuAfterSelectAll) {
    EXPECT_FALSE(Frame().Action(cmd::EDIT_AS_JIANPU)->isEnabled());  // no score open
    Docs().NewDocument();
    QMenu* edit = MenuBarMenu(QStringLiteral("编辑(&E)"));
    ASSERT_NE(edit, nullptr);
    const QStringList items = EditMenuItems(edit);
    const qsizetype all = items.indexOf(QStringLiteral("全选(&A)\tCtrl+A"));
    ASSERT_GE(all, 0);
    EXPECT_EQ(items.mid(all + 1), QStringList{QStringLiteral("以简谱编辑(&J)")});
    EXPECT_TRUE(Frame().Action(cmd::EDIT_AS_JIANPU)->isEnabled());
}

// The round trip a user makes: a placed song selected, read back into the panel, one note
// changed, replaced in place; undone, the old objects and the selection are back exactly.
TEST_F(JianpuEditTest, APlacedSongIsEditedAsJianpuAndReplacedInPlaceAsOneUndoStep) {
    Docs().NewDocument();
    CVantoView* view = ActiveView();
    Replace(SONG);
    QTest::mouseClick(Panel().PlaceButton(), Qt::LeftButton);
    CVantoDoc& doc = view->GetDocument();
    ASSERT_FALSE(doc.objects.empty());
    // The song selected with the mouse: the whole page in view, a click on its empty
    // corner, then a rubber band over the page.
    ASSERT_TRUE(Frame().RunCommand(cmd::ZOOM_WHOLE_PAGE));
    const Rect page = view->GetPageRect();
    QWidget* port = view->viewport();
    const QPoint from(page.left + 1, page.top + 1);
    const QPoint to(std::min(page.right, port->width()) - 2, std::min(page.bottom, port->height()) - 2);
    QTest::mouseClick(port, Qt::LeftButton, {}, from);
    EXPECT_TRUE(view->GetSelection().empty());
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    QTest::mouseEvent(QTest::MouseMove, port, Qt::NoButton, {}, to);
    QTest::mouseRelease(port, Qt::LeftButton, {}, to);
    const ObjectRefs selected = view->GetSelection();
    ASSERT_EQ(selected.size(), doc.objects.size());
    const QByteArray before = ScoreFileBytes(doc);
    const int history = view->History().Index();

    Panel().hide();
    Frame().Action(cmd::EDIT_AS_JIANPU)->trigger();
    EXPECT_TRUE(Panel().isVisible());
    CatchUp();
    EXPECT_EQ(Panel().Text(), Rewritten(SONG));
    EXPECT_EQ(Panel().PlaceButton()->text(), QStringLiteral("替换所选"));
    EXPECT_TRUE(ProblemTexts().isEmpty()) << ProblemTexts().join(u'\n').toStdString();
    EXPECT_EQ(view->History().Index(), history) << "reading changes nothing";

    TypeOver(QStringLiteral("q3"), QStringLiteral("q4"));
    const QString changed = Panel().Text();
    ASSERT_TRUE(Panel().PlaceButton()->isEnabled());
    QTest::mouseClick(Panel().PlaceButton(), Qt::LeftButton);
    EXPECT_EQ(view->History().Index(), history + 1);
    // In place of the old song, where it stood: as the changed song set there.
    EXPECT_EQ(ScoreFileBytes(doc), SetBytes(changed));
    EXPECT_EQ(view->GetSelection(), doc.objects.Refs());
    // The text stands for the new song now: pressing again replaces it again.
    EXPECT_EQ(Panel().PlaceButton()->text(), QStringLiteral("替换所选"));

    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->History().Index(), history);
    EXPECT_EQ(ScoreFileBytes(doc), before);
    EXPECT_EQ(doc.objects.Refs(), selected) << "the very objects, in their order";
    EXPECT_EQ(view->GetSelection(), selected);
    // Its objects gone, the text places a new song again.
    EXPECT_EQ(Panel().PlaceButton()->text(), QStringLiteral("放入乐谱"));
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(ScoreFileBytes(doc), SetBytes(changed));
}

// The button's side of it, whatever the reader finds: a text read from objects of the
// score replaces them where they stand, also when the song moved after it was placed and
// when it is longer now; once the objects are gone (deleted, or the replacement undone),
// the button places a new song again.
TEST_F(JianpuEditTest, TheButtonReplacesTheObjectsTheTextWasReadFrom) {
    Docs().NewDocument();
    CVantoView* view = ActiveView();
    CVantoDoc& doc = view->GetDocument();
    // Something of the user's before the song, which stays first in the drawing order.
    auto mark = std::make_unique<CMuChar>();
    mark->glyph = u'A';
    mark->x = 0.8;
    mark->y = 0.05;
    mark->cx = mark->cy = 0.025;
    CMuObj* markObject = doc.Adopt(std::move(mark));
    view->RebuildCanvas();
    Replace(SONG);
    Panel().Place();
    ObjectRefs song = view->GetSelection();
    ASSERT_GT(song.size(), 30u);
    // Moved down and right by hand: the replacement goes where the song is now.
    const double dx = 0.05;
    const double dy = 0.3;
    view->Record(std::make_unique<CDoMove>(song, dx, dy));
    const QByteArray before = ScoreFileBytes(doc);
    Docs().SongOf(doc)->ReadFrom(song, {{QStringLiteral("留在原处的对象"), {markObject}},
                                        {QStringLiteral("关于旧乐曲本身的警告"), {song[0], song[1]}}});
    Frame().RefreshCommandStates();
    EXPECT_EQ(Panel().PlaceButton()->text(), QStringLiteral("替换所选"));

    const QString longer = QString(SONG).replace(QStringLiteral("|."), QStringLiteral("| 1 2 3 5 | 6 - - - |."));
    Replace(longer);
    EXPECT_EQ(ProblemTexts().mid(ProblemTexts().size() - 2),
              (QStringList{QStringLiteral("留在原处的对象"), QStringLiteral("关于旧乐曲本身的警告")}));
    // The user's own selection at the time of replacing, which undo brings back.
    const ObjectRefs chosen = {markObject, song[3]};
    view->SetSelection(chosen);
    QTest::mouseClick(Panel().PlaceButton(), Qt::LeftButton);

    // The longer song in place of the old one, its top-left corner where the old one's
    // was; the user's mark untouched, first in the drawing order still.
    const auto corner = [](const auto& objects) {
        double left = 1e9;
        double top = 1e9;
        for (const auto& object : objects) {
            left = std::min(left, object->x);
            top = std::min(top, object->y);
        }
        return std::pair(left, top);
    };
    ASSERT_EQ(doc.objects.size(), view->GetSelection().size() + 1);
    EXPECT_GT(view->GetSelection().size(), song.size());
    EXPECT_EQ(doc.objects[0], markObject);
    EXPECT_EQ(markObject->x, 0.8);
    const auto [oldLeft, oldTop] = corner(song);  // the old objects, kept by the record
    const auto [newLeft, newTop] = corner(view->GetSelection());
    EXPECT_NEAR(newLeft, oldLeft, 1e-12);
    EXPECT_NEAR(newTop, oldTop, 1e-12);
    // What the reading left out stays named; what it said of the old song went with it.
    EXPECT_EQ(ProblemTexts(), QStringList{QStringLiteral("留在原处的对象")});
    EXPECT_EQ(Panel().PlaceButton()->text(), QStringLiteral("替换所选"));

    view->Undo();
    EXPECT_EQ(ScoreFileBytes(doc), before);
    EXPECT_EQ(view->GetSelection(), chosen);
    Frame().RefreshCommandStates();
    EXPECT_EQ(Panel().PlaceButton()->text(), QStringLiteral("放入乐谱"));
    view->Redo();
    const std::size_t count = doc.objects.size();
    EXPECT_GT(count, song.size() + 1);

    // One of them deleted by hand: the others are still replaced.
    view->SetSelection({doc.objects[1]});
    ASSERT_TRUE(Frame().RunCommand(cmd::EDIT_DELETE));
    EXPECT_EQ(Panel().PlaceButton()->text(), QStringLiteral("替换所选"));
    QTest::mouseClick(Panel().PlaceButton(), Qt::LeftButton);
    EXPECT_EQ(doc.objects.size(), count);
    EXPECT_EQ(doc.objects[0], markObject);
    view->Undo();
    EXPECT_EQ(doc.objects.size(), count - 1);

    // All deleted: the next press places the song again, adding.
    ASSERT_TRUE(Frame().RunCommand(cmd::EDIT_SELECT_ALL));
    ASSERT_TRUE(Frame().RunCommand(cmd::EDIT_DELETE));
    EXPECT_TRUE(doc.objects.empty());
    EXPECT_EQ(Panel().PlaceButton()->text(), QStringLiteral("放入乐谱"));
    Panel().Place();
    EXPECT_EQ(doc.objects.size(), count - 1);
}

// A song that lies far below the pages (moved there, or read so from a file) is replaced
// where it lies, at once.
TEST_F(JianpuEditTest, ASongFarOffThePagesIsReplacedWhereItLies) {
    Docs().NewDocument();
    CVantoView* view = ActiveView();
    CVantoDoc& doc = view->GetDocument();
    Replace(QStringLiteral("1 2 3 5 |"));
    Panel().Place();
    const ObjectRefs song = view->GetSelection();
    for (const double far : {1e6, 1e300}) {
        for (CMuObj* object : doc.objects.Refs()) object->y += far;
        view->RebuildCanvas();
        Docs().SongOf(doc)->ReadFrom(doc.objects.Refs(), {});
        Replace(QStringLiteral("1 2 3 6 |"));
        QTest::mouseClick(Panel().PlaceButton(), Qt::LeftButton);
        ASSERT_EQ(doc.objects.size(), song.size()) << far;
        double top = std::numeric_limits<double>::infinity();
        for (const auto& object : doc.objects) top = std::min(top, object->y);
        EXPECT_GT(top, far / 2) << far;
        view->Undo();
        EXPECT_EQ(doc.objects.Refs(), song);
        for (CMuObj* object : doc.objects.Refs()) object->y -= far;
    }
}

// With nothing selected every object is read; what no song takes stays where it is, named
// in the list, and choosing it there selects it in the score.
TEST_F(JianpuEditTest, ObjectsTheReadingLeavesOutStayAndAreNamedInTheList) {
    Docs().NewDocument();
    CVantoView* view = ActiveView();
    Replace(SONG);
    Panel().Place();
    CVantoDoc& doc = view->GetDocument();
    // A stray line of the user's, far below the song.
    auto stray = std::make_unique<CMuLine>();
    stray->x = 0.5;
    stray->y = 1.2;
    stray->cx = 0.2;
    stray->cy = 0.002;
    CMuObj* strayObject = doc.Adopt(std::move(stray));
    view->RebuildCanvas();
    view->SetSelection({});

    Frame().Action(cmd::EDIT_AS_JIANPU)->trigger();
    CatchUp();
    EXPECT_EQ(Panel().Text(), Rewritten(SONG));
    const QStringList problems = ProblemTexts();
    ASSERT_FALSE(problems.isEmpty());
    QListWidget* list = Panel().Problems();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(list->count() - 1)).center());
    EXPECT_EQ(view->GetSelection(), ObjectRefs{strayObject});

    TypeOver(QStringLiteral("q3"), QStringLiteral("q4"));
    QTest::mouseClick(Panel().PlaceButton(), Qt::LeftButton);
    EXPECT_TRUE(doc.objects.Contains(strayObject));
    EXPECT_EQ(strayObject->x, 0.5);
    EXPECT_EQ(strayObject->y, 1.2);
    // The new song, selected, and the stray glyph beside it.
    EXPECT_EQ(doc.objects.size(), view->GetSelection().size() + 1);
    EXPECT_EQ(std::count(view->GetSelection().begin(), view->GetSelection().end(), strayObject), 0);
}

// The panel edits one song at a time: of two songs selected, the first is read and
// replaced; the second is named in the list and stays as it is.
TEST_F(JianpuEditTest, OfSeveralSongsTheFirstIsEditedAndTheOthersAreNamed) {
    Docs().NewDocument();
    CVantoView* view = ActiveView();
    CVantoDoc& doc = view->GetDocument();
    Replace(SONG);
    Panel().Place();
    const std::size_t first = doc.objects.size();
    const QString second = QStringLiteral("title=第二首\n1=D 3/4\n5 6 7 | 1' - - |.\n");
    Replace(second);
    Panel().Place();
    const ObjectRefs secondObjects = view->GetSelection();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(view->GetSelection().size(), doc.objects.size());

    Frame().Action(cmd::EDIT_AS_JIANPU)->trigger();
    CatchUp();
    EXPECT_EQ(Panel().Text(), Rewritten(SONG));
    EXPECT_EQ(ProblemTexts(),
              QStringList{QStringLiteral("第 2 首乐曲「第二首」没有读入：一次编辑一首，请单独选中它再以简谱编辑")});
    // Chosen in the list, the second song is selected in the score.
    QListWidget* list = Panel().Problems();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(view->GetSelection(), secondObjects);

    std::vector<double> secondPlaces;
    for (const CMuObj* object : secondObjects) secondPlaces.push_back(object->y);
    TypeOver(QStringLiteral("q3"), QStringLiteral("q4"));
    QTest::mouseClick(Panel().PlaceButton(), Qt::LeftButton);
    EXPECT_EQ(doc.objects.size(), first + secondObjects.size());
    ASSERT_EQ(ProblemTexts().size(), 1) << "the second song is still named";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(view->GetSelection(), secondObjects);
    for (std::size_t i = 0; i < secondObjects.size(); ++i) {
        ASSERT_TRUE(doc.objects.Contains(secondObjects[i]));
        EXPECT_EQ(secondObjects[i]->y, secondPlaces[i]);
    }
}

// A song a user typed by hand, digit by digit, with the text-entry bar: read back as a
// song, it is replaced by the song the typesetter sets, at the same top-left place.
TEST_F(JianpuEditTest, ASongPlacedByHandIsReplacedBySetMusic) {
    Docs().NewDocument();
    CVantoView* view = ActiveView();
    CVantoDoc& doc = view->GetDocument();
    view->AddText(u"1 2 3 5");
    ASSERT_EQ(doc.objects.size(), 4u);
    const ObjectRefs typed = doc.objects.Refs();
    view->SetSelection({});
    Frame().Action(cmd::EDIT_AS_JIANPU)->trigger();
    CatchUp();
    EXPECT_EQ(Panel().Text(), QStringLiteral("1=C 4/4 1 2 3 5\n"));
    EXPECT_TRUE(ProblemTexts().isEmpty()) << ProblemTexts().join(u'\n').toStdString();
    const double left = typed.front()->x;
    const double top = typed.front()->y;
    const QByteArray before = ScoreFileBytes(doc);

    TypeOver(QStringLiteral("3 5"), QStringLiteral("3 6"));
    QTest::mouseClick(Panel().PlaceButton(), Qt::LeftButton);
    const ObjectRefs set = view->GetSelection();
    ASSERT_EQ(set.size(), doc.objects.size());
    for (const CMuObj* object : typed) EXPECT_FALSE(doc.objects.Contains(object));
    double newLeft = 1e9;
    double newTop = 1e9;
    for (const CMuObj* object : set) {
        newLeft = std::min(newLeft, object->x);
        newTop = std::min(newTop, object->y);
    }
    EXPECT_NEAR(newLeft, left, 1e-12);
    EXPECT_NEAR(newTop, top, 1e-12);
    view->Undo();
    EXPECT_EQ(ScoreFileBytes(doc), before);
    EXPECT_EQ(doc.objects.Refs(), typed);
}

// Each score has its own text, with its own undo: the active score's is shown, a new score
// starts empty, a song file gives its score its text, and the text of no score waits for
// when none is open.
TEST_F(JianpuEditTest, EachScoreHasItsOwnText) {
    Type(QStringLiteral("7 7"));
    Docs().NewDocument();
    EXPECT_TRUE(Panel().Text().isEmpty());
    Type(QStringLiteral("1 2"));
    Docs().NewDocument();
    EXPECT_TRUE(Panel().Text().isEmpty());
    Type(QStringLiteral("3 4z"));
    const QString path = MakeFile(QStringLiteral("song.jianpu"), SONG.toUtf8());
    ASSERT_NE(Docs().OpenDocumentFile(path), nullptr);
    EXPECT_EQ(Panel().Text(), SONG);

    struct Shown {
        int window;
        QString text;
        int problems;
    };
    const Shown shown[] = {{0, QStringLiteral("1 2"), 0}, {1, QStringLiteral("3 4z"), 1}, {2, SONG, 0},
                           {0, QStringLiteral("1 2"), 0}};
    for (const Shown& s : shown) {
        ActivateWindow(s.window);
        CatchUp();
        EXPECT_EQ(Panel().Text(), s.text) << s.window;
        EXPECT_EQ(ProblemTexts().size(), s.problems) << s.window;
        EXPECT_EQ(ScoreFileBytes(Panel().Preview()->Song()), SetBytes(s.text)) << s.window;
    }
    // The undo of one score's text never brings in another's.
    Panel().Editor()->undo();
    Panel().Editor()->undo();
    Panel().Editor()->undo();
    EXPECT_TRUE(Panel().Text().isEmpty());
    ActivateWindow(1);
    EXPECT_EQ(Panel().Text(), QStringLiteral("3 4z"));

    // A window closed takes its text along; the others keep theirs.
    Docs().CloseDocument(ActiveView()->GetDocument());
    Settle();
    EXPECT_EQ(WindowTitles().size(), 2);
    for (int window = 0; window < 2; ++window) {
        ActivateWindow(window);
        EXPECT_EQ(Panel().Text(), window == 0 ? QString() : SONG);
    }
    // A second window on a score shows that score's text.
    ASSERT_NE(Docs().NewWindow(*Docs().ActiveFrame()), nullptr);
    EXPECT_EQ(WindowTitles().size(), 3);
    EXPECT_EQ(Panel().Text(), SONG);
    Docs().CloseAllWithoutPrompt();
    Settle();
    EXPECT_EQ(Panel().Text(), QStringLiteral("7 7"));
}

// A first-time user: an empty panel shows an example song in grey, one that reads and
// sets without a word; the button beside 放入乐谱 lists the shorthand's tokens; a token
// whose parts are glued together says so.
TEST_F(JianpuEditTest, AnEmptyPanelShowsAnExampleAndTheTokens) {
    Panel().show();
    Panel().SetText(QString());
    const QString example = ResText(JIANPU_EXAMPLE_SONG);
    EXPECT_EQ(Panel().Editor()->placeholderText(), example);
    const QByteArray utf8 = example.toUtf8();
    const SongSetting set = SetSongText(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    EXPECT_TRUE(set.diagnostics.empty()) << set.diagnostics.size();
    EXPECT_GT(set.song.objects.size(), 20u);

    QPushButton* tokens = Panel().TokensButton();
    EXPECT_EQ(tokens->text(), QStringLiteral("记号一览"));
    EXPECT_FALSE(Panel().TokenList()->isVisible());
    QTest::mouseClick(tokens, Qt::LeftButton);
    ASSERT_TRUE(Panel().TokenList()->isVisible());
    const QString list = Panel().TokenList()->toPlainText();
    // Every bar line the writer writes and every jump command is there.
    for (const shorthand::BarToken& bar : shorthand::BAR_TOKENS) {
        if (!bar.written) continue;
        EXPECT_TRUE(list.contains(QString::fromUcs4(bar.text.data(), bar.text.size()))) << int(bar.kind);
    }
    for (const shorthand::JumpToken& jump : shorthand::JUMP_TOKENS)
        EXPECT_TRUE(list.contains(QString::fromUcs4(jump.text.data(), jump.text.size())));
    QTest::mouseClick(tokens, Qt::LeftButton);
    EXPECT_FALSE(Panel().TokenList()->isVisible());
    // Each example reads as the list says it does, and the list shows it.
    for (const TokenExample& token : JIANPU_TOKENS) {
        const QByteArray line = ResText(token.example).toUtf8();
        const auto read = shorthand::ReadShorthand(std::string_view(line.constData(), std::size_t(line.size())));
        EXPECT_FALSE(melody::HasErrors(read.diagnostics)) << line.toStdString();
        EXPECT_TRUE(list.contains(ResText(token.example) + QStringLiteral("　　") + ResText(token.meaning)));
    }

    Type(QStringLiteral("1 q5|q6 2"));
    EXPECT_EQ(ProblemTexts(), QStringList{QStringLiteral("第 1 行第 3 列：「q5|q6」：小节线两边要有空格")});
}

// A user who clicks a wrong digit in the score window and types the right one.
TEST_F(JianpuEditTest, ACharacterTypedInTheScoreWindowReplacesTheOneSelected) {
    Docs().NewDocument();
    CVantoView* view = ActiveView();
    auto digit = std::make_unique<CMuChar>();
    digit->glyph = u'3';
    digit->x = digit->y = 0.2;
    digit->cx = 0.0125;
    digit->cy = 0.025;
    CMuChar* glyph = static_cast<CMuChar*>(view->GetDocument().Adopt(std::move(digit)));
    view->RebuildCanvas();
    view->SetSelection({glyph});
    view->setFocus();
    QTest::keyClick(view, Qt::Key_4);
    EXPECT_EQ(glyph->glyph, u'4');
    EXPECT_EQ(view->History().Index(), 1);
    ASSERT_TRUE(Frame().RunCommand(cmd::EDIT_UNDO));
    EXPECT_EQ(glyph->glyph, u'3');
}

}  // namespace
}  // namespace tonvela
