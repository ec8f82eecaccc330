// Editing through the view: history, insert, text entry, faces and the clipboard.
#include <QScrollBar>

#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "model/GlyphObjects.h"
#include "model/KindTable.h"
#include "resources/CommandIds.h"

namespace tonvela {
namespace {

// The cast to a reference throws std::bad_cast for an object of another class, so a wrong kind
// fails the test instead of being read as a glyph.
const CMuChar& Glyph(const CMuObj* obj) { return dynamic_cast<const CMuChar&>(*obj); }

TEST(History, TheHundredAndFirstChangeDropsTheOldest) {
    test::ShownView shown(400, 300);
    CVantoView& view = *shown.view;
    // The history holds 100 steps, so the last insertion pushes out the record of the first. Its
    // object stays in the score: the loop below undoes 100 insertions and leaves one.
    for (int i = 0; i < 101; ++i) view.InsertSymbol(1);
    EXPECT_EQ(view.History().size(), 100u);
    EXPECT_EQ(view.History().Index(), 100);
    int undos = 0;
    while (view.History().CanUndo()) {
        view.Undo();
        ++undos;
    }
    EXPECT_EQ(undos, 100);
    EXPECT_EQ(shown.document->objects.size(), 1u) << "the first insertion can no longer be undone";
}

TEST(History, ANewChangeAfterUndoDropsTheRedoTail) {
    test::ShownView shown(400, 300);
    CVantoView& view = *shown.view;
    view.InsertSymbol(21);
    view.InsertSymbol(2);
    // Leaves the second insertion as the redo tail, which the next insertion has to drop. Two
    // steps and two objects remain then, those of 21 and 5.
    view.Undo();
    ASSERT_TRUE(view.History().CanRedo());
    EXPECT_TRUE(view.GetSelection().empty()) << "undoing an addition empties the selection";
    view.InsertSymbol(5);
    EXPECT_FALSE(view.History().CanRedo());
    EXPECT_EQ(view.History().size(), 2u);
    CommandState state;
    ASSERT_TRUE(view.UpdateCommand(cmd::EDIT_REDO, state));
    EXPECT_FALSE(state.enabled);
    view.ExecuteCommand(cmd::EDIT_REDO);  // disabled: does nothing
    EXPECT_EQ(shown.document->objects.size(), 2u);
}

TEST(History, UndoMarksTheDocumentModifiedAndRelaysOutAtTheNewZoom) {
    test::ShownView shown(400, 300);
    CVantoView& view = *shown.view;
    view.InsertSymbol(1);
    // The insertion has set the flag already; clearing it lets the check below see what the undo
    // does.
    shown.document->SetModifiedFlag(false);
    view.Undo();
    EXPECT_TRUE(shown.document->IsModified());
    // The object is out of the score while the page grows from 1024 to 1280 pixels, so the redo
    // has to lay it out anew: 0.01 * 1280 = 12.8 gives 12, where the old width would give 10.
    view.Zoom(ZoomStep::In);
    view.Redo();
    EXPECT_EQ(shown.document->objects[0]->rect.left, 12) << "0.01 of a 1280-pixel page";
}

TEST(InsertSymbol, EveryCommandMakesItsKindSelectedAtTheShownCorner) {
    test::ShownView shown(400, 300, 2);
    CVantoView& view = *shown.view;
    // The page is 1024 pixels wide, so this puts the shown corner at 1500 / 1024, about 1.465, and
    // the objects at about 1.475. setValue clamps to the range of the bar, so the score has to be
    // long enough for it.
    view.verticalScrollBar()->setValue(1500);
    for (const KindInfo& info : AllKinds()) {
        // Kinds without an insert command are passed over; the count at the end notices when one
        // gains or loses its command.
        if (info.insertCommand == 0) continue;
        ASSERT_TRUE(view.ExecuteCommand(info.insertCommand));
        const CMuObj* obj = shown.document->objects.back();
        EXPECT_EQ(obj->kind, info.kind);
        EXPECT_EQ(view.GetSelection(), ObjectRefs{const_cast<CMuObj*>(obj)});
        EXPECT_EQ(obj->x, 0.01);
        EXPECT_EQ(obj->y, 0.01 + 1500.0 / 1024);
        EXPECT_GT(obj->y, PAGE_ASPECT) << "on the second page";
    }
    EXPECT_EQ(shown.document->objects.size(), 28u);
}

TEST(AddText, RowsOfCharactersWithoutGapsForWhiteSpace) {
    struct Case {
        std::u16string text;
        std::vector<std::pair<int, int>> cells;  // column, row of each object
    };
    // White space, line breaks and the ideographic space included, makes no object and uses up no
    // column, so the second text stays in row 0 as well. U+1D11E is a surrogate pair in UTF-16 and
    // so makes two objects.
    const Case cases[] = {
        {u"1 2 3", {{0, 0}, {1, 0}, {2, 0}}},
        {u"1\n2\r\n\t3\u3000", {{0, 0}, {1, 0}, {2, 0}}},
        {u"\U0001D11E", {{0, 0}, {1, 0}}},  // one object per UTF-16 code unit
    };
    for (const Case& c : cases) {
        test::ShownView shown(400, 300);
        shown.view->AddText(c.text);
        const auto& objects = shown.document->objects;
        ASSERT_EQ(objects.size(), c.cells.size());
        for (std::size_t i = 0; i < objects.size(); ++i) {
            EXPECT_EQ(objects[i]->x, 0.01 + c.cells[i].first * TEXT_PITCH);
            EXPECT_EQ(objects[i]->y, 0.01 + c.cells[i].second * TEXT_PITCH);
        }
        EXPECT_EQ(shown.view->GetSelection().size(), c.cells.size());
    }
}

TEST(AddText, WrapsAfterTwentyEightNarrowCharacters) {
    test::ShownView shown(400, 300);
    // The limit takes effect after a character is placed: with a pitch of 0.035 the 27th stands at
    // 0.92 and the 28th at 0.955, beyond the limit yet still in the first row. Only the 29th
    // starts a new one.
    shown.view->AddText(u"abcdefghijklmnopqrstuvwxyzABCD");
    const auto& objects = shown.document->objects;
    ASSERT_EQ(objects.size(), 30u);
    EXPECT_EQ(objects[26]->x, 0.01 + 26 * TEXT_PITCH);
    EXPECT_EQ(objects[27]->y, 0.01) << "the 28th ends the first row, beyond the limit";
    EXPECT_GT(objects[27]->x, TEXT_WRAP_LIMIT);
    EXPECT_EQ(objects[28]->x, 0.01);
    EXPECT_EQ(objects[28]->y, 0.01 + TEXT_PITCH);
    EXPECT_EQ(objects[29]->x, 0.01 + TEXT_PITCH);
    EXPECT_EQ(objects[0]->cx, 0.0125);
    EXPECT_EQ(Glyph(objects[0]).glyph, u'a');
    EXPECT_EQ(Glyph(objects[0]).faceName, DEFAULT_FACE);

    shown.view->AddText(u"谱");
    EXPECT_EQ(objects.back()->cx, 0.025);
    EXPECT_EQ(objects.back()->cy, 0.025);

    const std::size_t before = objects.size();
    shown.view->AddText(u" \t ");
    EXPECT_EQ(objects.size(), before);
    EXPECT_TRUE(shown.view->GetSelection().empty()) << "the selection is emptied all the same";
}

TEST(AddText, RowsBelowTheLastPageAddPages) {
    test::ShownView shown(400, 300);
    shown.view->verticalScrollBar()->setValue(0);
    std::u16string text(28 * 45, u'8');  // 45 rows of 0.035: 1.585 page widths, past one page
    shown.view->AddText(text);
    EXPECT_EQ(shown.document->pageCount, 2);
    shown.view->Undo();
    EXPECT_EQ(shown.document->pageCount, 1);
}

TEST(SetFace, OnlyPlainCharactersTakeTheFaceAndUndoRestoresIt) {
    test::ShownView shown(400, 300);
    CVantoView& view = *shown.view;
    view.AddText(u"12");
    // An accent is a CMuChar too, as the Glyph call below needs, so SetFace cannot go by the class
    // alone.
    view.InsertSymbol(10);  // an accent
    view.ExecuteCommand(cmd::EDIT_SELECT_ALL);
    const std::size_t records = view.History().size();
    view.SetFace(u"DejaVu Sans");
    EXPECT_EQ(view.History().size(), records + 1);
    const auto& objects = shown.document->objects;
    EXPECT_EQ(Glyph(objects[0]).faceName, u"DejaVu Sans");
    EXPECT_EQ(Glyph(objects[1]).faceName, u"DejaVu Sans");
    EXPECT_EQ(Glyph(objects[2]).faceName, DEFAULT_FACE);
    view.SetFace(u"DejaVu Sans");  // the same face again is one more step
    EXPECT_EQ(view.History().size(), records + 2);
    // The first undo lands on DejaVu Sans again, since the repeated face was a step of its own;
    // the second restores the default.
    view.Undo();
    view.Undo();
    EXPECT_EQ(Glyph(objects[0]).faceName, DEFAULT_FACE);

    // The two undone steps still count in size(). A newly recorded step would drop them and bring
    // the size to records + 1, so the unchanged size shows that nothing was recorded.
    view.SetSelection({objects[2]});  // symbols only: nothing recorded
    view.SetFace(u"DejaVu Sans");
    EXPECT_EQ(view.History().size(), records + 2);
}

TEST(EditSelection, RecordsOnlyAChangeAndOtherwisePutsTheObjectsBack) {
    test::ShownView shown(400, 300);
    CVantoView& view = *shown.view;
    CMuObj* obj = shown.Add<CMuLine>(0.1, 0.1, 0.05, 0.02);
    view.RebuildCanvas();
    view.SetSelection({obj});
    const std::size_t records = view.History().size();

    // A correction that is no change of its own is undone, not left unrecorded.
    EXPECT_FALSE(view.EditSelection([obj] {
        obj->cx = 0.5;
        return false;
    }));
    // The callback's return value decides. False puts the objects back, layout included, so the
    // width is again 0.05 * 1024 = 51.2, cut to 51; true keeps the change and records it.
    EXPECT_EQ(obj->cx, 0.05);
    EXPECT_EQ(obj->rect.right - obj->rect.left, 51);
    EXPECT_EQ(view.History().size(), records);
    EXPECT_FALSE(shown.document->IsModified());

    EXPECT_TRUE(view.EditSelection([obj] {
        obj->cx = 0.25;
        return true;
    }));
    EXPECT_EQ(view.History().size(), records + 1);
    EXPECT_EQ(obj->rect.right - obj->rect.left, 256);
    EXPECT_TRUE(shown.document->IsModified());
    view.Undo();
    EXPECT_EQ(obj->cx, 0.05);
    view.Redo();
    EXPECT_EQ(obj->cx, 0.25);
}

struct ClipboardViews {
    // Declared before the views, so it is destroyed after them and the address they were given
    // stays valid while they live.
    ScoreClipboard clipboard;
    test::ShownView first{400, 300};
    test::ShownView second{400, 300};
    ClipboardViews() {
        first.view->SetClipboard(&clipboard);
        second.view->SetClipboard(&clipboard);
    }
};

TEST(Clipboard, PasteIntoTheCopyingViewIsOffsetElsewhereNot) {
    ClipboardViews views;
    CVantoView& a = *views.first.view;
    a.InsertSymbol(21);
    a.ExecuteCommand(cmd::EDIT_COPY);
    CMuObj* original = views.first.document->objects[0];
    // The paste has to land at 0.01 + 0.01 = 0.02; a clipboard that followed the original would
    // give 0.71.
    original->x = 0.7;  // a change after the copy does not reach the clipboard
    a.ExecuteCommand(cmd::EDIT_PASTE);
    a.ExecuteCommand(cmd::EDIT_PASTE);
    const auto& objects = views.first.document->objects;
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[1]->x, 0.02);
    EXPECT_EQ(objects[2]->x, 0.02) << "repeated pastes lie on top of each other";
    EXPECT_EQ(a.GetSelection(), ObjectRefs{objects[2]});

    views.second.view->ExecuteCommand(cmd::EDIT_PASTE);  // another score
    EXPECT_EQ(views.second.document->objects[0]->x, 0.01);
    a.Undo();
    EXPECT_EQ(objects.size(), 2u);
    EXPECT_EQ(views.clipboard.objects.size(), 1u);
}

TEST(Clipboard, AViewOpenedAfterTheCopyingViewClosedIsNotTheCopyingView) {
    ScoreClipboard clipboard;
    auto document = std::make_shared<CVantoDoc>();
    FontCache fonts;
    {
        // The inner scope destroys `a` before `b` exists, and `b` may then get the same stack
        // address. The paste still has to lie at 0.01, without the offset, so an address alone
        // cannot identify the copying view.
        CVantoView a(document, fonts);
        a.SetClipboard(&clipboard);
        a.InsertSymbol(1);
        a.ExecuteCommand(cmd::EDIT_COPY);
    }
    CVantoView b(document, fonts);
    b.SetClipboard(&clipboard);
    b.ExecuteCommand(cmd::EDIT_PASTE);
    EXPECT_EQ(document->objects.back()->x, 0.01);
}

TEST(Clipboard, DeleteEverythingShrinksToOnePageAndUndoRestores) {
    ClipboardViews views;
    CVantoView& a = *views.first.view;
    std::u16string text(28 * 45, u'8');
    a.AddText(text);
    ASSERT_EQ(views.first.document->pageCount, 2);
    a.ExecuteCommand(cmd::EDIT_SELECT_ALL);
    a.ExecuteCommand(cmd::EDIT_DELETE);
    EXPECT_TRUE(views.first.document->objects.empty());
    EXPECT_EQ(views.first.document->pageCount, 1);
    // The whole deletion is one step, so a single undo restores all 1260 objects, the second page
    // and the selection.
    a.Undo();
    EXPECT_EQ(views.first.document->objects.size(), text.size());
    EXPECT_EQ(views.first.document->pageCount, 2);
    EXPECT_EQ(a.GetSelection().size(), text.size());
}

TEST(Clipboard, EnabledStatesFollowSelectionAndClipboard) {
    ClipboardViews views;
    CVantoView& a = *views.first.view;
    // UpdateCommand returns true for disabled commands as well, so its result and the enabled
    // state are checked apart.
    auto enabled = [&](int id) {
        CommandState state;
        EXPECT_TRUE(a.UpdateCommand(id, state));
        return state.enabled;
    };
    // The score is still empty, so this selects nothing; the command is enabled even so.
    a.ExecuteCommand(cmd::EDIT_SELECT_ALL);
    EXPECT_FALSE(enabled(cmd::EDIT_COPY));
    EXPECT_FALSE(enabled(cmd::EDIT_DELETE));
    EXPECT_FALSE(enabled(cmd::EDIT_PASTE));
    EXPECT_TRUE(enabled(cmd::EDIT_SELECT_ALL));
    a.InsertSymbol(2);
    EXPECT_TRUE(enabled(cmd::EDIT_COPY));
    a.ExecuteCommand(cmd::EDIT_PASTE);  // disabled: nothing happens
    EXPECT_EQ(views.first.document->objects.size(), 1u);
    a.ExecuteCommand(cmd::EDIT_COPY);
    EXPECT_TRUE(enabled(cmd::EDIT_PASTE));
}

}  // namespace
}  // namespace tonvela
