// Long random sequences of editing commands over two windows of one score: every object is
// owned exactly once and every selection points into the document after every step.
#include <gtest/gtest.h>

#include <QByteArray>

#include <iterator>
#include <random>
#include <set>

#include "ViewFixture.h"
#include "model/KindTable.h"

namespace tonvela {
namespace {

struct Scene {
    FontCache fonts;
    ScoreClipboard clipboard;
    std::shared_ptr<CVantoDoc> document = std::make_shared<CVantoDoc>();
    std::unique_ptr<CVantoView> views[2];

    void Open(int i) {
        views[i] = std::make_unique<CVantoView>(document, fonts);
        views[i]->SetClipboard(&clipboard);
        views[i]->resize(200, 150);
        views[i]->ZoomOut();
        views[i]->ZoomOut();
        views[i]->ZoomOut();  // small pages keep the redraws cheap
    }
};

::testing::AssertionResult OwnedOnceAndSelectionsValid(const Scene& scene) {
    std::multiset<const CMuObj*> owned;
    for (const auto& obj : scene.document->objects) owned.insert(obj.get());
    std::set<const CMuObj*> inDocument(owned.begin(), owned.end());
    if (inDocument.size() != owned.size()) return ::testing::AssertionFailure() << "an object shown twice";
    for (const auto& view : scene.views) {
        for (const auto& record : view->History())
            for (const CMuObj* obj : record->Owned()) owned.insert(obj);
        for (const CMuObj* obj : view->GetSelection())
            if (!inDocument.count(obj)) return ::testing::AssertionFailure() << "a selection outside the document";
        if (view->HistoryIndex() < 0 || view->HistoryIndex() > static_cast<int>(view->History().size()) ||
            view->History().size() > static_cast<std::size_t>(HISTORY_LIMIT))
            return ::testing::AssertionFailure() << "history index out of range";
    }
    if (std::set<const CMuObj*>(owned.begin(), owned.end()).size() != owned.size())
        return ::testing::AssertionFailure() << "an object owned twice";
    return ::testing::AssertionSuccess();
}

// The steps of all seeds together: a short run by default; the soak run (scripts/soak.sh)
// asks for more through TONVELA_SOAK_STEPS.
int TotalSteps() {
    constexpr int SHORT_RUN = 2400;
    bool ok = false;
    const int steps = qgetenv("TONVELA_SOAK_STEPS").toInt(&ok);
    return ok && steps > 0 ? steps : SHORT_RUN;
}

TEST(TwoViews, RandomEditsUndosAndRedosKeepOwnershipSound) {
    constexpr unsigned SEEDS[] = {1u, 2u, 3u};
    const int steps = (TotalSteps() + std::size(SEEDS) - 1) / std::size(SEEDS);
    for (unsigned seed : SEEDS) {
        Scene scene;
        scene.Open(0);
        scene.Open(1);
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        for (int step = 0; step < steps; ++step) {
            CVantoView& view = *scene.views[pick(2)];
            const int action = pick(13);
            switch (action) {
                case 0: view.InsertSymbol(1 + pick(KIND_COUNT - 1)); break;
                case 1: view.AddText(u"12 3"); break;
                case 2: view.SelectAll(); break;
                case 3: view.Delete(); break;
                case 4: view.Copy(); break;
                case 5: view.Paste(); break;
                case 6:
                case 7: view.Undo(); break;
                case 8: view.Redo(); break;
                case 9: view.SetFace(u"DejaVu Sans"); break;
                case 10: {  // a click on some objects
                    ObjectRefs picked;
                    for (const auto& obj : scene.document->objects)
                        if (pick(3) == 0) picked.push_back(obj.get());
                    view.SetSelection(std::move(picked));
                    break;
                }
                case 11: scene.Open(pick(2)); break;  // a window closes and another opens
                case 12: pick(2) ? view.ZoomIn() : view.ZoomOut(); break;
            }
            ASSERT_TRUE(OwnedOnceAndSelectionsValid(scene)) << "seed " << seed << " step " << step << " action "
                                                             << action;
        }
    }
}

TEST(TwoViews, AChangeInOneWindowRefreshesTheOther) {
    Scene scene;
    scene.Open(0);
    scene.Open(1);
    CVantoView& a = *scene.views[0];
    CVantoView& b = *scene.views[1];
    a.InsertSymbol(1);
    b.SelectAll();
    ASSERT_EQ(b.GetSelection().size(), 1u);
    a.Undo();
    EXPECT_TRUE(b.GetSelection().empty()) << "the removed object left the other window's selection";
    EXPECT_EQ(b.HistoryIndex(), 0) << "histories are separate";
    a.Redo();
    b.SelectAll();
    b.Delete();
    EXPECT_FALSE(a.CanUndo()) << "the addition's object now belongs to the other window's deletion";
    b.Undo();
    EXPECT_TRUE(a.CanUndo());
}

}  // namespace
}  // namespace tonvela
