// Undo records and the page fit, driven through a fake view.
#include <gtest/gtest.h>

#include "FakeView.h"
#include "document/PageFit.h"
#include "document/UndoRecords.h"
#include "model/LineObjects.h"

namespace tonvela {
namespace {

using test::FakeView;

std::unique_ptr<CMuObj> BarWithBottom(int bottom) {
    auto bar = std::make_unique<CMuBar>();
    bar->rect = {0, bottom - 10, 1, bottom};
    return bar;
}

TEST(FitPageCount, FollowsTheLowestBottomEdge) {
    struct Case {
        std::int32_t pagesBefore;
        std::vector<int> bottoms;
        std::int32_t pagesAfter;
    };
    const Case cases[] = {
        {1, {1465}, 1},              // exactly on the last page's bottom edge
        {1, {1466}, 2},              // one row below it
        {3, {1465}, 2},              // the last page goes while its top lies below 1465
        {3, {1466}, 2},
        {1, {100, 5000, 300}, 4},    // the lowest object decides, wherever it stands
        {5, {}, 1},                  // no objects: one page
        {0, {}, 1},                  // a stored count below one
        {2147483647, {10}, 1},       // a huge stored count shrinks at once
        {1, {PIXEL_LIMIT * 2}, 366465},
    };
    for (const Case& c : cases) {
        CVantoDoc document;
        document.pageCount = c.pagesBefore;
        for (int b : c.bottoms) document.Adopt(BarWithBottom(b));
        const bool changed = FitPageCount(document, 1465);
        EXPECT_EQ(document.pageCount, c.pagesAfter) << c.pagesBefore << " pages";
        EXPECT_EQ(changed, c.pagesBefore != c.pagesAfter);
    }
}

TEST(UndoRecords, AddAndDeleteMoveOwnershipBetweenDocumentAndRecord) {
    CVantoDoc document;
    FakeView view(document);
    auto add = std::make_unique<CDoAdd>();
    add->SetView(&view);
    auto bar = std::make_unique<CMuBar>();
    bar->y = 2.0;  // on the second page
    CMuObj* obj = bar.get();
    add->Hold(std::move(bar));
    ASSERT_TRUE(add->CanRedo());
    EXPECT_FALSE(add->CanUndo());

    add->Redo();
    EXPECT_EQ(document.objects.Refs(), ObjectRefs{obj});
    EXPECT_EQ(view.selection, ObjectRefs{obj});
    EXPECT_EQ(obj->rect.top, 2048) << "laid out at the view's page width";
    EXPECT_EQ(document.pageCount, 2);
    EXPECT_TRUE(document.IsModified());
    EXPECT_NE(obj->serial, 0u);

    add->Undo();
    EXPECT_TRUE(document.objects.empty());
    EXPECT_TRUE(view.selection.empty());
    EXPECT_EQ(document.pageCount, 1);
    EXPECT_EQ(add->undone, 1);
    add->Redo();

    auto del = std::make_unique<CDoDel>(ObjectRefs{obj});
    del->SetView(&view);
    del->Redo();
    EXPECT_TRUE(document.objects.empty());
    EXPECT_FALSE(add->CanUndo()) << "the object the addition made is held by the deletion";
    del->Undo();
    EXPECT_EQ(view.selection, ObjectRefs{obj});
    EXPECT_TRUE(add->CanUndo());
    // Destroying the records frees only what each holds: nothing here (LeakSanitizer and
    // AddressSanitizer check the rest).
}

TEST(UndoRecords, MoveAndEditRestoreTheirTargets) {
    CVantoDoc document;
    FakeView view(document);
    CMuObj* a = document.Adopt(std::make_unique<CMuBar>());
    CMuObj* b = document.Adopt(std::make_unique<CMuLine>());

    CDoMove move(ObjectRefs{a, b}, 0.25, 0.5);
    move.SetView(&view);
    move.Redo();
    EXPECT_EQ(a->x, 0.26);
    EXPECT_EQ(b->y, 0.51);
    EXPECT_EQ(view.selection, (ObjectRefs{a, b}));
    move.Undo();
    EXPECT_NEAR(a->x, 0.01, 1e-15) << "back up to rounding";

    CDoEdit edit(ObjectRefs{a});
    edit.SetView(&view);
    a->cy = 0.5;
    a->Layout(1024);
    edit.Finish();
    edit.Redo();
    EXPECT_EQ(a->rect.Height(), 512);
    edit.Undo();
    EXPECT_EQ(a->cy, 0.03);
    EXPECT_EQ(a->rect.Height(), 30);
    EXPECT_EQ(view.selection, ObjectRefs{a});
}

TEST(UndoRecords, RecordsRefuseObjectsThatLeftTheDocument) {
    CVantoDoc document;
    FakeView view(document);
    CMuObj* a = document.Adopt(std::make_unique<CMuBar>());
    CDoMove move(ObjectRefs{a}, 0.1, 0.1);
    move.SetView(&view);
    move.Redo();

    // Another window deletes the object and its record is dropped: the object is freed.
    {
        CDoDel del(ObjectRefs{a});
        del.SetView(&view);
        del.Redo();
    }
    EXPECT_FALSE(move.CanUndo());
    EXPECT_FALSE(move.CanRedo());

    // A new object may come to live at the freed address: the stamp tells them apart.
    CMuObj* b = document.Adopt(std::make_unique<CMuBar>());
    EXPECT_NE(b->serial, 0u);
    EXPECT_FALSE(move.CanUndo());
}

// A replacement is one step: applied, the old objects leave and the new ones come in at
// the end, selected; undone, the old objects are back exactly where they stood in the
// drawing order (not at its end, as an undone deletion puts them) and the selection is the
// one before, exactly; and it refuses to run once another window took an object it needs.
TEST(UndoRecords, AReplacementBringsBackTheOldObjectsInTheirPlacesAndTheSelection) {
    CVantoDoc document;
    FakeView view(document);
    std::vector<CMuObj*> objects;
    for (int i = 0; i < 6; ++i) {
        auto bar = std::make_unique<CMuBar>();
        bar->x = 0.1 * i;
        objects.push_back(document.Adopt(std::move(bar)));
    }
    const ObjectRefs original = document.objects.Refs();
    // Old objects scattered through the order; the selection also holds one that stays.
    const ObjectRefs old = {objects[4], objects[1], objects[2]};
    const ObjectRefs selectionBefore = {objects[2], objects[5], objects[1], objects[4]};
    view.selection = selectionBefore;
    std::vector<std::unique_ptr<CMuObj>> added;
    added.push_back(std::make_unique<CMuLine>());
    added.push_back(std::make_unique<CMuLine>());
    const ObjectRefs newObjects = {added[0].get(), added[1].get()};

    CDoReplace replace(old, std::move(added), selectionBefore);
    replace.SetView(&view);
    EXPECT_FALSE(replace.CanUndo());
    ASSERT_TRUE(replace.CanRedo());
    for (int round = 0; round < 2; ++round) {
        replace.Redo();
        EXPECT_EQ(document.objects.Refs(), (ObjectRefs{objects[0], objects[3], objects[5], newObjects[0], newObjects[1]}));
        EXPECT_EQ(view.selection, newObjects);
        EXPECT_EQ(replace.Owned().size(), 3u);
        EXPECT_TRUE(document.IsModified());
        ASSERT_TRUE(replace.CanUndo());
        EXPECT_FALSE(replace.CanRedo());

        replace.Undo();
        EXPECT_EQ(document.objects.Refs(), original) << round;
        EXPECT_EQ(view.selection, selectionBefore) << round;
        EXPECT_EQ(replace.Owned(), newObjects);
        ASSERT_TRUE(replace.CanRedo());
    }

    // Another window deletes an old object: neither way is open any more, and the
    // object the deletion holds is not touched.
    CDoDel del(ObjectRefs{objects[1]});
    del.SetView(&view);
    del.Redo();
    EXPECT_FALSE(replace.CanRedo());
    EXPECT_FALSE(replace.CanUndo());
}

TEST(UndoRecords, AReplacementUndoneLeavesOutOfTheSelectionWhatAnotherWindowTookAway) {
    CVantoDoc document;
    FakeView view(document);
    CMuObj* a = document.Adopt(std::make_unique<CMuBar>());
    CMuObj* b = document.Adopt(std::make_unique<CMuBar>());
    std::vector<std::unique_ptr<CMuObj>> added;
    added.push_back(std::make_unique<CMuLine>());
    CDoReplace replace(ObjectRefs{a}, std::move(added), ObjectRefs{a, b});
    replace.SetView(&view);
    replace.Redo();
    CDoDel del(ObjectRefs{b});
    del.SetView(&view);
    del.Redo();
    ASSERT_TRUE(replace.CanUndo());
    replace.Undo();
    EXPECT_EQ(document.objects.Refs(), ObjectRefs{a});
    EXPECT_EQ(view.selection, ObjectRefs{a});
}

}  // namespace
}  // namespace tonvela
