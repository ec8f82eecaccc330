// Songs on the page moved to another key through the real window: 移调 and its dialog, one
// undo step; the panel's 和弦图 box and the text it writes; songs placed a line apart.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <set>

#include "melody/Transposition.h"
#include "JianpuPanelFixture.h"
#include "melody/ChordSymbol.h"
#include "melody/MusicText.h"
#include "readback/SongReader.h"
#include "resources/CommandIds.h"
#include "resources/CommandTable.h"
#include "shell/ResourceText.h"
#include "shell/StatusBar.h"
#include "shell/TransposeDialog.h"
#include "typeset/Metrics.h"

namespace tonvela {
namespace {

const QString C_SONG = QStringLiteral("title=三和弦\n1=C 4/4\n\"C\" 1 2 3 4 | \"F\" 4 6 q1' q6 5 | \"G\" 5, 7, 2 - |.\n");

// The songs of a score, read back from its objects.
std::vector<readback::ReadSong> SongsOf(const CVantoDoc& doc) {
    const ObjectRefs refs = doc.objects.Refs();
    const std::vector<const CMuObj*> objects(refs.begin(), refs.end());
    return readback::ReadSongs(objects).songs;
}

// A song's chord names and note digits (with their octaves) in order.
std::vector<std::u16string> ChordNames(const melody::Melody& melody) {
    std::vector<std::u16string> names;
    for (const melody::Event& event : melody.events)
        if (const auto* note = std::get_if<melody::Note>(&event))
            for (const melody::TimedChord& chord : note->chords) names.push_back(melody::ChordText(chord.symbol));
    return names;
}
std::vector<std::pair<int, int>> Digits(const melody::Melody& melody) {
    std::vector<std::pair<int, int>> digits;
    for (const melody::Event& event : melody.events)
        if (const auto* note = std::get_if<melody::Note>(&event)) digits.emplace_back(note->degree, note->octave);
    return digits;
}

class JianpuTransposeTest : public JianpuPanelTest {
protected:
    // Runs 移调; once its dialog shows, `answer` fills it in and says whether to press OK.
    void Transpose(const std::function<bool(TransposeDialog&)>& answer) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TransposeDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = true;
            const bool ok = answer(*dialog);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        ASSERT_TRUE(Frame().RunCommand(cmd::EDIT_TRANSPOSE));
        EXPECT_TRUE(shown);
    }
    // Places `text` with the panel's button.
    void Place(const QString& text) {
        Replace(text);
        QTest::mouseClick(Panel().PlaceButton(), Qt::LeftButton);
    }
};

TEST_F(JianpuTransposeTest, TheEditMenuHasTransposeAfterEditAsJianpu) {
    EXPECT_FALSE(Frame().Action(cmd::EDIT_TRANSPOSE)->isEnabled());  // no score open
    Docs().NewDocument();
    QMenu* edit = MenuBarMenu(QStringLiteral("编辑(&E)"));
    ASSERT_NE(edit, nullptr);
    QStringList items;
    for (QAction* action : edit->actions()) items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.mid(items.indexOf(QStringLiteral("以简谱编辑(&J)"))),
              (QStringList{QStringLiteral("以简谱编辑(&J)"), QStringLiteral("移调(&T)...")}));
    // An empty page holds no song: nothing to transpose.
    Frame().RefreshCommandStates();
    EXPECT_FALSE(Frame().Action(cmd::EDIT_TRANSPOSE)->isEnabled());
    Place(C_SONG);
    Frame().RefreshCommandStates();
    EXPECT_TRUE(Frame().Action(cmd::EDIT_TRANSPOSE)->isEnabled());
}

// C to D: the key text and the chord names move, each chord spelled in D; the digits stay;
// one undo brings every old object back exactly.
TEST_F(JianpuTransposeTest, APlacedSongMovesToAnotherKeyInPlaceAsOneUndoStep) {
    Docs().NewDocument();
    CVantoView* view = ActiveView();
    Place(C_SONG);
    CVantoDoc& doc = view->GetDocument();
    const QByteArray before = ScoreFileBytes(doc);
    const std::vector<readback::ReadSong> old = SongsOf(doc);
    ASSERT_EQ(old.size(), 1u);
    ASSERT_EQ(ChordNames(old[0].melody), (std::vector<std::u16string>{u"C", u"F", u"G"}));
    view->SetSelection({});

    Transpose([](TransposeDialog& dialog) {
        EXPECT_EQ(dialog.KeyBox()->count(), 12);
        EXPECT_EQ(dialog.KeyBox()->currentText(), QStringLiteral("1=C"));  // the song's own key
        EXPECT_EQ(dialog.CapoBox()->value(), 0);
        dialog.KeyBox()->setCurrentIndex(dialog.KeyBox()->findText(QStringLiteral("1=D")));
        return true;
    });
    const std::vector<readback::ReadSong> moved = SongsOf(doc);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(melody::KeyText(moved[0].melody.header.key), u"1=D");
    EXPECT_EQ(ChordNames(moved[0].melody), (std::vector<std::u16string>{u"D", u"G", u"A"}));
    EXPECT_EQ(Digits(moved[0].melody), Digits(old[0].melody));
    EXPECT_EQ(moved[0].melody.header.title, u"三和弦");
    EXPECT_NE(ScoreFileBytes(doc), before);

    ASSERT_TRUE(Frame().RunCommand(cmd::EDIT_UNDO));
    EXPECT_EQ(ScoreFileBytes(doc), before);
    ASSERT_TRUE(Frame().RunCommand(cmd::EDIT_UNDO));  // the placing was the step before
    EXPECT_TRUE(doc.objects.empty());
}

// Two songs selected move together, each where it stood, and go back with one undo; a
// capo prints the shapes (D with the capo at 2 as C).
TEST_F(JianpuTransposeTest, EverySongOfTheSelectionMovesAndTakesTheCapo) {
    Docs().NewDocument();
    CVantoView* view = ActiveView();
    Place(C_SONG);
    Place(QStringLiteral("title=第二首\n1=F 3/4\n\"F\" 1 2 3 | \"Bb\" 4 - - |.\n"));
    CVantoDoc& doc = view->GetDocument();
    const QByteArray before = ScoreFileBytes(doc);
    view->SetSelection(doc.objects.Refs());
    Transpose([](TransposeDialog& dialog) {
        dialog.KeyBox()->setCurrentIndex(dialog.KeyBox()->findText(QStringLiteral("1=D")));
        dialog.CapoBox()->setValue(2);
        return true;
    });
    const std::vector<readback::ReadSong> moved = SongsOf(doc);
    ASSERT_EQ(moved.size(), 2u);
    // The songs sound in 1=D; the capo's shapes are those of 1=C: the page shows C, F, G for
    // D, G, A, and the reader turns them back.
    EXPECT_EQ(ChordNames(moved[0].melody), (std::vector<std::u16string>{u"D", u"G", u"A"}));
    EXPECT_EQ(ChordNames(moved[1].melody), (std::vector<std::u16string>{u"D", u"G"}));
    EXPECT_EQ(ChordNames(melody::WithCapoShapes(moved[0].melody)), (std::vector<std::u16string>{u"C", u"F", u"G"}));
    EXPECT_EQ(ChordNames(melody::WithCapoShapes(moved[1].melody)), (std::vector<std::u16string>{u"C", u"F"}));
    for (const readback::ReadSong& song : moved) {
        EXPECT_EQ(melody::KeyText(song.melody.header.key), u"1=D");
        EXPECT_EQ(song.melody.header.capo, 2);
    }
    ASSERT_TRUE(Frame().RunCommand(cmd::EDIT_UNDO));
    EXPECT_EQ(ScoreFileBytes(doc), before);
}

// The dialog starts from the song's key by its pitch among the twelve it offers, and its
// capo within 0 to 11; it answers the usual key of the pitch chosen.
TEST_F(JianpuTransposeTest, TheDialogStartsFromTheSongsKeyAndCapo) {
    struct Case {
        melody::Key key;
        int capo;
        const char* shown;
        int capoShown;
    };
    for (const Case& c : {Case{{'C', 0}, 0, "1=C", 0}, Case{{'C', 1}, 2, "1=♭D", 2}, Case{{'A', 1}, 11, "1=♭B", 11},
                          Case{{'F', -1}, 12, "1=E", 11}, Case{{'B', 1}, -3, "1=C", 0}, Case{{'G', 1}, 5, "1=♭A", 5}}) {
        SCOPED_TRACE(c.shown);
        TransposeDialog dialog({c.key, c.capo});
        EXPECT_EQ(dialog.KeyBox()->currentText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(dialog.CapoBox()->value(), c.capoShown);
        dialog.KeyBox()->setCurrentIndex(dialog.KeyBox()->findText(QStringLiteral("1=♯F")));
        dialog.CapoBox()->setValue(3);
        const TransposeChoice choice = dialog.Choice();
        EXPECT_EQ(choice.key, (melody::Key{'F', 1}));
        EXPECT_EQ(choice.capo, 3);
    }
}

TEST_F(JianpuTransposeTest, CancelChangesNothing) {
    Docs().NewDocument();
    CVantoView* view = ActiveView();
    Place(C_SONG);
    CVantoDoc& doc = view->GetDocument();
    const QByteArray before = ScoreFileBytes(doc);
    Transpose([](TransposeDialog& dialog) {
        dialog.KeyBox()->setCurrentIndex(5);
        return false;
    });
    EXPECT_EQ(ScoreFileBytes(doc), before);
    ASSERT_TRUE(Frame().RunCommand(cmd::EDIT_UNDO));  // the placing, and nothing after it
    EXPECT_TRUE(doc.objects.empty());
}

// Objects that hold no song: no dialog, the status bar says so, nothing changes.
TEST_F(JianpuTransposeTest, ObjectsWithoutASongAreToldInTheStatusBar) {
    Docs().NewDocument();
    CVantoView* view = ActiveView();
    CVantoDoc& doc = view->GetDocument();
    AdoptStrayLine(doc, 0.2);
    view->RebuildCanvas();
    const QByteArray before = ScoreFileBytes(doc);
    Frame().RefreshCommandStates();
    ASSERT_TRUE(Frame().Action(cmd::EDIT_TRANSPOSE)->isEnabled());
    ASSERT_TRUE(Frame().RunCommand(cmd::EDIT_TRANSPOSE));  // would wait on a dialog if one showed
    EXPECT_EQ(Frame().Status()->currentMessage(), ResText(res::TRANSPOSE_NO_SONG));
    EXPECT_EQ(ScoreFileBytes(doc), before);
}

// The box writes the header line into the text and takes it out again; the text typed or
// given with the line checks the box.
TEST_F(JianpuTransposeTest, TheDiagramsBoxAndTheTextFollowEachOther) {
    Docs().NewDocument();
    Replace(C_SONG);
    QCheckBox* box = Panel().DiagramsBox();
    EXPECT_FALSE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(Panel().Text(), QStringLiteral("title=三和弦\ndiagrams=guitar\n1=C 4/4\n") + C_SONG.section(u'\n', 2));
    CatchUp();
    EXPECT_TRUE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(Panel().Text(), C_SONG);
    CatchUp();
    EXPECT_FALSE(box->isChecked());

    for (const QString& line : {QStringLiteral("和弦图=吉他\n"), QStringLiteral("diagrams=guitar\n")}) {
        SCOPED_TRACE(line.toStdString());
        Replace(line + C_SONG);
        EXPECT_TRUE(box->isChecked());
        // Unchecked, the line goes, whichever spelling it had.
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(Panel().Text(), C_SONG);
        CatchUp();
        EXPECT_FALSE(box->isChecked());
    }
    // A line that turns the diagrams off goes when the box turns them on.
    Replace(QStringLiteral("diagrams=none\n") + C_SONG);
    EXPECT_FALSE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    CatchUp();
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(Panel().Text().contains(QStringLiteral("none")));
    // Placed, the song has its diagrams: more objects than without them.
    QTest::mouseClick(Panel().PlaceButton(), Qt::LeftButton);
    const std::size_t withDiagrams = ActiveView()->GetDocument().objects.size();
    Docs().NewDocument();
    Place(C_SONG);
    EXPECT_GT(withDiagrams, ActiveView()->GetDocument().objects.size());
}

// Each song placed below the last leaves a line's height between them.
TEST_F(JianpuTransposeTest, PlacedSongsAreALineApart) {
    Docs().NewDocument();
    CVantoDoc& doc = ActiveView()->GetDocument();
    Place(C_SONG);
    std::set<const CMuObj*> first;
    double bottom = 0;
    for (const auto& object : doc.objects) {
        first.insert(object.get());
        bottom = std::max(bottom, object->y + object->cy);
    }
    Place(C_SONG);
    double top = 1e9;
    for (const auto& object : doc.objects)
        if (!first.count(object.get())) top = std::min(top, object->y);
    EXPECT_NEAR(top - bottom, typeset::metrics::SONG_GAP, 1e-9);
    EXPECT_GT(typeset::metrics::SONG_GAP, typeset::metrics::DIGIT_H);
}

}  // namespace
}  // namespace tonvela
