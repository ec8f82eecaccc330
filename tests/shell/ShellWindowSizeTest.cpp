// The size a new score window opens at: three quarters of the window area, or wider where
// that shows the page's whole width, never wider than the area.
#include <QScreen>
#include <QScrollBar>

#include "shell/ShellTestSupport.h"
#include "view/VantoView.h"

namespace tonvela {
namespace {

// Sets TONVELA_SCREEN_WIDTH, which the page width follows, for one scope.
class ScreenWidthScope {
public:
    explicit ScreenWidthScope(int width) : old_(qgetenv("TONVELA_SCREEN_WIDTH")) {
        qputenv("TONVELA_SCREEN_WIDTH", QByteArray::number(width));
    }
    ~ScreenWidthScope() { qputenv("TONVELA_SCREEN_WIDTH", old_); }

private:
    QByteArray old_;
};

TEST(ShellWindowSize, ScoreWindowShowsThePagesWidthWhereTheAreaAllows) {
    QApplication::setQuitOnLastWindowClosed(false);
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    struct Case {
        const char* what;
        int screenWidth;      // the page is 0.8 of it
        bool beforeShowing;   // made before the main window shows, as at start-up
    };
    const Case cases[] = {
        {"a page wider than three quarters of the area, at start-up", screen * 19 / 20, true},
        {"the same, opened later", screen * 19 / 20, false},
        {"a page wider than the area", screen * 3 / 2, true},
        {"a narrow page", screen / 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenWidthScope width(c.screenWidth);
        QTemporaryDir dir;
        FontCache fonts;
        FakePrompts prompts;
        RecentFileList recent(std::make_unique<QSettings>(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat),
                              res::RECENT_FILE_COUNT);
        CMainFrame frame(fonts, prompts, recent);
        const auto show = [&] {
            // As the program shows its main window.
            frame.setGeometry(frame.screen()->availableGeometry());
            frame.showMaximized();
            QCoreApplication::processEvents();
        };
        if (!c.beforeShowing) show();
        CChildFrame* window = frame.Documents().NewDocument();
        ASSERT_NE(window, nullptr);
        if (c.beforeShowing) show();
        QCoreApplication::processEvents();

        const CVantoView* view = window->View();
        const int page = view->Geometry().pageWidth;
        const QRect area = frame.MdiArea()->viewport()->rect();
        const QRect placed = window->geometry();
        EXPECT_TRUE(area.contains(placed)) << "area " << area.width() << "x" << area.height() << ", window at "
                                           << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                           << placed.height();
        EXPECT_GE(placed.width(), area.width() * 3 / 4);
        if (page + 60 <= area.width()) {
            EXPECT_GE(view->viewport()->width(), page) << "page " << page << ", area " << area.width();
            EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
            // No wider than it needs to be beyond three quarters of the area.
            EXPECT_LE(view->viewport()->width(), std::max(page, area.width() * 3 / 4) + 20);
        }
        if (page >= area.width()) {
            EXPECT_EQ(placed.width(), area.width());
        }
        frame.Documents().CloseAllWithoutPrompt();
    }
}

// Windows made at start-up follow the area while its size settles (the window manager
// maximising the main window), cascaded in the order they were made, until the user moves
// one: that one stays where the user put it.
TEST(ShellWindowSize, StartUpWindowsFollowTheAreaUntilMoved) {
    QApplication::setQuitOnLastWindowClosed(false);
    const ScreenWidthScope width(QGuiApplication::primaryScreen()->availableGeometry().width() / 2);
    QTemporaryDir dir;
    FontCache fonts;
    FakePrompts prompts;
    RecentFileList recent(std::make_unique<QSettings>(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat),
                          res::RECENT_FILE_COUNT);
    CMainFrame frame(fonts, prompts, recent);
    CChildFrame* first = frame.Documents().NewDocument();
    CChildFrame* second = frame.Documents().NewDocument();
    frame.resize(600, 500);
    frame.show();
    QCoreApplication::processEvents();
    const auto area = [&] { return frame.MdiArea()->viewport()->size(); };
    EXPECT_EQ(first->geometry().topLeft(), QPoint(0, 0));
    EXPECT_GT(second->geometry().x(), 0) << "one step down the cascade";
    EXPECT_EQ(second->geometry().x(), second->geometry().y());
    EXPECT_EQ(first->width(), std::max(320, area().width() * 3 / 4));

    const QRect moved(5, 7, 330, 250);
    second->setGeometry(moved);
    frame.resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(first->width(), std::max(320, area().width() * 3 / 4)) << "followed the area";
    EXPECT_EQ(second->geometry(), moved) << "kept where the user put it";
    frame.Documents().CloseAllWithoutPrompt();
}

}  // namespace
}  // namespace tonvela
