// Long random sequences of editing commands over two windows of one score: every object is
// owned exactly once and every selection points into the document after every step.
#include <QTest>

#include <gtest/gtest.h>

#include <QByteArray>

#include <iterator>
#include <random>
#include <set>

#include "ViewFixture.h"
#include "model/KindTable.h"
#include "resources/CommandIds.h"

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
        views[i]->Zoom(ZoomStep::Out);
        views[i]->Zoom(ZoomStep::Out);
        views[i]->Zoom(ZoomStep::Out);  // small pages keep the redraws cheap
        views[i]->show();     // the drags' outlines go on a real window surface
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
        const ViewHistory& history = view->History();
        if (history.Index() < 0 || history.Index() > static_cast<int>(history.size()) ||
            history.size() > static_cast<std::size_t>(HISTORY_LIMIT))
            return ::testing::AssertionFailure() << "history index out of range";
    }
    if (std::set<const CMuObj*>(owned.begin(), owned.end()).size() != owned.size())
        return ::testing::AssertionFailure() << "an object owned twice";
    return ::testing::AssertionSuccess();
}

// Every window shows what painting it afresh shows: no outline left behind or doubled, also
// while a press is held (painting draws its outlines too).
::testing::AssertionResult SurfacesAsFreshlyPainted(const Scene& scene) {
    QApplication::processEvents();
    for (const auto& view : scene.views) {
        const QImage shown = view->Surface().copy();
        view->RedrawCanvas();
        if (shown != view->Surface()) return ::testing::AssertionFailure() << "a window differs from a fresh paint";
    }
    return ::testing::AssertionSuccess();
}

// A client point on a random object of the score: inside its body (part 0), on its right
// edge (1) or on its bottom edge (2); the middle of the window when the score is empty.
template <class Pick>
Point PointOnObject(CVantoView& view, const CVantoDoc& document, Pick& pick, int part) {
    if (document.objects.empty()) return {100, 75};
    const Rect& r = document.objects[static_cast<std::size_t>(pick(static_cast<int>(document.objects.size())))]->rect;
    const Point page = part == 1 ? Point{r.right, (r.top + r.bottom) / 2}
                       : part == 2 ? Point{(r.left + r.right) / 2, r.bottom}
                                   : Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return view.Placement().PageToClient(page);
}

// Press, two moves and the release, as the mouse makes them.
void Drag(CVantoView& view, Point from, Point to, Qt::KeyboardModifiers keys) {
    QWidget* port = view.viewport();
    QTest::mousePress(port, Qt::LeftButton, keys, QPoint(from.x, from.y));
    QTest::mouseEvent(QTest::MouseMove, port, Qt::NoButton, keys, QPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
    QTest::mouseEvent(QTest::MouseMove, port, Qt::NoButton, keys, QPoint(to.x, to.y));
    QTest::mouseRelease(port, Qt::LeftButton, keys, QPoint(to.x, to.y));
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
            const int action = pick(24);
            switch (action) {
                case 0: view.InsertSymbol(1 + pick(KIND_COUNT - 1)); break;
                case 1: view.AddText(u"12 3"); break;
                case 2: view.ExecuteCommand(cmd::EDIT_SELECT_ALL); break;
                case 3: view.ExecuteCommand(cmd::EDIT_DELETE); break;
                case 4: view.ExecuteCommand(cmd::EDIT_COPY); break;
                case 5: view.ExecuteCommand(cmd::EDIT_PASTE); break;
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
                case 12: pick(2) ? view.Zoom(ZoomStep::In) : view.Zoom(ZoomStep::Out); break;
                case 13: view.ExecuteCommand(cmd::ALIGN_LEFT + pick(4)); break;
                case 14: view.ExecuteCommand(cmd::DISTRIBUTE_HORIZONTAL + pick(2)); break;
                case 15: view.ExecuteCommand(cmd::SAME_WIDTH + pick(3)); break;
                case 16: view.ExecuteCommand(cmd::BRING_BACK); break;
                case 17:  // the selection dragged off the page, for bringing back
                    if (!view.GetSelection().empty())
                        view.Record(std::make_unique<CDoMove>(view.GetSelection(), pick(2) ? 1.5 : -1.5, -0.5));
                    break;
                case 18: {  // a drag of an object's body, or of its right or bottom edge
                    const Point from = PointOnObject(view, *scene.document, pick, pick(3));
                    const Point to{from.x + pick(61) - 30, from.y + pick(61) - 30};
                    Drag(view, from, to, pick(2) ? Qt::ShiftModifier : Qt::NoModifier);
                    break;
                }
                case 19: {  // a rubber band
                    const Point from{pick(200), pick(150)};
                    Drag(view, from, {pick(240) - 20, pick(190) - 20}, pick(2) ? Qt::ControlModifier : Qt::NoModifier);
                    break;
                }
                case 20: {  // a nudge or a scroll step, auto-repeated or not
                    constexpr int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,   Qt::Key_Down,
                                            Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
                    QKeyEvent event(QEvent::KeyPress, keys[pick(8)], Qt::NoModifier, QString(), pick(2) == 0);
                    QApplication::sendEvent(&view, &event);
                    break;
                }
                case 21: {  // a press held while the other window edits the score
                    const Point at = PointOnObject(view, *scene.document, pick, pick(3));
                    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(at.x, at.y));
                    QTest::mouseEvent(QTest::MouseMove, view.viewport(), Qt::NoButton, {}, QPoint(at.x + 7, at.y + 5));
                    break;
                }
                case 22:
                case 23: {  // the held press moves on and is let go
                    const QPoint to(pick(200), pick(150));
                    QTest::mouseEvent(QTest::MouseMove, view.viewport(), Qt::NoButton, {}, to);
                    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
                    break;
                }
            }
            ASSERT_TRUE(OwnedOnceAndSelectionsValid(scene)) << "seed " << seed << " step " << step << " action "
                                                             << action;
            if (step % 8 == 0) {
                ASSERT_TRUE(SurfacesAsFreshlyPainted(scene)) << "seed " << seed << " step " << step;
            }
        }
        for (const auto& view : scene.views) QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    }
}

TEST(TwoViews, AChangeInOneWindowRefreshesTheOther) {
    Scene scene;
    scene.Open(0);
    scene.Open(1);
    CVantoView& a = *scene.views[0];
    CVantoView& b = *scene.views[1];
    a.InsertSymbol(1);
    b.ExecuteCommand(cmd::EDIT_SELECT_ALL);
    ASSERT_EQ(b.GetSelection().size(), 1u);
    a.Undo();
    EXPECT_TRUE(b.GetSelection().empty()) << "the removed object left the other window's selection";
    EXPECT_EQ(b.History().Index(), 0) << "histories are separate";
    a.Redo();
    b.ExecuteCommand(cmd::EDIT_SELECT_ALL);
    b.ExecuteCommand(cmd::EDIT_DELETE);
    EXPECT_FALSE(a.History().CanUndo()) << "the addition's object now belongs to the other window's deletion";
    b.Undo();
    EXPECT_TRUE(a.History().CanUndo());
}

}  // namespace
}  // namespace tonvela
