// The document's index of objects by rows, against a walk of the whole score, through every
// road that changes objects: additions, deletions, moves, edits, undo and redo, layouts at
// other widths and reading a file into the document.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "FakeView.h"
#include "document/ScoreFile.h"
#include "document/UndoRecords.h"
#include "model/Cloning.h"
#include "model/KindTable.h"

namespace tonvela {
namespace {

using test::FakeView;

// The walk keeps score order and the lists are compared whole, so the index has to give its
// objects in score order too, each of them once.
ObjectRefs BruteReaching(const CVantoDoc& document, int top, int bottom) {
    ObjectRefs found;
    for (const auto& obj : document.objects)
        if (Reaches(obj->rect, top, bottom)) found.push_back(obj.get());
    return found;
}

// Starting from 0, an empty score, or one whose objects all end above the first row, gives 0.
int BruteLowestBottom(const CVantoDoc& document) {
    int lowest = 0;
    for (const auto& obj : document.objects) lowest = std::max(lowest, obj->rect.bottom);
    return lowest;
}

// Drives one document through seeded random changes. The first done_ records of history_ are
// applied and the rest are undone, waiting for a redo. view_ keeps a reference to document_, so
// document_ has to be declared first.
class RandomEdits {
public:
    explicit RandomEdits(unsigned seed) : random_(seed), view_(document_) {
        document_.pageCount = 6;
        document_.LayoutAll(view_.pageWidth);
    }

    void Step() {
        switch (Pick(9)) {
        case 0:
        case 1: Add(); break;
        case 2: Record(std::make_unique<CDoDel>(Some())); break;
        case 3: Record(std::make_unique<CDoMove>(Some(), Coordinate() / 4, Coordinate() / 2)); break;
        case 4: Edit(); break;
        case 5:
            // CanUndo is asked before done_ moves, so a record that declines stays counted as
            // applied. Redo mirrors this with the increment after the access.
            if (done_ > 0 && history_[done_ - 1]->CanUndo()) history_[--done_]->Undo();
            break;
        case 6:
            if (done_ < history_.size() && history_[done_]->CanRedo()) history_[done_++]->Redo();
            break;
        case 7:
            view_.pageWidth = 100 + Pick(2000);
            document_.LayoutAll(view_.pageWidth);
            break;
        case 8:
            if (Pick(4) == 0) Reload();
            break;
        }
    }

    // Every page band, bands of a printed sheet that do not line up with pages, and the
    // lowest edge all answer as a walk of the whole score does.
    void Check(int step) {
        const int pageHeight = ToPixel(document_.layoutWidth * PAGE_ASPECT);
        // Takes in the band above the first page and one past the last. The cap of 8 keeps this to
        // eleven bands at most, however many pages an edit leads to.
        for (int page = -1; page <= std::min(document_.pageCount, 8) + 1; ++page) {
            const int top = page * pageHeight;
            ASSERT_EQ(document_.ObjectsReaching(top, top + pageHeight), BruteReaching(document_, top, top + pageHeight))
                << "step " << step << ", page " << page;
        }
        for (int i = 0; i < 4; ++i) {
            // Pick is unsigned, so the cast has to come before the subtraction or a top above the
            // first page would wrap. The height may be 0, which tests an empty band.
            const int top = static_cast<int>(Pick(6 * pageHeight)) - pageHeight;
            const int bottom = top + static_cast<int>(Pick(3 * pageHeight));
            ASSERT_EQ(document_.ObjectsReaching(top, bottom), BruteReaching(document_, top, bottom))
                << "step " << step << ", rows " << top << " to " << bottom;
        }
        ASSERT_EQ(document_.LowestBottom(), BruteLowestBottom(document_)) << "step " << step;
    }

    std::size_t ObjectCount() const { return document_.objects.size(); }

private:
    // Gives 0 to n - 1. n must be at least 1, since 0 - 1 wraps to the largest unsigned value.
    unsigned Pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random_); }

    // Mostly on the first pages; now and then far away, huge or not a number.
    double Coordinate() {
        switch (Pick(40)) {
        case 0: return -1.5;
        case 1: return 1e308;
        case 2: return std::numeric_limits<double>::quiet_NaN();
        case 3: return 500.0;
        default: return std::uniform_real_distribution<double>(-0.05, 6 * PAGE_ASPECT)(random_);
        }
    }
    double Size() { return Pick(30) == 0 ? 3 * PAGE_ASPECT : std::uniform_real_distribution<double>(0, 0.3)(random_); }

    ObjectRefs Some() {
        ObjectRefs some;
        const ObjectRefs all = document_.objects.Refs();
        if (all.empty()) return some;
        const unsigned count = 1 + Pick(std::min<unsigned>(5, static_cast<unsigned>(all.size())));
        for (unsigned i = 0; i < count; ++i) {
            CMuObj* obj = all[Pick(static_cast<unsigned>(all.size()))];
            // Draws may repeat, so a repeated object is skipped and the list can be shorter than
            // count, but it is empty only for an empty score.
            if (std::find(some.begin(), some.end(), obj) == some.end()) some.push_back(obj);
        }
        return some;
    }

    void Record(std::unique_ptr<CDoObj> record) {
        if (record->Targets().empty()) return;
        record->SetView(&view_);
        // A new record cuts off the undone ones behind it. Redo then applies it for the first
        // time, and done_ again equals the size of history_.
        history_.resize(done_);
        history_.push_back(std::move(record));
        history_[done_++]->Redo();
    }

    void Add() {
        auto record = std::make_unique<CDoAdd>();
        for (unsigned i = 1 + Pick(3); i > 0; --i) {
            std::unique_ptr<CMuObj> obj = CreateByKind(static_cast<int>(Pick(KIND_COUNT)));
            obj->x = Coordinate() / 6;
            obj->y = Coordinate();
            obj->cy = Size();
            obj->Layout(view_.pageWidth);
            record->Hold(std::move(obj));
        }
        Record(std::move(record));
    }

    void Edit() {
        const ObjectRefs targets = Some();
        if (targets.empty()) return;
        // The record is made while the targets still have their old values, and Finish comes after
        // the change, so it can see both states.
        auto record = std::make_unique<CDoEdit>(targets);
        for (CMuObj* obj : targets) {
            obj->y = Coordinate();
            obj->cy = Size();
            obj->Layout(view_.pageWidth);
        }
        record->Finish();
        Record(std::move(record));
    }

    // The document reads a file over what it held; its views lay it out again.
    void Reload() {
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(WriteScore(document_, bytes), ScoreError::None);
        // Records and selection point at objects that the read replaces, so both are emptied
        // first.
        history_.clear();
        done_ = 0;
        view_.selection.clear();
        ASSERT_EQ(ReadScore(bytes, document_), ScoreError::None);
        document_.LayoutAll(view_.pageWidth);
    }

    std::mt19937 random_;
    CVantoDoc document_;
    FakeView view_;
    std::vector<std::unique_ptr<CDoObj>> history_;
    std::size_t done_ = 0;
};

TEST(PageIndex, FollowsEveryRoadThatChangesObjects) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        RandomEdits edits(seed);
        for (int step = 0; step < 400; ++step) {
            edits.Step();
            edits.Check(step);
            // A failed ASSERT leaves only the function it stands in, so the loop has to ask before
            // it goes on.
            if (testing::Test::HasFatalFailure()) return;
        }
        EXPECT_GT(edits.ObjectCount(), 0u) << "the edits leave a score to look at";
    }
}

TEST(PageIndex, ObjectsAddedBehindTheDocumentsBackAreFoundAllTheSame) {
    CVantoDoc document;
    // The layout and the query on the empty document come first, so an index already built then
    // must still notice the later Append and Layout.
    document.LayoutAll(1000);
    EXPECT_TRUE(document.ObjectsReaching(0, 1431).empty());
    CMuObj* obj = document.objects.Append(CreateByKind(1));
    obj->Layout(1000);
    EXPECT_EQ(document.ObjectsReaching(0, 1431), ObjectRefs{obj});
}

}  // namespace
}  // namespace tonvela
