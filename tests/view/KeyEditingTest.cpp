// Keyboard editing on the real widget: nudges of one pixel per key message, the scroll
// steps of the navigation keys, and a character typed over the plain character selected.
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "document/ScoreFile.h"
#include "model/GlyphObjects.h"
#include "model/MuChar.h"

namespace tonvela {
namespace {

// Sends key events to a shown view holding two line objects and checks three results: object
// positions, undo records and scroll position. Whether anything is selected decides what an arrow
// key does: with a selection it moves the objects and adds a record, without one it scrolls.
// Objects are placed in page widths but compared in pixels. With 1024 pixels to the page width, an
// object at 100.0 / W has its left edge at pixel 100. Tests that add further objects must rebuild
// the canvas again, as the fixture does at its start.
constexpr int W = 1024;

class KeyEditing : public ::testing::Test {
protected:
    // Must stay the first member: the initialisers of view, a and b below all use it, and members
    // are initialised in declaration order.
    test::ShownView shown{600, 400, 3};
    CVantoView& view = *shown.view;
    CMuObj* a = shown.Add<CMuLine>(100.0 / W, 100.0 / W, 40.0 / W, 10.0 / W);
    CMuObj* b = shown.Add<CMuLine>(200.0 / W, 100.0 / W, 40.0 / W, 10.0 / W);

    // Both lines are already added by the member initialisers when this runs, so the rebuild
    // covers them and the tests can read their pixel rects at once.
    void SetUp() override {
        view.RebuildCanvas();
        view.RedrawCanvas();
    }
    // Delivers one key press synchronously, with no release and with empty text, so only the key
    // code and modifiers can matter. Unlike QTest::keyClick, it can mark the press as an
    // auto-repeat.
    void Key(int key, Qt::KeyboardModifiers keys = {}, bool autoRepeat = false) {
        QKeyEvent event(QEvent::KeyPress, key, keys, QString(), autoRepeat);
        QApplication::sendEvent(&view, &event);
    }
    Point Scroll() const { return view.GetScrollPosition(); }
    // Scroll bars clamp setValue to their range, so a start position has to lie inside it to be
    // reached exactly.
    void ScrollTo(Point s) {
        view.horizontalScrollBar()->setValue(s.x);
        view.verticalScrollBar()->setValue(s.y);
    }
};

TEST_F(KeyEditing, FiveRightPressesMakeFiveRecordsThatUndoOnePixelAtATime) {
    view.SetSelection({a, b});
    for (int i = 0; i < 5; ++i) QTest::keyClick(&view, Qt::Key_Right);
    ASSERT_EQ(view.History().size(), 5u);
    for (const auto& record : view.History()) {
        const auto* move = dynamic_cast<const CDoMove*>(record.get());
        ASSERT_NE(move, nullptr);
        // Exact comparison works because 1/1024 is a power of two and has no rounding error in a
        // double.
        EXPECT_EQ(move->dx, 1.0 / W);
        EXPECT_EQ(move->dy, 0.0);
    }
    EXPECT_EQ(a->rect.left, 105);
    EXPECT_EQ(b->rect.left, 205);
    // Undoes from pixel 105 back to 100, one record per step; b started 100 pixels to the right of
    // a and must keep that distance.
    for (int left = 104; left >= 100; --left) {
        view.Undo();
        EXPECT_EQ(a->rect.left, left);
        EXPECT_EQ(b->rect.left, left + 100);
    }
    EXPECT_EQ(Scroll(), (Point{0, 0})) << "a nudge never scrolls";
}

TEST_F(KeyEditing, EveryKeyMessageNudgesOnceWhateverShiftOrCtrl) {
    view.SetSelection({a});
    struct Case {
        int key;
        Qt::KeyboardModifiers keys;
        bool autoRepeat;
        Point pixels;
    };
    const Case cases[] = {
        {Qt::Key_Left, {}, false, {-1, 0}},
        {Qt::Key_Left, {}, true, {-1, 0}},
        {Qt::Key_Up, Qt::ShiftModifier, true, {0, -1}},
        {Qt::Key_Down, Qt::ControlModifier, false, {0, 1}},
        {Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier, true, {1, 0}},
    };
    for (const Case& c : cases) {
        // The cases build on each other without undoing, so the record count and the rect are read
        // afresh each time. In x, a goes 100, 99, 98 and ends at 99.
        const std::size_t records = view.History().size();
        const Rect before = a->rect;
        Key(c.key, c.keys, c.autoRepeat);
        EXPECT_EQ(view.History().size(), records + 1) << "key " << c.key;
        EXPECT_EQ(a->rect.left, before.left + c.pixels.x) << "key " << c.key;
        EXPECT_EQ(a->rect.top, before.top + c.pixels.y) << "key " << c.key;
    }
    const std::size_t records = view.History().size();
    Key(Qt::Key_Right, Qt::AltModifier);
    Key(Qt::Key_Escape);
    Key(Qt::Key_Tab);
    EXPECT_EQ(view.History().size(), records) << "Alt keys and other keys are not the view's";
    EXPECT_EQ(Scroll(), (Point{0, 0}));
}

TEST_F(KeyEditing, NavigationKeysScrollByTheirSteps) {
    // Three pages of 1465 rows in a 600 x 400 window: the largest position is (424, 3995).
    struct Case {
        Point from;
        int key;
        Point to;
    };
    // Nothing is selected here, so the arrows scroll by 10. The limits are 1024 - 600 = 424 and 3
    // * 1465 - 400 = 3995, and steps past them are cut: 420 + 10 gives 424, 3700 + 512 gives 3995,
    // and 300 - 512 gives 0.
    const Case cases[] = {
        {{0, 0}, Qt::Key_Left, {0, 0}},
        {{0, 0}, Qt::Key_Right, {10, 0}},
        {{420, 0}, Qt::Key_Right, {424, 0}},
        {{50, 50}, Qt::Key_Up, {50, 40}},
        {{50, 50}, Qt::Key_Down, {50, 60}},
        {{0, 100}, Qt::Key_PageDown, {0, 612}},   // half the page width, not a page height
        {{0, 3700}, Qt::Key_PageDown, {0, 3995}},
        {{0, 1000}, Qt::Key_PageUp, {0, 488}},
        {{0, 300}, Qt::Key_PageUp, {0, 0}},
        {{300, 900}, Qt::Key_Home, {0, 0}},
        {{300, 900}, Qt::Key_End, {0, 3995}},
    };
    for (const Case& c : cases) {
        ScrollTo(c.from);
        Key(c.key);
        EXPECT_EQ(Scroll(), c.to) << "key " << c.key << " from " << c.from.x << ", " << c.from.y;
    }
    view.SetSelection({a});
    ScrollTo({0, 100});
    Key(Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(Scroll(), (Point{0, 612})) << "Page Down scrolls also with a selection";
    EXPECT_TRUE(view.History().empty());
}

std::vector<std::uint8_t> ScoreFileBytes(const CVantoDoc& doc) {
    std::vector<std::uint8_t> bytes;
    // EXPECT rather than ASSERT, because ASSERT can only return from a void function; a failed
    // write marks the test as failed and still returns the bytes.
    EXPECT_EQ(WriteScore(doc, bytes), ScoreError::None);
    return bytes;
}

// A user who clicks a wrong digit and types the right one: with exactly one plain
// character selected, a printable character replaces its glyph as one undo step; every
// other case leaves the score and the history alone.
TEST_F(KeyEditing, ACharacterTypedOverTheOnePlainCharacterSelectedReplacesIt) {
    auto* digit = static_cast<CMuChar*>(shown.Add<CMuChar>(300.0 / W, 100.0 / W, 0.0125, 0.025));
    digit->glyph = u'3';
    auto* other = static_cast<CMuChar*>(shown.Add<CMuChar>(320.0 / W, 100.0 / W, 0.0125, 0.025));
    other->glyph = u'5';
    CMuNote* note = shown.Add<CMuNote>(340.0 / W, 100.0 / W, 0.025, 0.025);
    // These objects were added after SetUp, so its rebuild did not include them.
    view.RebuildCanvas();
    view.FitPageCount();  // as every edit leaves it
    struct Case {
        const char* what;
        ObjectRefs selection;
        QString text;
        Qt::KeyboardModifiers keys;
    };
    // Each row breaks just one condition of a replacement; the last offers 3 to a digit that
    // already is 3, which must not leave an empty undo step.
    const Case untouched[] = {
        {"nothing selected", {}, QStringLiteral("4"), {}},
        {"two characters", {digit, other}, QStringLiteral("4"), {}},
        {"a music glyph", {ObjectRefs{note}}, QStringLiteral("4"), {}},
        {"a line", {ObjectRefs{a}}, QStringLiteral("4"), {}},
        {"white space", {ObjectRefs{digit}}, QStringLiteral(" "), {}},
        {"a control character", {ObjectRefs{digit}}, QStringLiteral("\t"), {}},
        {"with Ctrl", {ObjectRefs{digit}}, QStringLiteral("4"), Qt::ControlModifier},
        {"the same character", {ObjectRefs{digit}}, QStringLiteral("3"), {}},
    };
    // Taken after the page count is fitted, so that adjustment cannot show up as a difference. It
    // serves the untouched cases and the final check after both undos.
    const std::vector<std::uint8_t> before = ScoreFileBytes(*shown.document);
    for (const Case& c : untouched) {
        view.SetSelection(c.selection);
        // With an unknown key code, the text alone carries the character.
        QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, c.keys, c.text);
        QApplication::sendEvent(&view, &event);
        EXPECT_EQ(ScoreFileBytes(*shown.document), before) << c.what;
        EXPECT_TRUE(view.History().empty()) << c.what;
    }

    // Typed through the keyboard, an input method's character among them.
    view.SetSelection({digit});
    QTest::keyClick(&view, Qt::Key_4);
    EXPECT_EQ(digit->glyph, u'4');
    QKeyEvent wide(QEvent::KeyPress, Qt::Key_unknown, {}, QStringLiteral("６"));
    QApplication::sendEvent(&view, &wide);
    EXPECT_EQ(digit->glyph, u'６');
    // The digit went from 3 to 4 to the full-width 6 in two separate records; the two undos below
    // depend on that count.
    ASSERT_EQ(view.History().size(), 2u);
    // The selection survives a replacement, which is why the second character reached the same
    // digit without selecting it again.
    EXPECT_EQ(view.GetSelection(), ObjectRefs{digit});
    EXPECT_TRUE(shown.document->IsModified());
    view.Undo();
    EXPECT_EQ(digit->glyph, u'4');
    view.Undo();
    EXPECT_EQ(ScoreFileBytes(*shown.document), before);
    EXPECT_EQ(other->glyph, u'5');
}

}  // namespace
}  // namespace tonvela
