// The arrange arithmetic on plain lists of score objects: every value compared exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include "model/CurveObjects.h"
#include "model/LineObjects.h"
#include "model/MuChar.h"
#include "view/Arrange.h"
#include "view/PageGeometry.h"

namespace tonvela {
namespace {

// Equals nothing, itself included, so an expected value must not hold it: a case either sees it
// replaced by a number or skips the comparison, as BringBack does for boxes that stay.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The classes the commands tell apart: free boxes, glyphs that keep their aspect, and lines
// that size along one axis only.
enum class Cls { Free, Glyph, Line, Bar };

// The equality is exact, with no tolerance: a result one bit off fails, though -0.0 still equals
// 0.0. Expected values therefore have to round just as the code under test does.
struct Box {
    double x, y, cx, cy;
    bool operator==(const Box&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Box.
// Seventeen digits tell any two doubles apart; with the stream's default of six, a last-bit
// difference would print as two equal boxes.
void PrintTo(const Box& b, std::ostream* os) {
    os->precision(17);
    *os << "{" << b.x << ", " << b.y << ", " << b.cx << ", " << b.cy << "}";
}

struct Item {
    Cls cls;
    Box box;
};

// Owns the objects of one case; `refs` is the list the function under test gets.
struct Objects {
    // Stays in creation order while the functions under test may reorder `refs`, so results can be
    // matched to the cases by index. Each object keeps its address when the vector grows, since
    // only the owning pointers move.
    std::vector<std::unique_ptr<CMuObj>> owned;
    ObjectRefs refs;

    explicit Objects(const std::vector<Item>& items) {
        for (const Item& item : items) {
            std::unique_ptr<CMuObj> obj;
            // Every Cls needs a case here: obj stays null without one, and the lines below write
            // through it.
            switch (item.cls) {
                case Cls::Free: obj = std::make_unique<CMuLegato>(); break;
                case Cls::Glyph: obj = std::make_unique<CMuChar>(); break;
                case Cls::Line: obj = std::make_unique<CMuLine>(); break;
                case Cls::Bar: obj = std::make_unique<CMuBar>(); break;
            }
            obj->x = item.box.x;
            obj->y = item.box.y;
            obj->cx = item.box.cx;
            obj->cy = item.box.cy;
            refs.push_back(obj.get());
            owned.push_back(std::move(obj));
        }
    }
    // The boxes in the order the objects were made.
    std::vector<Box> Boxes() const {
        std::vector<Box> boxes;
        for (const auto& obj : owned) boxes.push_back({obj->x, obj->y, obj->cx, obj->cy});
        return boxes;
    }
    // Positions in `refs` of the objects, by the order they were made.
    std::vector<int> Order() const {
        // With objects A, B, C made in that order and `refs` now A, C, B, the result is {0, 2, 1}:
        // element k tells which object stands at place k.
        std::vector<int> order;
        for (const CMuObj* ref : refs)
            for (std::size_t i = 0; i < owned.size(); ++i)
                if (owned[i].get() == ref) order.push_back(static_cast<int>(i));
        return order;
    }
};

std::vector<Item> Frees(const std::vector<Box>& boxes) {
    std::vector<Item> items;
    for (const Box& box : boxes) items.push_back({Cls::Free, box});
    return items;
}

struct AlignCase {
    const char* name;
    AlignSide side;
    std::vector<Box> boxes;  // in selection order; the last is the reference
    std::vector<Box> expected;
    bool changed;
};

TEST(Align, LinesUpWithTheLastSelectedObject) {
    // Derived values are written as sums so that they round as the code must: aligning the tall
    // box at the bottom gives 0.4 + 0.02 - 0.3, about 0.12, and a plain 0.12 could differ in the
    // last bit.
    const AlignCase cases[] = {
        {"left, A B C: to C", AlignSide::Left,
         {{0.1, 0.1, 0.02, 0.02}, {0.2, 0.3, 0.05, 0.01}, {0.3, 0.2, 0.03, 0.04}},
         {{0.3, 0.1, 0.02, 0.02}, {0.3, 0.3, 0.05, 0.01}, {0.3, 0.2, 0.03, 0.04}}, true},
        {"left, C B A: to A", AlignSide::Left,
         {{0.3, 0.2, 0.03, 0.04}, {0.2, 0.3, 0.05, 0.01}, {0.1, 0.1, 0.02, 0.02}},
         {{0.1, 0.2, 0.03, 0.04}, {0.1, 0.3, 0.05, 0.01}, {0.1, 0.1, 0.02, 0.02}}, true},
        {"bottom of a tall and a short object", AlignSide::Bottom,
         {{0.1, 0.2, 0.05, 0.3}, {0.3, 0.4, 0.05, 0.02}},
         {{0.1, 0.4 + 0.02 - 0.3, 0.05, 0.3}, {0.3, 0.4, 0.05, 0.02}}, true},
        {"right", AlignSide::Right,
         {{0.1, 0.1, 0.25, 0.02}, {0.5, 0.2, 0.25, 0.02}},
         {{0.5, 0.1, 0.25, 0.02}, {0.5, 0.2, 0.25, 0.02}}, true},
        {"top", AlignSide::Top,
         {{0.1, 1.7, 0.02, 0.02}, {0.5, 1.5, 0.02, 0.5}},
         {{0.1, 1.5, 0.02, 0.02}, {0.5, 1.5, 0.02, 0.5}}, true},
        {"already aligned left", AlignSide::Left,
         {{0.2, 0.1, 0.02, 0.02}, {0.2, 0.3, 0.07, 0.01}},
         {{0.2, 0.1, 0.02, 0.02}, {0.2, 0.3, 0.07, 0.01}}, false},
        // 0.7124999999999999 + 0.2 is not 0.9 + 0.0125, yet it is where aligning right puts
        // the object: aligning again changes nothing.
        {"already aligned right, up to rounding", AlignSide::Right,
         {{0.9125 - 0.2, 0.1, 0.2, 0.02}, {0.9, 0.3, 0.0125, 0.01}},
         {{0.9125 - 0.2, 0.1, 0.2, 0.02}, {0.9, 0.3, 0.0125, 0.01}}, false},
        {"one object", AlignSide::Bottom, {{0.2, 0.1, 0.02, 0.02}}, {{0.2, 0.1, 0.02, 0.02}}, false},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.name);
        Objects objects(Frees(c.boxes));
        EXPECT_EQ(Align(objects.refs, c.side), c.changed);
        EXPECT_EQ(objects.Boxes(), c.expected);
    }
    // An empty list has no last object to serve as reference, so the answer has to be false
    // without looking for one.
    EXPECT_FALSE(Align({}, AlignSide::Left));
}

// Two orders meet here: `sorted` describes the list after the call, `expected` the objects as
// first given. For 0.1, 0.5, 0.2 the list becomes {0, 2, 1}, while the step (0.5 - 0.1) / 2 moves
// object 2 to 0.3 and leaves objects 0 and 1.
struct DistributeCase {
    const char* name;
    Axis axis;
    std::vector<double> positions;  // x or y, in selection order; the other fields fixed
    std::vector<int> sorted;        // the list afterwards, by the objects' first positions
    std::vector<double> expected;   // the positions afterwards, in the first order
    // Reordering the list does not count, only a moved object does.
    bool changed;
};

TEST(Distribute, SpacesEdgesEvenlyInSortedOrder) {
    // The walk runs from the smallest to the largest position, not from the first to the last in
    // the list. NaN keeps 0.4, NaN, 0.2, 0.3 unsorted, so the bounds are 0.2 and 0.4, the step is
    // 0.2 / 3 and the first object goes to 0.2.
    const DistributeCase cases[] = {
        {"0.1 0.5 0.2: the middle one to 0.3, up to rounding", Axis::Horizontal,
         {0.1, 0.5, 0.2}, {0, 2, 1}, {0.1, 0.5, 0.1 + 0.2}, true},
        {"on the second page, it stays there", Axis::Vertical,
         {1.9, 1.5, 1.6}, {1, 2, 0}, {1.9, 1.5, 1.7}, true},
        {"already even: only sorted", Axis::Horizontal,
         {0.25, 0.75, 0.5}, {0, 2, 1}, {0.25, 0.75, 0.5}, false},
        {"equal positions keep their order", Axis::Horizontal,
         {0.5, 0.1, 0.5, 0.1}, {1, 3, 0, 2}, {0.3666666666666667, 0.1, 0.5, 0.23333333333333334}, true},
        // The step is summed: the ninth of eleven lands on 0.1 * 8 summed, 0.7999999999999999,
        // and the last on 0.9999999999999999, not on 1.
        {"the step is summed, not multiplied", Axis::Horizontal,
         {0, 1, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9},
         {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1},
         {0, 0.9999999999999999, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6, 0.7, 0.7999999999999999,
          0.8999999999999999},
         true},
        {"a position that is no number takes the place it is walked to", Axis::Horizontal,
         {0.4, NaN, 0.2, 0.3}, {0, 1, 2, 3}, {0.2, 0.26666666666666666, 0.33333333333333337, 0.4}, true},
        {"two objects: nothing to space", Axis::Horizontal, {0.5, 0.1}, {1, 0}, {0.5, 0.1}, false},
    };
    for (const DistributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Box> boxes;
        for (double p : c.positions)
            boxes.push_back(c.axis == Axis::Horizontal ? Box{p, 0.2, 0.05, 0.01} : Box{0.2, p, 0.05, 0.01});
        Objects objects(Frees(boxes));
        EXPECT_EQ(Distribute(objects.refs, c.axis), c.changed);
        EXPECT_EQ(objects.Order(), c.sorted);
        const std::vector<Box> after = objects.Boxes();
        for (std::size_t i = 0; i < after.size(); ++i) {
            const Box& b = after[i];
            const double p = c.axis == Axis::Horizontal ? b.x : b.y;
            EXPECT_EQ(p, c.expected[i]) << "object " << i;
            EXPECT_EQ(c.axis == Axis::Horizontal ? b.y : b.x, 0.2) << "the other axis stays";
        }
    }
}

// Sorted, 1.5, 1.6, 2.3 have a step of 0.4 and become 1.5, 1.9, 2.3. y counts on across pages, so
// a walk that began at 0 instead of the topmost position would bring objects back onto the first
// page.
TEST(Distribute, VerticalOnTheSecondPageKeepsLoAtTheTopmost) {
    Objects objects(Frees({{0.1, 1.6, 0.02, 0.02}, {0.1, 1.5, 0.02, 0.02}, {0.1, 2.3, 0.02, 0.02}}));
    EXPECT_TRUE(Distribute(objects.refs, Axis::Vertical));
    for (const Box& b : objects.Boxes()) EXPECT_GT(b.y, PAGE_ASPECT);
}

// What the sort must give: adjacent swaps while the later position is smaller.
void BubbleSort(ObjectRefs& list) {
    const std::size_t n = list.size();
    // Each pass carries the smallest remaining position from the back down to i, and the strict
    // comparison keeps equal ones in their order. The post-decrement makes j run from n - 2 down
    // to i, so j + 1 stays in range; with n = 0 the outer loop ends before n - 1 could wrap
    // around.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = n - 1; j-- > i;)
            if (list[j + 1]->x < list[j]->x) std::swap(list[j], list[j + 1]);
}

// NaN is never smaller than anything, so this is no strict weak order: std::sort would have
// undefined behaviour with it, and the result depends on which neighbours are compared. The test
// pins the outcome of the bubble sort. A fixed seed and plain remainders, without a distribution,
// give the same lists on every run.
TEST(SortByPosition, GivesWhatTheBubbleSortGivesAlsoForPositionsThatAreNoNumber) {
    std::mt19937 random(7);
    // The repeated 0.2 and the pair -0.0, 0.0 compare equal, so they show whether ties keep their
    // order.
    const double values[] = {0.1, 0.2, 0.2, 0.5, -0.0, 0.0, NaN, std::numeric_limits<double>::infinity(), -3};
    for (int round = 0; round < 300; ++round) {
        std::vector<Box> boxes;
        const std::size_t n = random() % 12;
        for (std::size_t i = 0; i < n; ++i) boxes.push_back({values[random() % std::size(values)], 0, 0.01, 0.01});
        Objects objects(Frees(boxes));
        ObjectRefs expected = objects.refs;
        BubbleSort(expected);
        SortByPosition(objects.refs, Axis::Horizontal);
        // Compares pointers, not positions: swapped ties are noticed, and NaN cannot spoil the
        // equality.
        ASSERT_EQ(objects.refs, expected) << "round " << round;
    }
}

struct SizeCase {
    const char* name;
    SizeMode mode;
    std::vector<Item> items;  // the last is the reference
    std::vector<Box> expected;
    // False when raising to the minimum is all that happened, so `expected` can differ from
    // `items` in a case without change: the bar line goes from 0.00625 to 0.01 wide.
    bool changed;
};

TEST(MakeSameSize, FollowsTheClassAndTheReferenceShape) {
    // For both sizes a glyph follows the longer side of the reference. The wide 0.08 by 0.02 one
    // turns 0.025 by 0.05 into 0.08 by 0.16, a factor of 3.2; the tall 0.02 by 0.08 one gives 0.04
    // by 0.08, a factor of 1.6. A zero side yields no factor, so that side is only raised to the
    // minimum.
    const SizeCase cases[] = {
        {"same width on a glyph scales its height", SizeMode::Width,
         {{Cls::Glyph, {0.1, 0.1, 0.025, 0.05}}, {Cls::Free, {0.2, 0.1, 0.05, 0.02}}},
         {{0.1, 0.1, 0.05, 0.1}, {0.2, 0.1, 0.05, 0.02}}, true},
        {"same height on a glyph scales its width", SizeMode::Height,
         {{Cls::Glyph, {0.1, 0.1, 0.025, 0.05}}, {Cls::Free, {0.2, 0.1, 0.05, 0.02}}},
         {{0.1, 0.1, 0.01, 0.02}, {0.2, 0.1, 0.05, 0.02}}, true},
        {"same height on a horizontal line leaves it", SizeMode::Height,
         {{Cls::Line, {0.1, 0.1, 0.1, 0.00625}}, {Cls::Free, {0.2, 0.1, 0.05, 0.03}}},
         {{0.1, 0.1, 0.1, 0.00625}, {0.2, 0.1, 0.05, 0.03}}, false},
        // A bar line is narrower than its minimum width: raised, but that is no change.
        {"same width on a bar line only raises it", SizeMode::Width,
         {{Cls::Bar, {0.1, 0.1, 0.00625, 0.03}}, {Cls::Free, {0.2, 0.1, 0.05, 0.03}}},
         {{0.1, 0.1, 0.01, 0.03}, {0.2, 0.1, 0.05, 0.03}}, false},
        {"same size, wide reference: glyphs match the width only", SizeMode::Both,
         {{Cls::Glyph, {0.1, 0.1, 0.025, 0.05}},
          {Cls::Free, {0.2, 0.1, 0.03, 0.03}},
          {Cls::Line, {0.3, 0.1, 0.1, 0.00625}},
          {Cls::Free, {0.4, 0.1, 0.08, 0.02}}},
         {{0.1, 0.1, 0.08, 0.16}, {0.2, 0.1, 0.08, 0.02}, {0.3, 0.1, 0.08, 0.00625}, {0.4, 0.1, 0.08, 0.02}},
         true},
        {"same size, tall reference: glyphs match the height only", SizeMode::Both,
         {{Cls::Glyph, {0.1, 0.1, 0.025, 0.05}}, {Cls::Free, {0.2, 0.1, 0.03, 0.03}},
          {Cls::Free, {0.4, 0.1, 0.02, 0.08}}},
         {{0.1, 0.1, 0.04, 0.08}, {0.2, 0.1, 0.02, 0.08}, {0.4, 0.1, 0.02, 0.08}}, true},
        {"same size, square reference: glyphs match the height", SizeMode::Both,
         {{Cls::Glyph, {0.1, 0.1, 0.025, 0.05}}, {Cls::Glyph, {0.4, 0.1, 0.04, 0.04}}},
         {{0.1, 0.1, 0.02, 0.04}, {0.4, 0.1, 0.04, 0.04}}, true},
        {"below the minimum: raised keeping the aspect", SizeMode::Width,
         {{Cls::Glyph, {0.1, 0.1, 0.02, 0.04}}, {Cls::Free, {0.2, 0.1, 0.004, 0.002}}},
         {{0.1, 0.1, 0.01, 0.02}, {0.2, 0.1, 0.01, 0.01}}, true},
        {"below both minimums: the height raised last wins", SizeMode::Height,
         {{Cls::Glyph, {0.1, 0.1, 0.04, 0.02}}, {Cls::Free, {0.2, 0.1, 0.002, 0.004}}},
         {{0.1, 0.1, 0.02, 0.01}, {0.2, 0.1, 0.01, 0.01}}, true},
        {"raising alone is no change", SizeMode::Both,
         {{Cls::Glyph, {0.1, 0.1, 0.005, 0.005}}, {Cls::Glyph, {0.2, 0.1, 0.005, 0.005}}},
         {{0.1, 0.1, 0.01, 0.01}, {0.2, 0.1, 0.01, 0.01}}, false},
        {"matched, then raised back to where it was: no change", SizeMode::Width,
         {{Cls::Free, {0.1, 0.1, 0.01, 0.03}}, {Cls::Free, {0.2, 0.1, 0.005, 0.03}}},
         {{0.1, 0.1, 0.01, 0.03}, {0.2, 0.1, 0.01, 0.03}}, false},
        {"a flat glyph has no aspect to keep", SizeMode::Width,
         {{Cls::Glyph, {0.1, 0.1, 0.02, 0}}, {Cls::Free, {0.2, 0.1, 0.05, 0.05}}},
         {{0.1, 0.1, 0.05, 0.01}, {0.2, 0.1, 0.05, 0.05}}, true},
        {"a glyph of no width has no aspect to keep", SizeMode::Height,
         {{Cls::Glyph, {0.1, 0.1, 0, 0.02}}, {Cls::Free, {0.2, 0.1, 0.05, 0.05}}},
         {{0.1, 0.1, 0.01, 0.05}, {0.2, 0.1, 0.05, 0.05}}, true},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Objects objects(c.items);
        EXPECT_EQ(MakeSameSize(objects.refs, c.mode), c.changed);
        EXPECT_EQ(objects.Boxes(), c.expected);
    }
}

struct BringBackCase {
    const char* name;
    Box box;
    bool out;
    // Read only when `out` is true; the NaN case leaves it empty.
    Box expected;
};

TEST(BringBack, PutsObjectsOffThePageJustInsideIt) {
    // Touching an edge from outside counts as off the page: x = 1, or x + cx = -0.025 + 0.025 = 0.
    // The object lands 0.01 inside, so on the right x becomes 1 - 0.01 - cx: 0.965 for a width of
    // 0.025, 0.94 for 0.05. There is no bound below, as the case at y = 40 shows.
    const BringBackCase cases[] = {
        {"right of the page", {1.2, 0.3, 0.025, 0.025}, true, {0.965, 0.3, 0.025, 0.025}},
        {"starting on the right edge", {1, 0.3, 0.025, 0.025}, true, {0.965, 0.3, 0.025, 0.025}},
        {"left of the page", {-0.5, 0.3, 0.025, 0.025}, true, {0.01, 0.3, 0.025, 0.025}},
        {"ending on the left edge", {-0.025, 0.3, 0.025, 0.025}, true, {0.01, 0.3, 0.025, 0.025}},
        {"above the first page", {0.5, -0.3, 0.025, 0.025}, true, {0.5, 0.01, 0.025, 0.025}},
        {"left and above", {-0.5, -0.3, 0.025, 0.025}, true, {0.01, 0.01, 0.025, 0.025}},
        {"right and above", {1.5, -0.025, 0.05, 0.025}, true, {0.94, 0.01, 0.05, 0.025}},
        {"partly visible on the left", {-0.01, 0.3, 0.025, 0.025}, false, {-0.01, 0.3, 0.025, 0.025}},
        {"partly visible at the top", {0.5, -0.01, 0.025, 0.025}, false, {0.5, -0.01, 0.025, 0.025}},
        {"far below the last page", {0.5, 40, 0.025, 0.025}, false, {0.5, 40, 0.025, 0.025}},
        {"no number", {NaN, 0.3, 0.025, 0.025}, false, {}},
    };
    for (const BringBackCase& c : cases) {
        SCOPED_TRACE(c.name);
        Objects objects(Frees({c.box}));
        EXPECT_EQ(IsOutOfBounds(*objects.refs[0]), c.out);
        EXPECT_EQ(FindOutOfBounds(objects.refs).size(), c.out ? 1u : 0u);
        // For a box that stays, finding nothing is the whole check.
        if (!c.out) continue;
        EXPECT_TRUE(BringBack(objects.refs));
        EXPECT_EQ(objects.Boxes()[0], c.expected);
        // A moved object must no longer count as out, or a second call would move it again.
        EXPECT_FALSE(IsOutOfBounds(*objects.refs[0]));
    }
}

TEST(BringBack, FindsInListOrderAndMovesOnlyWhatWasFound) {
    Objects objects(Frees({{1.2, 0.3, 0.025, 0.025}, {0.5, 0.5, 0.025, 0.025}, {-0.5, 0.3, 0.025, 0.025}}));
    // Holds pointers to the objects themselves, so what BringBack moves through this list shows in
    // Boxes().
    const ObjectRefs found = FindOutOfBounds(objects.refs);
    EXPECT_EQ(found, (ObjectRefs{objects.refs[0], objects.refs[2]}));
    EXPECT_TRUE(BringBack(found));
    EXPECT_EQ(objects.Boxes()[1], (Box{0.5, 0.5, 0.025, 0.025}));
    EXPECT_FALSE(BringBack({}));
}

}  // namespace
}  // namespace tonvela
