/*
 * Checks the table of kind codes and the class registry against expected values written out by
 * hand. Kinds go through CreateByKind and classes through FindClassRecord and the record's create
 * function, and both routes end in an object whose GetRuntimeClass names its class. No test calls
 * Layout, so sizes here are page fractions and not pixels. A change to a default, a base class or
 * the registry order has to be made in these tables too.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "model/Cloning.h"
#include "model/KindTable.h"
#include "model/MuChar.h"

namespace tonvela {
namespace {

// One expected kind. The glyph is 0 both for classes that hold no character and for CMuChar
// itself, which starts without one, so class membership is tested separately from this value.
struct KindRow {
    int kind;
    const char* className;
    const char* baseName;
    double cx, cy;
    char16_t glyph;
};

// The kind table as the program documents it.
const KindRow KIND_ROWS[] = {
    {0, "CMuChar", "CMuObj", 0.025, 0.025, 0},
    {1, "CMuBar", "CMuObj", 0.00625, 0.03, 0},
    {2, "CMuLine", "CMuObj", 0.05, 0.00625, 0},
    {3, "CMuFadein", "CMuObj", 0.025, 0.0125, 0},
    {4, "CMuFadeout", "CMuFadein", 0.025, 0.0125, 0},
    {5, "CMuLegato", "CMuObj", 0.05, 0.0125, 0},
    {6, "CMuLLegato", "CMuLegato", 0.05, 0.0125, 0},
    {7, "CMuRLegato", "CMuLegato", 0.05, 0.0125, 0},
    {8, "CMuNature", "CMuObj", 0.0125, 0.0125, 0},
    {9, "CMuHold", "CMuObj", 0.0125, 0.0125, 0},
    {10, "CMuAccent", "CMuChar", 0.0125, 0.0125, 0x25BC},
    {11, "CMuGliss", "CMuChar", 1.0 / 60, 1.0 / 60, 0x2198},
    {12, "CMuGlissu", "CMuChar", 1.0 / 60, 1.0 / 60, 0x2197},
    {13, "CMuMordent", "CMuObj", 0.0125, 1.0 / 120, 0},
    {14, "CMuBeyond", "CMuChar", 0.025, 0.025, 0x2295},
    {15, "CMuRepeat", "CMuChar", 0.0125, 0.025, 0x0053},
    {16, "CMuBreath", "CMuChar", 0.0125, 0.0125, 0x2228},
    {17, "CMuLloop", "CMuObj", 0.025, 0.03, 0},
    {18, "CMuRloop", "CMuLloop", 0.025, 0.03, 0},
    {19, "CMuBracket", "CMuLloop", 0.025, 0.125, 0},
    {20, "CMuEnd", "CMuLloop", 0.025, 0.03, 0},
    {21, "CMuDot", "CMuObj", 0.0125, 0.0125, 0},
    {22, "CMuCornell", "CMuChar", 0.025 / 1.7, 0.025 / 1.7, 0x2570},
    {23, "CMuCornelr", "CMuChar", 0.025 / 1.7, 0.025 / 1.7, 0x256F},
    {24, "CMuNote", "CMuChar", 0.025, 0.025, 0x266A},
    {25, "CMuHoldline", "CMuObj", 0.0125, 1.0 / 120, 0},
    {26, "CMuPara", "CMuObj", 0.05, 0.0125, 0},
    {27, "CMuParal", "CMuPara", 0.05, 0.0125, 0},
    {28, "CMuParar", "CMuPara", 0.05, 0.0125, 0},
};

TEST(KindTable, EveryKindCreatesItsClassWithItsDefaults) {
    for (const KindRow& row : KIND_ROWS) {
        SCOPED_TRACE(row.className);
        const std::unique_ptr<CMuObj> obj = CreateByKind(row.kind);
        ASSERT_NE(obj, nullptr);
        const ClassRecord& record = obj->GetRuntimeClass();
        // The record comes from the object itself, so a code wired to the wrong class fails here
        // even when the two classes share the same default sizes, as CMuLLegato and CMuRLegato do.
        EXPECT_EQ(record.name, row.className);
        ASSERT_NE(record.base, nullptr);
        EXPECT_EQ(record.base->name, row.baseName);
        EXPECT_EQ(record.schema, 0);
        EXPECT_EQ(obj->kind, row.kind);
        EXPECT_EQ(obj->x, 0.01);
        EXPECT_EQ(obj->y, 0.01);
        EXPECT_EQ(obj->cx, row.cx);  // bit-exact quotients: 1/60, 1/120, 0.025/1.7
        EXPECT_EQ(obj->cy, row.cy);
        // A new object has no device box yet; only its fractions are set.
        EXPECT_EQ(obj->rect, Rect{});
        const auto* glyph = dynamic_cast<const CMuChar*>(obj.get());
        // Looking at the direct base is enough because no class in the table derives from a
        // descendant of CMuChar. A deeper glyph class would need this condition widened.
        EXPECT_EQ(glyph != nullptr, std::string(row.baseName) == "CMuChar" || row.kind == 0);
        EXPECT_EQ(KindInfoOf(row.kind).IsGlyph(), glyph != nullptr) << "CopyByKind relies on it";
        if (glyph) {
            EXPECT_EQ(glyph->glyph, row.glyph);
            EXPECT_EQ(glyph->faceName, u"新宋体");
        }
    }
    // On paper both are 1/68, but 0.025 and 1.7 have no exact binary form, so the quotient rounds
    // to a different double. Replacing the division with 1.0 / 68 would break the exact
    // comparisons above.
    EXPECT_NE(0.025 / 1.7, 1.0 / 68) << "the bend size is its own double";
}

TEST(KindTable, CodesOutsideTheTableCreateNothing) {
    // The table runs from 0 to 28, so -1 and 29 are the nearest codes outside it; the integer
    // extremes would expose a range check that overflows.
    for (int kind : {-1, 29, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
        EXPECT_EQ(CreateByKind(kind), nullptr) << kind;
}

TEST(ClassRegistry, RecordsInDeclarationOrderAndLookupByExactName) {
    // The 29 kinds plus CMuObj, which has no code of its own. Each base stands before the classes
    // derived from it.
    const char* order[] = {"CMuObj", "CMuChar", "CMuAccent", "CMuBreath", "CMuBeyond", "CMuGliss", "CMuGlissu",
                           "CMuCornell", "CMuCornelr", "CMuNote", "CMuRepeat", "CMuBar", "CMuLine", "CMuLloop",
                           "CMuRloop", "CMuEnd", "CMuBracket", "CMuLegato", "CMuLLegato", "CMuRLegato",
                           "CMuFadein", "CMuFadeout", "CMuDot", "CMuHoldline", "CMuHold", "CMuNature",
                           "CMuMordent", "CMuPara", "CMuParal", "CMuParar"};
    const auto records = AllClassRecords();
    // This has to stop the test on a mismatch, since the loop indexes the expected names by the
    // registry's size.
    ASSERT_EQ(records.size(), std::size(order));
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].name, order[i]);
        const ClassRecord* found = FindClassRecord(order[i]);
        // Addresses are compared, not contents: the lookup must hand out the registry's own
        // element, and the created object must point back to that same record.
        ASSERT_EQ(found, &records[i]);
        const std::unique_ptr<CMuObj> made = found->create();
        EXPECT_EQ(&made->GetRuntimeClass(), found) << order[i];
    }
    // Wrong case, a trailing space, an unregistered name and an empty name each yield null, so the
    // match neither folds nor trims.
    EXPECT_EQ(FindClassRecord("cmubar"), nullptr);
    EXPECT_EQ(FindClassRecord("CMuBar "), nullptr);
    EXPECT_EQ(FindClassRecord("CVantoDoc"), nullptr);
    EXPECT_EQ(FindClassRecord(""), nullptr);

    // The kind code alone therefore cannot tell a CMuObj from a CMuBar; the class record can.
    CMuObj plain;
    EXPECT_EQ(plain.kind, 1) << "a plain object carries the bar line's code";
}

TEST(ClassTraits, CapabilitiesAndMinimumSizes) {
    struct Row {
        const char* className;
        bool sizeWidth, sizeHeight, keepsAspect;
        double minWidth, minHeight;
    };
    // The bar line sizes only in height and the line only in width. Each has the smaller minimum
    // of 0.00625 in height, which for the line equals its default height.
    const Row rows[] = {
        {"CMuObj", true, true, false, 0.01, 0.01},     {"CMuChar", true, true, true, 0.01, 0.01},
        {"CMuRepeat", true, true, true, 0.01, 0.01},   {"CMuCornelr", true, true, true, 0.01, 0.01},
        {"CMuDot", true, true, true, 0.01, 0.01},      {"CMuHoldline", true, true, true, 0.01, 0.01},
        {"CMuHold", true, true, true, 0.01, 0.01},     {"CMuNature", true, true, true, 0.01, 0.01},
        {"CMuBar", false, true, false, 0.01, 0.00625}, {"CMuLine", true, false, false, 0.01, 0.00625},
        {"CMuBracket", true, true, false, 0.01, 0.01}, {"CMuRLegato", true, true, false, 0.01, 0.01},
        {"CMuFadeout", true, true, false, 0.01, 0.01}, {"CMuMordent", true, true, false, 0.01, 0.01},
        {"CMuParar", true, true, false, 0.01, 0.01},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.className);
        // The lookup result is used unchecked, so every name in the rows must be a registered one.
        const std::unique_ptr<CMuObj> obj = FindClassRecord(row.className)->create();
        EXPECT_TRUE(obj->CanMove());
        EXPECT_EQ(obj->CanSizeWidth(), row.sizeWidth);
        EXPECT_EQ(obj->CanSizeHeight(), row.sizeHeight);
        EXPECT_EQ(obj->KeepsAspect(), row.keepsAspect);
        // Starting from zero makes a minimum that GetMinSize leaves unwritten show up as a
        // mismatch.
        double w = 0, h = 0;
        obj->GetMinSize(w, h);
        EXPECT_EQ(w, row.minWidth);
        EXPECT_EQ(h, row.minHeight);
    }
}

}  // namespace
}  // namespace tonvela
