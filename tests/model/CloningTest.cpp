/*
 * Checks how score objects are copied: single clones, whole lists, field copies between existing
 * objects, and snapshots that undo an edit. The kind code of an object, not its C++ class, decides
 * what a copy becomes, and codes outside 0 to 28 yield no copy. Snapshots follow a fixed order:
 * they are made from a list of objects, the objects are edited, and restoring then needs a list
 * that still contains each target. Most tests draw on one shared helper that builds an object of
 * each kind with values unlike its defaults, so that a forgotten field shows.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "model/Cloning.h"
#include "model/GlyphObjects.h"
#include "model/KindTable.h"
#include "model/LineObjects.h"

namespace tonvela {
namespace {

// One object of every kind, each moved off its defaults and laid out.
CMuList OneOfEveryKind() {
    CMuList list;
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
        std::unique_ptr<CMuObj> obj = CreateByKind(kind);
        obj->x = 0.1 + kind * 0.01;
        obj->y = 0.2 + kind * 0.02;
        obj->cx *= 1.5;
        // Computes the pixel rectangle as well, so the copies are compared on laid-out objects and
        // not on empty boxes.
        obj->Layout(1024);
        if (auto* glyph = dynamic_cast<CMuChar*>(obj.get())) {
            // A different face for each kind, from "face a" for kind 0 onwards, so a face copied
            // from the wrong object is noticed.
            glyph->faceName = u"face " + std::u16string(1, static_cast<char16_t>(u'a' + kind));
            if (kind == 0) glyph->glyph = u'7';
        }
        list.Append(std::move(obj));
    }
    return list;
}

TEST(CloneObjects, EveryKindClonesToItsOwnClassWithAllFields) {
    const CMuList sources = OneOfEveryKind();
    CMuList clones;
    CloneObjects(clones, sources);
    // One for each kind from 0 to 28.
    ASSERT_EQ(clones.size(), 29u);
    for (std::size_t i = 0; i < clones.size(); ++i) {
        const CMuObj& source = *sources[i];
        const CMuObj& clone = *clones[i];
        SCOPED_TRACE(std::string(source.GetRuntimeClass().name));
        EXPECT_NE(&clone, &source);
        // Compares addresses: both must refer to the same class record, not just to equal names.
        EXPECT_EQ(&clone.GetRuntimeClass(), &source.GetRuntimeClass());
        EXPECT_TRUE(clone.IsEqual(source));
        if (const auto* glyph = dynamic_cast<const CMuChar*>(&source)) {
            EXPECT_TRUE(static_cast<const CMuChar&>(clone).IsEqualChar(*glyph));
        }
    }
}

TEST(CloneObjects, ClonesOutliveTheirSources) {
    CMuList clones;
    {
        // The sources die with this block, so whatever is read from the clones afterwards must be
        // their own.
        CMuList sources = OneOfEveryKind();
        CloneObjects(clones, sources);
    }
    const auto* glyph = dynamic_cast<const CMuChar*>(clones[0]);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->faceName, u"face a");
    EXPECT_EQ(glyph->glyph, u'7');
}

TEST(CloneObjects, AppendsInOrderSkipsUnknownKindsAndNeverEmptiesTheTarget) {
    CMuList target;
    target.Append(std::make_unique<CMuDot>());
    CloneObjects(target, ObjectRefs{});
    EXPECT_EQ(target.size(), 1u);

    CMuBar bar;
    CMuBar bad1;
    // One past the last kind; the -1 below tests the other end of the range.
    bad1.kind = 29;
    CMuBar bad2;
    bad2.kind = -1;
    CMuLine line;
    CloneObjects(target, ObjectRefs{&bad1, &bar, &bad2, &line});
    ASSERT_EQ(target.size(), 3u);
    // The dot keeps place 0, and the bar and the line follow it without gaps for the two skipped
    // objects.
    EXPECT_EQ(target[1]->kind, 1);
    EXPECT_EQ(target[2]->kind, 2);
}

TEST(Clone, FollowsTheKindCodeNotTheClass) {
    CMuObj plain;  // kind 1: cloned as a bar line
    EXPECT_EQ(Clone(plain)->GetRuntimeClass().name, "CMuBar");

    CMuBar barWithCharCode;  // a bar record that was stored with kind 0
    barWithCharCode.kind = 0;
    barWithCharCode.x = 0.5;
    const std::unique_ptr<CMuObj> clone = Clone(barWithCharCode);
    ASSERT_EQ(clone->GetRuntimeClass().name, "CMuChar");
    EXPECT_EQ(clone->x, 0.5) << "the base copy still carries the fields";
    EXPECT_EQ(static_cast<CMuChar&>(*clone).faceName, u"新宋体");

    CMuAccent accentWithLineCode;
    accentWithLineCode.kind = 2;
    EXPECT_EQ(Clone(accentWithLineCode)->GetRuntimeClass().name, "CMuLine");
}

TEST(CopyByKind, GlyphCopyOnlyBetweenGlyphObjects) {
    CMuAccent source;
    source.faceName = u"黑体";
    source.x = 0.4;
    CMuNote target;
    CopyByKind(target, source, 10);
    EXPECT_EQ(target.faceName, u"黑体");
    EXPECT_EQ(target.glyph, u'\u25BC');

    CMuBar bar;
    CopyByKind(bar, source, 10);  // glyph kind, but the target is no glyph object
    EXPECT_EQ(bar.x, 0.4);
    // The kind code travels with the base fields, so the bar now carries the code of the accent.
    EXPECT_EQ(bar.kind, 10);

    CMuNote untouched;
    // Codes out of range copy nothing, not even the base fields: x keeps its default of 0.01.
    CopyByKind(untouched, source, 29);
    CopyByKind(untouched, source, -1);
    EXPECT_EQ(untouched.x, 0.01);
    EXPECT_EQ(untouched.faceName, u"新宋体");

    CopyByKind(untouched, source, 1);  // a non-glyph kind: base fields only
    EXPECT_EQ(untouched.x, 0.4);
    EXPECT_EQ(untouched.faceName, u"新宋体");
}

TEST(Snapshots, RestoreBringsBackEveryFieldAndSkipsObjectsWithoutClone) {
    CMuList objects = OneOfEveryKind();
    CMuBar odd;
    odd.kind = 29;
    odd.x = 0.9;
    ObjectRefs edited = objects.Refs();
    // The list holds plain pointers, so the bar can join it while remaining a local variable.
    edited.push_back(&odd);

    SnapshotList before;
    MakeSnapshots(before, edited);
    // The 29 kinds plus the odd bar, which gets an entry although no clone could be made for it.
    ASSERT_EQ(before.size(), 30u);
    EXPECT_EQ(before.back().snapshot, nullptr);

    // Restoring with no change in between leaves everything as it was.
    CMuList reference;
    // An independent copy of the starting state, needed because the objects themselves are about
    // to change.
    CloneObjects(reference, objects);
    RestoreSnapshots(before, edited);
    for (std::size_t i = 0; i < objects.size(); ++i) EXPECT_TRUE(objects[i]->IsEqual(*reference[i]));

    for (CMuObj* obj : edited) {
        obj->x += 1;
        obj->Layout(500);
        if (auto* glyph = dynamic_cast<CMuChar*>(obj)) glyph->faceName = u"changed";
    }
    RestoreSnapshots(before, edited);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_TRUE(objects[i]->IsEqual(*reference[i]));
        if (auto* glyph = dynamic_cast<CMuChar*>(objects[i])) {
            EXPECT_TRUE(glyph->IsEqualChar(static_cast<CMuChar&>(*reference[i])));
        }
    }
    // 0.9 plus the 1 added by the edit: the null snapshot leaves the object as edited.
    EXPECT_EQ(odd.x, 1.9) << "no snapshot, no change";
}

TEST(Snapshots, TargetMissingFromTheObjectsIsAnInternalError) {
    CMuBar a;
    CMuBar b;
    SnapshotList pairs;
    // The snapshot's target is `a`, but only `b` is offered for restoring, so the lookup finds
    // nothing and must throw.
    MakeSnapshots(pairs, ObjectRefs{&a});
    EXPECT_THROW(RestoreSnapshots(pairs, ObjectRefs{&b}), std::invalid_argument);
}

}  // namespace
}  // namespace tonvela
