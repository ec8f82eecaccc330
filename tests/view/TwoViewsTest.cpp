// Long random sequences of editing commands over two windows of one score: every object is
// owned exactly once and every selection points into the document after every step. Among
// the steps the score is saved to a real file and autosaved, and both hold its bytes.
#include <QTest>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <iostream>
#include <iterator>
#include <random>
#include <set>
#include <vector>

#include "ViewFixture.h"
#include "document/ScoreFile.h"
#include "files/MessageSink.h"
#include "files/ScoreFileIo.h"
#include "model/KindTable.h"
#include "resources/CommandIds.h"
#include "session/Autosave.h"
#include "session/RecoveryStore.h"
#include "session/ScoreSet.h"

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

// The steps of all rounds together: a short run by default; the soak run (scripts/soak.sh)
// asks for more through TONVELA_SOAK_STEPS.
int TotalSteps() {
    constexpr int SHORT_RUN = 2400;
    bool ok = false;
    const int steps = qgetenv("TONVELA_SOAK_STEPS").toInt(&ok);
    return ok && steps > 0 ? steps : SHORT_RUN;
}

// The run's seed: a fresh one each run, so that runs between them try ever more sequences;
// TONVELA_SOAK_SEED (with the same TONVELA_SOAK_STEPS) repeats a run.
unsigned RunSeed() {
    bool ok = false;
    const unsigned seed = qEnvironmentVariable("TONVELA_SOAK_SEED").toUInt(&ok);
    return ok ? seed : std::random_device{}();
}

std::vector<std::uint8_t> ScoreBytes(const CVantoDoc& doc) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(WriteScore(doc, bytes), ScoreError::None);
    return bytes;
}

std::vector<std::uint8_t> FileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray content = file.readAll();
    return {content.begin(), content.end()};
}

// The one open score, as the document manager shows it to autosave: a save changes its
// title, and autosave hears of it.
class OneScore : public ScoreSet {
public:
    explicit OneScore(std::shared_ptr<CVantoDoc> document) : document_(std::move(document)) {}
    std::vector<std::shared_ptr<CVantoDoc>> Documents() const override { return {document_}; }
    FileIdentity KnownFile(const CVantoDoc&) const override { return {}; }
    QString SongText(const CVantoDoc&) const override { return {}; }
    bool SongTyped(const CVantoDoc&) const override { return false; }
    void RestoreScore(std::unique_ptr<CVantoDoc>, const FileIdentity&, const QString&) override {
        ADD_FAILURE() << "nothing is restored here";
    }
    void WatchChanges(QObject*, std::function<void()> changed) override { changed_ = std::move(changed); }
    void TitleChanged() const {
        if (changed_) changed_();
    }

private:
    std::shared_ptr<CVantoDoc> document_;
    std::function<void()> changed_;
};

class RecordedMessages : public MessageSink {
public:
    void ShowError(const QString& message) override { errors.push_back(message.toStdString()); }
    std::vector<std::string> errors;
};

// The score's file holds its bytes, and reading it gives a score that writes them again.
::testing::AssertionResult SavedAsItIs(const CVantoDoc& doc, const QString& path) {
    const std::vector<std::uint8_t> expected = ScoreBytes(doc);
    if (doc.IsModified()) return ::testing::AssertionFailure() << "still modified after its save";
    if (FileBytes(path) != expected) return ::testing::AssertionFailure() << "the file differs from the score";
    const LoadResult loaded = LoadScoreFile(path);
    if (!loaded.document) return ::testing::AssertionFailure() << "the file reads back as: " << loaded.error.toStdString();
    if (ScoreBytes(*loaded.document) != expected)
        return ::testing::AssertionFailure() << "the file reads back as another score";
    return ::testing::AssertionSuccess();
}

// A modified score has exactly one recovery copy, holding its bytes; a saved one has none.
::testing::AssertionResult CopiedIfModified(const CVantoDoc& doc, const Autosave& autosave) {
    const std::vector<RecoveryEntry> entries = ListRecoveryEntries(autosave.SessionFolderPath());
    if (entries.size() != (doc.IsModified() ? 1u : 0u))
        return ::testing::AssertionFailure() << entries.size() << " copies of a score "
                                             << (doc.IsModified() ? "modified" : "saved");
    if (!entries.empty() && FileBytes(entries.front().copyFile) != ScoreBytes(doc))
        return ::testing::AssertionFailure() << "the copy differs from the score";
    return ::testing::AssertionSuccess();
}

TEST(TwoViews, RandomEditsSavesAndAutosavesKeepOwnershipSoundAndFilesWhole) {
    constexpr unsigned ROUNDS = 3;  // each on a fresh score, its seed the run's plus its number
    constexpr int COMPARE_EVERY = 32;
    // Pasting stops here, so that a run's cost grows with its steps, not with its luck.
    constexpr std::size_t MOST_OBJECTS_TO_PASTE_INTO = 1000;
    const unsigned runSeed = RunSeed();
    const int steps = (TotalSteps() + ROUNDS - 1) / ROUNDS;
    std::cout << "TONVELA_SOAK_SEED=" << runSeed << " TONVELA_SOAK_STEPS=" << TotalSteps() << " repeat this run\n";
    RecordProperty("TONVELA_SOAK_SEED", std::to_string(runSeed));
    for (unsigned round = 0; round < ROUNDS; ++round) {
        const unsigned seed = runSeed + round;
        SCOPED_TRACE(::testing::Message() << "TONVELA_SOAK_SEED=" << runSeed << " TONVELA_SOAK_STEPS=" << TotalSteps()
                                          << ", round " << round);
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const QString scoreFile = scratch.filePath(QStringLiteral("score.QR604"));
        Scene scene;
        scene.Open(0);
        scene.Open(1);
        OneScore scores(scene.document);
        RecordedMessages messages;
        Autosave autosave(scores, {scratch.filePath(QStringLiteral("recovery")), scratch.filePath(QStringLiteral("kept-aside"))},
                          messages);
        ASSERT_TRUE(autosave.Start());
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        for (int step = 0; step < steps; ++step) {
            CVantoView& view = *scene.views[pick(2)];
            const int action = pick(26);
            switch (action) {
                case 0: view.InsertSymbol(1 + pick(KIND_COUNT - 1)); break;
                case 1: view.AddText(u"12 3"); break;
                case 2: view.ExecuteCommand(cmd::EDIT_SELECT_ALL); break;
                case 3: view.ExecuteCommand(cmd::EDIT_DELETE); break;
                case 4: view.ExecuteCommand(cmd::EDIT_COPY); break;
                case 5:  // pasting the whole score again and again would double it without end
                    if (scene.document->objects.size() < MOST_OBJECTS_TO_PASTE_INTO) view.ExecuteCommand(cmd::EDIT_PASTE);
                    break;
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
                case 24:  // a save, perhaps while a press is held, and the copy goes with it
                    ASSERT_EQ(SaveScoreFile(*scene.document, scoreFile).toStdString(), "") << "step " << step;
                    scores.TitleChanged();
                    ASSERT_TRUE(SavedAsItIs(*scene.document, scoreFile)) << "step " << step;
                    ASSERT_TRUE(CopiedIfModified(*scene.document, autosave)) << "step " << step;
                    break;
                case 25:  // an autosave round, as its timer makes it
                    ASSERT_TRUE(autosave.WriteCopies()) << "step " << step;
                    ASSERT_TRUE(CopiedIfModified(*scene.document, autosave)) << "step " << step;
                    break;
            }
            ASSERT_TRUE(OwnedOnceAndSelectionsValid(scene)) << "step " << step << " action " << action;
            // Every so many steps, not every step: a fresh paint of both windows costs more
            // than most steps, and a stray outline stays until it is found.
            if (step % COMPARE_EVERY == 0) {
                ASSERT_TRUE(SurfacesAsFreshlyPainted(scene)) << "step " << step;
            }
        }
        for (const auto& view : scene.views) QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
        QApplication::processEvents();  // a failure autosave tells comes once its round is over
        EXPECT_EQ(messages.errors, std::vector<std::string>{});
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
