// The About box: its title, text, sizes, and how it opens and closes.
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include "shell/ShellTestSupport.h"
#include "shell/AboutDlg.h"
#include "resources/CommandIds.h"

namespace tonvela {
namespace {

TEST(AboutBox, TitleTextAndLayout) {
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于Tonvela"));
    EXPECT_EQ(about.size(), QSize(535, 305));
    EXPECT_EQ(about.Button()->text(), QStringLiteral("建设中..."));
    EXPECT_EQ(about.Button()->geometry(), QRect(230, 245, 70, 25));
    EXPECT_EQ(about.TextBox()->geometry(), QRect(70, 15, 448, 220));

    const QString text = CAboutDlg::AboutText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Tonvela (Vanto)\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n版本 (Version) 0.2")));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 14);
    // The empty lines stand where the box has them; the six free lines are not empty.
    for (int line : {4, 5, 8, 9, 11, 13}) EXPECT_TRUE(lines[line - 1].isEmpty()) << line;
    for (int line : {2, 3, 6, 7, 10, 12}) EXPECT_FALSE(lines[line - 1].isEmpty()) << line;
    // Shown as lines, not as one line with stray carriage returns.
    EXPECT_EQ(about.TextBox()->document()->blockCount(), 14);
    EXPECT_FALSE(about.TextBox()->toPlainText().contains(u'\r'));
    // All fourteen fit the box: none is cut off at the bottom.
    about.show();
    EXPECT_LE(about.TextBox()->document()->size().height(), about.TextBox()->viewport()->height());
}

TEST(AboutBox, ButtonAndEscapeCloseIt) {
    CAboutDlg about;
    about.show();
    QTest::mouseClick(about.Button(), Qt::LeftButton);
    EXPECT_EQ(about.result(), QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());
    about.show();
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(ShellFrameTest, AboutOpensModallyFromTheLastMainToolbarButton) {
    QAction* last = Frame().MainToolBar()->actions().back();
    ASSERT_EQ(last, Frame().Action(cmd::APP_ABOUT));
    EXPECT_TRUE(last->isEnabled());
    QString seen;
    QTimer::singleShot(0, [&seen] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            seen = box->windowTitle();
            box->close();
        }
    });
    last->trigger();
    EXPECT_EQ(seen, QStringLiteral("关于Tonvela"));
}

}  // namespace
}  // namespace tonvela
