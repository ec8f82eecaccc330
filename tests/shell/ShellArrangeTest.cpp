// The arrange commands as a user reaches them: items of the menu "对齐(&A)" and buttons of the
// main toolbar on a score opened from a file, enabled by the selection, saved and read back.
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "shell/ShellTestSupport.h"
#include "files/ScoreFileIo.h"
#include "model/LineObjects.h"
#include "model/MuChar.h"
#include "resources/CommandIds.h"
#include "view/VantoView.h"

namespace tonvela {
namespace {

struct Box {
    double x, y, cx, cy;
    bool operator==(const Box&) const = default;
};

void PrintTo(const Box& b, std::ostream* os) {
    os->precision(17);
    *os << "{" << b.x << ", " << b.y << ", " << b.cx << ", " << b.cy << "}";
}

std::vector<Box> BoxesOf(const CVantoDoc& doc) {
    std::vector<Box> boxes;
    for (const auto& obj : doc.objects) boxes.push_back({obj->x, obj->y, obj->cx, obj->cy});
    return boxes;
}

class ShellArrangeTest : public ShellFrameTest {
protected:
    // Opens a score of three digits in a row, three bar lines and a line right of the page.
    CVantoView* OpenScore() {
        CVantoDoc doc;
        const Box boxes[] = {{0.1, 0.1, 0.025, 0.025},   {0.5, 0.12, 0.025, 0.025},  {0.2, 0.11, 0.025, 0.025},
                             {0.3, 0.3, 0.00625, 0.03},  {0.7, 0.32, 0.00625, 0.03}, {0.4, 0.31, 0.00625, 0.03},
                             {1.3, 0.5, 0.05, 0.00625}};
        for (std::size_t i = 0; i < std::size(boxes); ++i) {
            std::unique_ptr<CMuObj> obj;
            if (i < 3) {
                auto glyph = std::make_unique<CMuChar>();
                glyph->glyph = static_cast<char16_t>(u'1' + i);
                obj = std::move(glyph);
            } else if (i < 6) {
                obj = std::make_unique<CMuBar>();
            } else {
                obj = std::make_unique<CMuLine>();
            }
            obj->x = boxes[i].x;
            obj->y = boxes[i].y;
            obj->cx = boxes[i].cx;
            obj->cy = boxes[i].cy;
            doc.Adopt(std::move(obj));
        }
        path_ = TempPath(QStringLiteral("row.QR604"));
        EXPECT_TRUE(SaveScoreFile(doc, path_).isEmpty());
        CChildFrame* frame = Docs().OpenDocumentFile(path_);
        return frame != nullptr ? frame->View() : nullptr;
    }

    void Select(CVantoView& view, std::initializer_list<int> indexes) {
        ObjectRefs refs;
        for (int i : indexes) refs.push_back(view.GetDocument().objects[static_cast<std::size_t>(i)]);
        view.SetSelection(std::move(refs));
    }

    // Opens the menu "对齐(&A)" and clicks the item of that text.
    void ChooseArrangeItem(const QString& text) {
        QMenu* menu = MenuBarMenu(QStringLiteral("对齐(&A)"));
        ASSERT_NE(menu, nullptr);
        menu->popup(Frame().mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* item = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == text) item = action;
        ASSERT_NE(item, nullptr) << text.toStdString();
        ASSERT_TRUE(item->isEnabled()) << text.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000));
    }

    QToolButton* Button(int id) {
        return qobject_cast<QToolButton*>(Frame().MainToolBar()->widgetForAction(Frame().Action(id)));
    }

    // Clicks the main toolbar's button of `id`.
    void ClickButton(int id) {
        QToolButton* button = Button(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QString path_;
};

TEST_F(ShellArrangeTest, MenuAndToolbarArrangeTheSelectionAndTheFileKeepsTheExactValues) {
    CVantoView* view = OpenScore();
    ASSERT_NE(view, nullptr);

    // Two digits: align and size on, distribute off.
    Select(*view, {0, 1});
    EXPECT_TRUE(Button(cmd::ALIGN_LEFT)->isEnabled());
    EXPECT_TRUE(Button(cmd::SAME_SIZE)->isEnabled());
    EXPECT_FALSE(Button(cmd::DISTRIBUTE_HORIZONTAL)->isEnabled());
    EXPECT_TRUE(Frame().Action(cmd::BRING_BACK)->isEnabled());

    // The three digits onto one line with the last one chosen, then evenly spaced.
    Select(*view, {0, 1, 2});
    EXPECT_TRUE(Button(cmd::DISTRIBUTE_HORIZONTAL)->isEnabled());
    ChooseArrangeItem(QStringLiteral("上对齐(&T)"));
    ClickButton(cmd::DISTRIBUTE_HORIZONTAL);

    // The bar lines onto one bottom line, then the first one as tall as the first digit:
    // it cannot grow wider, but it is raised to its minimum width.
    Select(*view, {3, 4, 5});
    ClickButton(cmd::ALIGN_BOTTOM);
    Select(*view, {3, 0});
    ChooseArrangeItem(QStringLiteral("高度一致(&I)"));

    // The stray line comes back and is the one selected.
    Select(*view, {});
    EXPECT_FALSE(Button(cmd::ALIGN_LEFT)->isEnabled());
    ChooseArrangeItem(QStringLiteral("越界字符归位(&P)"));
    EXPECT_EQ(view->GetSelection(), ObjectRefs{view->GetDocument().objects[6]});
    EXPECT_EQ(view->History().size(), 5u);

    const std::vector<Box> expected = {
        {0.1, 0.11, 0.025, 0.025},
        {0.5, 0.11, 0.025, 0.025},
        {0.1 + 0.2, 0.11, 0.025, 0.025},
        {0.3, 0.31 + 0.03 - 0.03, 0.01, 0.025},
        {0.7, 0.31 + 0.03 - 0.03, 0.00625, 0.03},
        {0.4, 0.31, 0.00625, 0.03},
        {0.94, 0.5, 0.05, 0.00625},
    };
    EXPECT_EQ(BoxesOf(view->GetDocument()), expected);

    // One undo and one redo of the last step, from the toolbar.
    ClickButton(cmd::EDIT_UNDO);
    EXPECT_EQ(view->GetDocument().objects[6]->x, 1.3);
    ClickButton(cmd::EDIT_REDO);
    EXPECT_EQ(BoxesOf(view->GetDocument()), expected);

    ClickButton(cmd::FILE_SAVE);
    EXPECT_FALSE(view->GetDocument().IsModified());
    const LoadResult read = LoadScoreFile(path_);
    ASSERT_NE(read.document, nullptr) << read.error.toStdString();
    EXPECT_EQ(BoxesOf(*read.document), expected);
}

}  // namespace
}  // namespace tonvela
