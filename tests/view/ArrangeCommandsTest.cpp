// The arrange commands through the view: enabled states, one undo step per command that
// restores and re-applies every object bit for bit, and nothing recorded without a change.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "ViewFixture.h"
#include "model/CurveObjects.h"
#include "model/MuChar.h"
#include "resources/CommandIds.h"

namespace tonvela {
namespace {

constexpr int ALIGN_COMMANDS[] = {cmd::ALIGN_LEFT, cmd::ALIGN_RIGHT, cmd::ALIGN_TOP, cmd::ALIGN_BOTTOM,
                                  cmd::SAME_WIDTH, cmd::SAME_HEIGHT, cmd::SAME_SIZE};
constexpr int DISTRIBUTE_COMMANDS[] = {cmd::DISTRIBUTE_HORIZONTAL, cmd::DISTRIBUTE_VERTICAL};
constexpr int ALL_COMMANDS[] = {cmd::ALIGN_LEFT,       cmd::ALIGN_RIGHT,           cmd::ALIGN_TOP,
                                cmd::ALIGN_BOTTOM,     cmd::DISTRIBUTE_HORIZONTAL, cmd::DISTRIBUTE_VERTICAL,
                                cmd::SAME_WIDTH,       cmd::SAME_HEIGHT,           cmd::SAME_SIZE,
                                cmd::BRING_BACK};

// Every stored field of an object and its laid-out rectangle, bit for bit.
struct Bits {
    std::uint64_t x, y, cx, cy;
    std::int32_t kind;
    Rect rect;
    bool operator==(const Bits&) const = default;
};

std::vector<Bits> BitsOf(const CVantoDoc& doc) {
    std::vector<Bits> bits;
    for (const auto& obj : doc.objects)
        bits.push_back({std::bit_cast<std::uint64_t>(obj->x), std::bit_cast<std::uint64_t>(obj->y),
                        std::bit_cast<std::uint64_t>(obj->cx), std::bit_cast<std::uint64_t>(obj->cy), obj->kind,
                        obj->rect});
    return bits;
}

// A score with something for every command to do: a glyph, a horizontal line, a free box
// (the reference, selected last) and a box right of the page (selected first).
struct ArrangeScene {
    test::ShownView shown{400, 300};
    CVantoView& view = *shown.view;
    CMuObj* off = shown.Add<CMuLegato>(1.2, 0.5, 0.025, 0.025);
    CMuObj* glyph = shown.Add<CMuChar>(0.1, 0.1, 0.025, 0.05);
    CMuObj* line = shown.Add<CMuLine>(0.3, 0.25, 0.1, 0.00625);
    CMuObj* ref = shown.Add<CMuLegato>(0.2, 0.4, 0.05, 0.02);

    ArrangeScene() {
        view.RebuildCanvas();
        view.ExecuteCommand(cmd::EDIT_SELECT_ALL);
    }
    bool Enabled(int id) {
        CommandState state;
        EXPECT_TRUE(view.UpdateCommand(id, state));
        return state.enabled;
    }
};

TEST(ArrangeCommands, AreEnabledBySelectionSize) {
    ArrangeScene scene;
    const ObjectRefs all = scene.view.GetSelection();
    for (std::size_t n = 0; n <= all.size(); ++n) {
        scene.view.SetSelection(ObjectRefs(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n)));
        for (int id : ALIGN_COMMANDS) EXPECT_EQ(scene.Enabled(id), n > 1) << id << " with " << n;
        for (int id : DISTRIBUTE_COMMANDS) EXPECT_EQ(scene.Enabled(id), n > 2) << id << " with " << n;
        EXPECT_TRUE(scene.Enabled(cmd::BRING_BACK));
    }
    // A disabled command does not run, however it is invoked.
    scene.view.SetSelection({scene.glyph, scene.ref});
    const std::vector<Bits> before = BitsOf(*scene.shown.document);
    EXPECT_TRUE(scene.view.ExecuteCommand(cmd::DISTRIBUTE_HORIZONTAL));
    EXPECT_EQ(BitsOf(*scene.shown.document), before);
    EXPECT_EQ(scene.view.History().size(), 0u);
}

TEST(ArrangeCommands, EachRecordsOneEditThatUndoesAndRedoesBitForBit) {
    for (int id : ALL_COMMANDS) {
        SCOPED_TRACE(id);
        ArrangeScene scene;
        CVantoDoc& doc = *scene.shown.document;
        const ObjectRefs selected = scene.view.GetSelection();
        const std::vector<Bits> before = BitsOf(doc);

        ASSERT_TRUE(scene.view.ExecuteCommand(id));
        ASSERT_EQ(scene.view.History().size(), 1u);
        EXPECT_NE(dynamic_cast<const CDoEdit*>(scene.view.History()[0]), nullptr);
        EXPECT_TRUE(doc.IsModified());
        const std::vector<Bits> after = BitsOf(doc);
        EXPECT_NE(after, before);
        // Laid out at the view's page width.
        const int pageWidth = scene.view.PageWidth();
        for (const auto& obj : doc.objects) {
            auto copy = Clone(*obj);
            copy->Layout(pageWidth);
            EXPECT_EQ(obj->rect, copy->rect);
        }
        const ObjectRefs expectedSelection = id == cmd::BRING_BACK ? ObjectRefs{scene.off} : selected;
        EXPECT_EQ(scene.view.GetSelection(), expectedSelection) << "the step's objects, in their old order";

        scene.view.Undo();
        EXPECT_EQ(BitsOf(doc), before);
        EXPECT_EQ(scene.view.GetSelection(), expectedSelection);
        scene.view.Redo();
        EXPECT_EQ(BitsOf(doc), after);
    }
}

// The commands that find nothing to change record nothing and leave every object as it
// was; undo then undoes the change before.
TEST(ArrangeCommands, NothingChangedRecordsNothing) {
    struct Case {
        const char* name;
        int id;
        std::vector<std::array<double, 4>> boxes;  // glyphs, selected in this order
    };
    const Case cases[] = {
        {"already aligned left", cmd::ALIGN_LEFT, {{0.2, 0.1, 0.025, 0.025}, {0.2, 0.3, 0.05, 0.05}}},
        {"already aligned right, up to rounding", cmd::ALIGN_RIGHT,
         {{0.9125 - 0.2, 0.1, 0.2, 0.4}, {0.9, 0.3, 0.0125, 0.0125}}},
        {"already evenly spaced", cmd::DISTRIBUTE_VERTICAL,
         {{0.1, 0.75, 0.02, 0.02}, {0.1, 0.25, 0.02, 0.02}, {0.1, 0.5, 0.02, 0.02}}},
        {"only raised to the minimum", cmd::SAME_SIZE, {{0.1, 0.1, 0.005, 0.005}, {0.2, 0.1, 0.005, 0.005}}},
        {"nothing off the page", cmd::BRING_BACK, {{-0.01, 0.1, 0.025, 0.025}, {0.975, -0.02, 0.025, 0.025}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ShownView shown(400, 300);
        CVantoView& view = *shown.view;
        view.InsertSymbol(21);
        ObjectRefs selection;
        for (const auto& [x, y, cx, cy] : c.boxes) selection.push_back(shown.Add<CMuChar>(x, y, cx, cy));
        view.RebuildCanvas();
        view.SetSelection(selection);
        shown.document->SetModifiedFlag(false);
        const std::vector<Bits> before = BitsOf(*shown.document);

        ASSERT_TRUE(view.ExecuteCommand(c.id));
        EXPECT_EQ(view.History().size(), 1u);
        EXPECT_EQ(BitsOf(*shown.document), before);
        EXPECT_FALSE(shown.document->IsModified());
        if (c.id == cmd::BRING_BACK) {
            EXPECT_TRUE(view.GetSelection().empty()) << "only the selection is emptied";
        }
        view.Undo();
        EXPECT_EQ(shown.document->objects.size(), c.boxes.size()) << "the insertion is undone";
    }
}

TEST(ArrangeCommands, DistributingLeavesTheSelectionSortedOnlyWhenNothingMoved) {
    ArrangeScene scene;
    // x: 0.5, 0.125, 0.375, 0.25, evenly spaced once sorted; y: 0.5, 0.1, 0.25, 0.4.
    scene.off->x = 0.5;
    scene.glyph->x = 0.125;
    scene.line->x = 0.375;
    scene.ref->x = 0.25;
    scene.view.SetSelection({scene.off, scene.glyph, scene.line, scene.ref});
    scene.view.ExecuteCommand(cmd::DISTRIBUTE_HORIZONTAL);
    EXPECT_EQ(scene.view.History().size(), 0u);
    EXPECT_EQ(scene.view.GetSelection(), (ObjectRefs{scene.glyph, scene.ref, scene.line, scene.off}));

    scene.view.SetSelection({scene.off, scene.glyph, scene.line, scene.ref});
    scene.view.ExecuteCommand(cmd::DISTRIBUTE_VERTICAL);
    EXPECT_EQ(scene.view.History().size(), 1u);
    EXPECT_EQ(scene.view.GetSelection(), (ObjectRefs{scene.off, scene.glyph, scene.line, scene.ref}));
    EXPECT_EQ(scene.line->y, 0.1 + 0.4 / 3);
    EXPECT_EQ(scene.ref->y, 0.1 + (0.4 / 3 + 0.4 / 3));
}

TEST(ArrangeCommands, BringingBackSelectsWhatMoved) {
    ArrangeScene scene;
    CMuObj* above = scene.shown.Add<CMuChar>(-0.5, -0.3, 0.025, 0.025);
    scene.view.RebuildCanvas();
    scene.view.SetSelection({scene.glyph});
    scene.view.ExecuteCommand(cmd::BRING_BACK);
    EXPECT_EQ(scene.view.GetSelection(), (ObjectRefs{scene.off, above}));
    EXPECT_EQ(scene.off->x, 0.965);
    EXPECT_EQ(above->x, 0.01);
    EXPECT_EQ(above->y, 0.01);
    EXPECT_EQ(above->rect.left, 10);
    EXPECT_EQ(scene.glyph->x, 0.1);
}

// An arrange in one window whose objects another window then deletes cannot be undone until
// that deletion is undone; then it undoes and redoes as before.
TEST(ArrangeCommands, StepsOfOneWindowWaitForTheObjectsAnotherWindowTookAway) {
    ArrangeScene scene;
    CVantoView other(scene.shown.document, scene.shown.fonts);
    other.resize(200, 150);
    const std::vector<Bits> before = BitsOf(*scene.shown.document);
    scene.view.ExecuteCommand(cmd::ALIGN_TOP);
    const std::vector<Bits> after = BitsOf(*scene.shown.document);

    other.SetSelection({scene.line});
    other.ExecuteCommand(cmd::EDIT_DELETE);
    EXPECT_FALSE(scene.view.History().CanUndo());
    scene.view.Undo();
    EXPECT_EQ(scene.shown.document->objects.size(), 3u);
    other.Undo();
    ASSERT_TRUE(scene.view.History().CanUndo());
    scene.view.Undo();
    // The line came back at the end of the drawing order; every object is as it was.
    std::vector<Bits> expected = before;
    std::rotate(expected.begin() + 2, expected.begin() + 3, expected.end());
    EXPECT_EQ(BitsOf(*scene.shown.document), expected);
    scene.view.Redo();
    expected = after;
    std::rotate(expected.begin() + 2, expected.begin() + 3, expected.end());
    EXPECT_EQ(BitsOf(*scene.shown.document), expected);
}

}  // namespace
}  // namespace tonvela
