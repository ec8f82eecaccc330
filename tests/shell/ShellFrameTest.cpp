// The main frame: menus that follow the open scores, routing and enabled states, keys,
// window titles, bands, status bar and the services it offers the views.
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QCollator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QtEndian>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <cstring>

#include "shell/ShellTestSupport.h"
#include "shell/MainDlgBar.h"
#include "shell/ResourceText.h"
#include "shell/StatusBar.h"
#include "resources/CommandIds.h"
#include "view/VantoView.h"

namespace tonvela {
namespace {

// The visible items of a menu: their text, "-" for a separator, "(off)" after a disabled one.
QStringList Items(QMenu* menu) {
    // An invisible action is skipped before anything is recorded, so hiding an item removes it
    // from the result, while a disabled item stays and only gains the "(off)" mark.
    QStringList items;
    for (QAction* action : menu->actions()) {
        if (!action->isVisible()) continue;
        if (action->isSeparator())
            items.append(QStringLiteral("-"));
        else
            items.append(action->text() + (action->isEnabled() ? QString() : QStringLiteral("(off)")));
    }
    return items;
}

// Builds the list in the form Items() gives for a menu with every entry enabled: no "(off)" mark
// is added here, so a caller has to strip the marks before comparing. Every id other than
// SEPARATOR must be known to FindCommand, because its result is dereferenced directly.
QStringList ExpectedItems(const res::MenuDef& def) {
    QStringList items;
    for (int id : def.items)
        items.append(id == res::SEPARATOR ? QStringLiteral("-") : ResText(res::FindCommand(id)->menuText));
    return items;
}

TEST_F(ShellFrameTest, MenuBarHoldsFileAndViewOnlyWhileNoScoreIsOpen) {
    // The titles keep their "&" mnemonic markers, so the comparison covers the access keys as well
    // as the words.
    const QStringList noScore = {QStringLiteral("文件(&F)"), QStringLiteral("视图(&V)")};
    QStringList score;
    for (const res::MenuDef& def : res::ScoreMenu()) score.append(ResText(def.title));

    EXPECT_EQ(MenuBarTitles(), noScore);
    CChildFrame* first = Docs().NewDocument();
    EXPECT_EQ(MenuBarTitles(), score);
    Docs().NewDocument();
    // Two scores are open here, and closing the older one must leave the full menu bar in place.
    // The menus depend on whether a score remains, not on which one was closed.
    first->close();
    Settle();
    EXPECT_EQ(MenuBarTitles(), score);  // one score is still open
    Docs().CloseAllWithoutPrompt();
    Settle();
    EXPECT_EQ(MenuBarTitles(), noScore);
}

// The same check runs twice, first with no score open and then with one, because the menu bar is
// built from a different resource list in each state. The assertion inside the lambda leaves only
// the lambda: a missing menu ends that round, but the test goes on.
TEST_F(ShellFrameTest, MenusShowTheResourceItemsWithTheEmptyRecentListGreyed) {
    // Without a score: every menu as the resource lists it; the placeholder is disabled.
    const auto check = [this](std::span<const res::MenuDef> defs) {
        for (const res::MenuDef& def : defs) {
            QMenu* menu = MenuBarMenu(ResText(def.title));
            ASSERT_NE(menu, nullptr) << ResText(def.title).toStdString();
            // The signal stands in for the user opening the menu. The window list is filled in at
            // this moment, so reading the actions without it could show an outdated list.
            emit menu->aboutToShow();
            const QStringList expected = ExpectedItems(def);
            QStringList texts = Items(menu);
            // Compare texts; the enabled state of the placeholder is checked on its own.
            for (QString& t : texts) t.remove(QStringLiteral("(off)"));
            // Only as many entries as the resource defines are compared. A menu that is too short
            // also fails, since mid() then returns fewer entries than expected.
            EXPECT_EQ(texts.mid(0, expected.size()), expected) << ResText(def.title).toStdString();
            // After the resource items only the window menu has more: the list of windows.
            const QStringList rest = texts.mid(expected.size());
            // Without a document even the window menu may hold nothing beyond its resource items,
            // so the extra entries are accepted only when a score is open.
            if (menu != MenuBarMenu(QStringLiteral("窗口(&W)")) || Docs().DocumentCount() == 0) {
                EXPECT_TRUE(rest.isEmpty()) << ResText(def.title).toStdString();
            } else {
                EXPECT_EQ(rest, (QStringList{QStringLiteral("-"), QStringLiteral("&1 我的曲谱1")}));
            }
        }
    };
    check(res::NoScoreMenu());
    // The "(off)" marks were stripped inside the lambda, so the greyed placeholder is checked here
    // by its action and again by its menu text.
    EXPECT_FALSE(Frame().Action(cmd::FILE_MRU_FIRST)->isEnabled());
    EXPECT_TRUE(Items(MenuBarMenu(QStringLiteral("文件(&F)"))).contains(QStringLiteral("最近的文件(off)")));
    Docs().NewDocument();
    check(res::ScoreMenu());
}

// Tries each route to a disabled command in turn: the key, the action and a direct RunCommand
// call. The second half repeats the key test for a command that has no handler at all, with a
// selection present that a working cut would remove.
TEST_F(ShellFrameTest, DisabledCommandRunsNeitherFromItsActionNorItsKeyNorAStaleState) {
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    QAction* save = Frame().Action(cmd::FILE_SAVE);
    ASSERT_FALSE(save->isEnabled());  // no score open

    QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
    save->trigger();
    // RunCommand reports through its result that nothing ran, so a caller can tell a refused
    // command from one that was carried out.
    EXPECT_FALSE(Frame().RunCommand(cmd::FILE_SAVE));
    // A button or item left enabled by mistake still does not run it: the routing asks again.
    save->setEnabled(true);
    save->trigger();
    // Saving a score that has no file would ask for a name. An empty list of proposed names
    // therefore shows that none of the attempts above got as far as the prompt.
    EXPECT_TRUE(prompts_.proposedNames.isEmpty());
    EXPECT_FALSE(save->isEnabled());  // and the refresh after the attempt puts the state right

    // Cut has keys but no handler: Ctrl+X and Shift+Delete leave the score and its
    // selection alone, whether the frame or the score window has the keyboard.
    CChildFrame* frame = Docs().NewDocument();
    CVantoView* view = frame->View();
    view->AddText(u"12", u"新宋体");
    // Adding the text has modified the score. The flag is cleared so that the check at the end
    // reports only what the key presses did.
    frame->Document().SetModifiedFlag(false);
    const std::size_t objects = frame->Document().objects.size();
    const std::size_t selected = view->GetSelection().size();
    // With nothing selected a cut would have nothing to take away, and the unchanged counts below
    // would prove nothing.
    ASSERT_GT(selected, 0u);
    EXPECT_FALSE(Frame().Action(cmd::EDIT_CUT)->isEnabled());
    // The casts give both list entries the type QWidget*. Without them the braced list has no
    // single element type and the loop does not compile.
    for (QWidget* target : {static_cast<QWidget*>(&Frame()), static_cast<QWidget*>(view)}) {
        QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Delete, Qt::ShiftModifier);
    }
    EXPECT_EQ(frame->Document().objects.size(), objects);
    EXPECT_EQ(view->GetSelection().size(), selected);
    EXPECT_FALSE(frame->Document().IsModified());
}

TEST_F(ShellFrameTest, KeysRunTheirCommands) {
    Frame().activateWindow();
    // Qt matches window shortcuts only in the active window, so the key presses must wait until
    // the activation has really happened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    QTest::keyClick(&Frame(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(&Frame(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(WindowTitles(), (QStringList{QStringLiteral("我的曲谱1"), QStringLiteral("我的曲谱2")}));
    ASSERT_EQ(Frame().ActiveFrame()->windowTitle(), QStringLiteral("我的曲谱2"));
    // With two windows, forward and backward both lead to the other one: F6 goes from 2 to 1, and
    // Shift+F6 from 1 back to 2.
    QTest::keyClick(&Frame(), Qt::Key_F6);
    EXPECT_EQ(Frame().ActiveFrame()->windowTitle(), QStringLiteral("我的曲谱1"));
    QTest::keyClick(&Frame(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(Frame().ActiveFrame()->windowTitle(), QStringLiteral("我的曲谱2"));
}

TEST_F(ShellFrameTest, NewScoresAreNumberedAndExtraWindowsCarryTheirNumber) {
    EXPECT_EQ(Docs().NewDocument()->windowTitle(), QStringLiteral("我的曲谱1"));
    EXPECT_EQ(Docs().NewDocument()->windowTitle(), QStringLiteral("我的曲谱2"));
    ASSERT_TRUE(Frame().RunCommand(cmd::WINDOW_NEW));  // on the active score, 我的曲谱2
    // The first window of the score is renamed too: as soon as a second one exists, "我的曲谱2"
    // becomes "我的曲谱2:1". The other score has a single window and keeps its plain title.
    EXPECT_EQ(WindowTitles(), (QStringList{QStringLiteral("我的曲谱1"), QStringLiteral("我的曲谱2:1"),
                                           QStringLiteral("我的曲谱2:2")}));
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Cordano - 我的曲谱2:2"));
    // Both windows show the one document.
    const std::vector<CChildFrame*> both = Docs().FramesOf(Frame().ActiveFrame()->Document());
    ASSERT_EQ(both.size(), 2u);
    // Comparing addresses rather than contents proves that the windows share one document, not two
    // equal copies.
    EXPECT_EQ(&both[0]->View()->GetDocument(), &both[1]->View()->GetDocument());

    Frame().ActiveFrame()->close();
    Settle();
    // With one window left the ":1" suffix goes away again.
    EXPECT_EQ(WindowTitles(), (QStringList{QStringLiteral("我的曲谱1"), QStringLiteral("我的曲谱2")}));
    // Numbers are not reused once every score is closed.
    Docs().CloseAllWithoutPrompt();
    Settle();
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Cordano"));
    // The extra window used up no number: the two NewDocument calls took 1 and 2, so the next
    // score is 3.
    EXPECT_EQ(Docs().NewDocument()->windowTitle(), QStringLiteral("我的曲谱3"));
}

// Qt adds the title of a maximised subwindow to the title of its main window by itself. A frame
// that also writes the score name could then show it twice, so each way of changing the active
// window, its state or its name is followed by a check of the whole title.
TEST_F(ShellFrameTest, MaximisedScoreIsNamedOnceInTheTitle) {
    const auto title = [this] {
        // The title is read only after Settle(), so each check sees the state after the window
        // change has been dealt with.
        Settle();
        return Frame().windowTitle();
    };
    CChildFrame* first = Docs().NewDocument();
    first->showMaximized();
    EXPECT_EQ(title(), QStringLiteral("Cordano - 我的曲谱1"));
    Docs().NewDocument();  // opens maximised, as the current window is
    ASSERT_TRUE(Frame().ActiveFrame()->isMaximized());
    EXPECT_EQ(title(), QStringLiteral("Cordano - 我的曲谱2"));
    Frame().MdiArea()->setActiveSubWindow(first);
    EXPECT_EQ(title(), QStringLiteral("Cordano - 我的曲谱1"));
    ASSERT_TRUE(Frame().RunCommand(cmd::WINDOW_NEW));
    // The window opened by the command is the second one on the first score, hence ":2". Closing
    // it brings back the plain name.
    EXPECT_EQ(title(), QStringLiteral("Cordano - 我的曲谱1:2"));
    Frame().ActiveFrame()->close();
    EXPECT_EQ(title(), QStringLiteral("Cordano - 我的曲谱1"));
    Frame().ActiveFrame()->showNormal();
    EXPECT_EQ(title(), QStringLiteral("Cordano - 我的曲谱1"));
    Frame().ActiveFrame()->showMaximized();
    EXPECT_EQ(title(), QStringLiteral("Cordano - 我的曲谱1"));
    prompts_.saveName = TempPath(QStringLiteral("renamed"));  // saving renames the score
    ASSERT_TRUE(Frame().RunCommand(cmd::FILE_SAVE_AS));
    // The name was given without an extension, so the title also shows that saving added ".QR604"
    // and that the window took over the new file name.
    EXPECT_EQ(title(), QStringLiteral("Cordano - renamed.QR604"));
    Docs().CloseAllWithoutPrompt();
    EXPECT_EQ(title(), QStringLiteral("Cordano"));
}

TEST_F(ShellFrameTest, WindowMenuListsTheOpenWindowsAndActivatesTheChosenOne) {
    Docs().NewDocument();
    Docs().NewDocument();
    QMenu* window = MenuBarMenu(QStringLiteral("窗口(&W)"));
    ASSERT_NE(window, nullptr);
    emit window->aboutToShow();
    const QStringList items = Items(window);
    // Only the last three entries are compared, so the test does not depend on how many resource
    // items come before the window list.
    ASSERT_EQ(items.mid(items.size() - 3),
              (QStringList{QStringLiteral("-"), QStringLiteral("&1 我的曲谱1"), QStringLiteral("&2 我的曲谱2")}));
    // The last entry is the second window, so the one at size - 2 is the first. It is unchecked
    // because the score created last is the active one.
    QAction* first = window->actions().at(window->actions().size() - 2);
    EXPECT_FALSE(first->isChecked());
    first->trigger();
    EXPECT_EQ(Frame().ActiveFrame()->windowTitle(), QStringLiteral("我的曲谱1"));
    // Shown again, the list is rebuilt, not appended to.
    emit window->aboutToShow();
    EXPECT_EQ(Items(window).size(), items.size());
}

TEST_F(ShellFrameTest, TileStacksTwoWindowsWithoutOverlap) {
    Docs().NewDocument();
    Docs().NewDocument();
    ASSERT_TRUE(Frame().RunCommand(cmd::WINDOW_TILE));
    const QList<QMdiSubWindow*> windows = Frame().MdiArea()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 2);
    const QRect area = Frame().MdiArea()->viewport()->rect();
    // Two windows that are both as wide as the whole area and do not intersect can only lie one
    // above the other, which is what the tile command has to produce.
    EXPECT_EQ(windows[0]->geometry().width(), area.width());
    EXPECT_EQ(windows[1]->geometry().width(), area.width());
    EXPECT_FALSE(windows[0]->geometry().intersects(windows[1]->geometry()));
}

TEST_F(ShellFrameTest, BandsAreMainTextAndSymbolsAtTheTopInThatOrder) {
    QToolBar* bands[] = {Frame().MainToolBar(), Frame().TextBarBand(), Frame().SymbolToolBar()};
    for (QToolBar* band : bands) {
        EXPECT_EQ(Frame().toolBarArea(band), Qt::TopToolBarArea);
        EXPECT_TRUE(band->isMovable());
        EXPECT_FALSE(band->isFloatable());
    }
    // Orders the bands by row first and by horizontal position within a row. The test thus holds
    // whether the bands share a row or wrap onto several: a band at y 0, x 300 comes before one at
    // y 30, x 0.
    const auto before = [](QToolBar* a, QToolBar* b) {
        return a->y() < b->y() || (a->y() == b->y() && a->x() < b->x());
    };
    EXPECT_TRUE(before(bands[0], bands[1]));
    EXPECT_TRUE(before(bands[1], bands[2]));

    // The toolbars hold the resource layouts, separators included.
    const auto layoutOf = [](QToolBar* bar) {
        // The ids are read back from the property stored on each action, since an action itself
        // knows no command number. An action without that property would show up as 0.
        std::vector<int> ids;
        for (QAction* action : bar->actions())
            ids.push_back(action->isSeparator() ? res::SEPARATOR : action->property("tonvelaCommandId").toInt());
        return ids;
    };
    // begin() and end() come from two separate calls, so MainToolbar() must hand out the same
    // storage every time. The same applies to SymbolToolbar().
    EXPECT_EQ(layoutOf(bands[0]), std::vector<int>(res::MainToolbar().begin(), res::MainToolbar().end()));
    EXPECT_EQ(layoutOf(bands[2]), std::vector<int>(res::SymbolToolbar().begin(), res::SymbolToolbar().end()));
    for (QAction* action : bands[2]->actions()) {
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }
    }
}

TEST_F(ShellFrameTest, ButtonsShowTheirTooltipAndPromptAndNoneWithoutAString) {
    struct Case {
        int id;
        QString tip;
        QString prompt;
    };
    const Case cases[] = {
        {cmd::FILE_NEW, QStringLiteral("新建"), QStringLiteral("创建新文档")},
        {cmd::APP_ABOUT, QStringLiteral("关于"), QStringLiteral("显示程序信息、版本号和版权")},
        {32792, QStringLiteral("重音"), QStringLiteral("重音")},
        {cmd::ZOOM_IN, QString(), QString()},  // the zoom commands have no prompt string
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* action = Frame().Action(c.id);
        // The commands in the table are spread over two bars, and widgetForAction() finds a button
        // only in the bar that holds the action.
        QToolBar* bar =
            Frame().MainToolBar()->actions().contains(action) ? Frame().MainToolBar() : Frame().SymbolToolBar();
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(action->statusTip(), c.prompt);
        QToolTip::hideText();
        // Qt hides a tooltip with a delay. Without the wait, the tip of the previous button could
        // still be visible and be taken for the tip of this one.
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
        // The help event is sent straight to the button, which avoids moving the real pointer and
        // waiting for the hover delay. It carries the same point twice, in button and in screen
        // coordinates.
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &help);
        // No visible tooltip counts as an empty text, which is the expected result for the zoom
        // command.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.tip);
    }
    QToolTip::hideText();
}

TEST_F(ShellFrameTest, ViewSwitchesHideTheMainToolbarAndTheStatusBar) {
    ASSERT_TRUE(Frame().Action(cmd::VIEW_TOOLBAR)->isChecked());
    ASSERT_TRUE(Frame().RunCommand(cmd::VIEW_TOOLBAR));
    // isHidden() reports whether the bar itself was hidden, independently of whether its parent
    // window is on screen.
    EXPECT_TRUE(Frame().MainToolBar()->isHidden());
    EXPECT_FALSE(Frame().SymbolToolBar()->isHidden());  // the switch acts on the first bar only
    EXPECT_FALSE(Frame().Action(cmd::VIEW_TOOLBAR)->isChecked());
    // The bar is hidden through RunCommand and brought back through the action, so both routes
    // must toggle the same state and update the check mark.
    Frame().Action(cmd::VIEW_TOOLBAR)->trigger();
    EXPECT_FALSE(Frame().MainToolBar()->isHidden());
    EXPECT_TRUE(Frame().Action(cmd::VIEW_TOOLBAR)->isChecked());

    Frame().Action(cmd::VIEW_STATUS_BAR)->trigger();
    EXPECT_TRUE(Frame().Status()->isHidden());
    EXPECT_FALSE(Frame().Action(cmd::VIEW_STATUS_BAR)->isChecked());
}

TEST_F(ShellFrameTest, StatusBarShowsIdleTextAndTheLockStates) {
    EXPECT_EQ(Frame().Status()->IdlePane()->text(), QStringLiteral("就绪"));
    struct Case {
        // An empty optional stands for lock states that are not known. The last case shows that
        // all three panes then stay blank, just as if no lock were on.
        std::optional<LockKeys> keys;
        QString caps, num, scroll;
    };
    const Case cases[] = {
        {LockKeys{true, false, false}, QStringLiteral("CAP"), QString(), QString()},
        {LockKeys{false, true, true}, QString(), QStringLiteral("NUM"), QStringLiteral("SCRL")},
        {LockKeys{true, true, true}, QStringLiteral("CAP"), QStringLiteral("NUM"), QStringLiteral("SCRL")},
        {std::nullopt, QString(), QString(), QString()},
    };
    StatusBar& status = *Frame().Status();
    for (const Case& c : cases) {
        status.ShowLockKeys(c.keys);
        EXPECT_EQ(status.Indicator(cmd::INDICATOR_CAPS)->text(), c.caps);
        EXPECT_EQ(status.Indicator(cmd::INDICATOR_NUM)->text(), c.num);
        EXPECT_EQ(status.Indicator(cmd::INDICATOR_SCRL)->text(), c.scroll);
    }
    // The panes keep their width whether lit or not.
    status.ShowLockKeys(LockKeys{});
    // The width is measured with all locks off and compared with all on. If a pane grew with its
    // text, its neighbours would shift at every key press.
    const int dark = status.Indicator(cmd::INDICATOR_SCRL)->sizeHint().width();
    status.ShowLockKeys(LockKeys{true, true, true});
    EXPECT_EQ(status.Indicator(cmd::INDICATOR_SCRL)->sizeHint().width(), dark);
}

TEST_F(ShellFrameTest, TextBarListsSortedOutlineFamiliesWithTheDefaultFaceChosen) {
    const QStringList families = CMainDlgBar::FontFamilies();
    ASSERT_FALSE(families.isEmpty());
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Comparing each name with the one before it is enough to prove the whole list sorted. Equal
    // neighbours pass here.
    for (qsizetype i = 1; i < families.size(); ++i)
        EXPECT_LE(collator.compare(families[i - 1], families[i]), 0) << families[i].toStdString();
    for (const QString& family : families) EXPECT_FALSE(family.contains(u'@'));
    EXPECT_TRUE(families.contains(QStringLiteral("新宋体")));
    // Only the beginning is compared, so the chosen entry may carry something after the face name.
    EXPECT_TRUE(Frame().TextBar()->FontList()->currentText().startsWith(QStringLiteral("新宋体")));
}

// A copy of an installed font that names another vendor: the family then comes from two
// foundries, which the font database tells apart by a foundry suffix.
void AddSecondFoundryOf(const QString& fontFile) {
    QFile file(fontFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << fontFile.toStdString();
    QByteArray data = file.readAll();
    // A font file starts with a 12-byte header, with the table count as a big-endian 16-bit number
    // at offset 4. The assertions in this function leave only the function itself, so the calling
    // test continues after a failure.
    ASSERT_GT(data.size(), 12);
    const int tables = qFromBigEndian<quint16>(data.constData() + 4);
    bool patched = false;
    // Table records of 16 bytes follow the header. The second condition keeps a wrong count from
    // reading past the data: record 0 needs 28 bytes, record 1 needs 44.
    for (int i = 0; i < tables && 12 + 16 * (i + 1) <= data.size(); ++i) {
        const char* record = data.constData() + 12 + 16 * i;
        if (QByteArray(record, 4) != "OS/2") continue;
        // The table's offset from the start of the file is at byte 8 of its record. For a table at
        // 1000 the vendor field is at 1058 and fills bytes 1058 to 1061, so the data must hold at
        // least 1062 bytes.
        const quint32 vendorAt = qFromBigEndian<quint32>(record + 8) + 58;  // achVendID
        ASSERT_LE(vendorAt + 4, static_cast<quint32>(data.size()));
        std::memcpy(data.data() + vendorAt, "TVTS", 4);
        patched = true;
    }
    ASSERT_TRUE(patched);
    // The call returns -1 when the font is refused. The id is not kept and nothing here removes
    // the font, so it stays registered after this test.
    ASSERT_GE(QFontDatabase::addApplicationFontFromData(data), 0);
}

TEST_F(ShellFrameTest, TextBarListsEachFamilyOnceByItsPlainName) {
    AddSecondFoundryOf(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    const QStringList database = QFontDatabase::families();
    // These two checks confirm the starting point: the database really contains a suffixed family
    // and a generic one. Otherwise their absence from the text bar's list would mean nothing.
    ASSERT_TRUE(database.contains(QStringLiteral("DejaVu Sans [TVTS]"))) << database.join(u',').toStdString();
    ASSERT_TRUE(database.contains(QStringLiteral("Sans Serif")));

    const QStringList families = CMainDlgBar::FontFamilies();
    EXPECT_EQ(families.count(QStringLiteral("DejaVu Sans")), 1);
    for (const char* generic : {"Serif", "Sans Serif", "Monospace"})
        EXPECT_FALSE(families.contains(QLatin1String(generic))) << generic;
    for (const QString& family : families) {
        EXPECT_FALSE(family.contains(QStringLiteral(" ["))) << family.toStdString();
        EXPECT_EQ(families.count(family), 1) << family.toStdString();
        // The name, stored in a file as the face, selects that very family again (from
        // whichever foundry).
        if (family != QStringLiteral("新宋体")) {
            // QFontInfo names the family that was actually matched, not the one asked for, so a
            // silent substitution shows up. A foundry suffix is accepted: asking for "DejaVu Sans"
            // may give "DejaVu Sans [TVTS]".
            const QString chosen = QFontInfo(QFont(family)).family();
            EXPECT_TRUE(chosen == family || chosen.startsWith(family + QStringLiteral(" ["))) << chosen.toStdString();
        }
    }
}

TEST_F(ShellFrameTest, TextBarButtonStaysEnabledAndDoesNothingWithoutAScore) {
    CMainDlgBar& bar = *Frame().TextBar();
    EXPECT_TRUE(bar.AddButton()->isEnabled());
    EXPECT_EQ(bar.AddButton()->text(), QStringLiteral("加到乐谱"));
    bar.TextBox()->setText(QStringLiteral("1 2 3"));
    // The button, the Return key and the choice of a font are three separate ways into the bar's
    // handlers. None of them may create a score or clear the box when there is no view to receive
    // the text.
    QTest::mouseClick(bar.AddButton(), Qt::LeftButton);
    QTest::keyClick(bar.TextBox(), Qt::Key_Return);
    emit bar.FontList()->activated(0);
    EXPECT_EQ(Docs().DocumentCount(), 0);
    EXPECT_EQ(bar.TextBox()->text(), QStringLiteral("1 2 3"));  // the text stays
}

// Copy in one score and paste into another through the frame's commands: the clipboard
// is the frame's, shared by every view, and pasting elsewhere keeps the copied place.
TEST_F(ShellFrameTest, ViewsShareTheFramesClipboard) {
    CVantoView* first = Docs().NewDocument()->View();
    first->InsertSymbol(21);
    // The states are refreshed explicitly, so the check that follows sees the situation after the
    // insertion. Paste is still off because nothing has been copied.
    Frame().RefreshCommandStates();
    EXPECT_FALSE(Frame().Action(cmd::EDIT_PASTE)->isEnabled());
    ASSERT_TRUE(Frame().RunCommand(cmd::EDIT_COPY));
    EXPECT_EQ(Frame().Clipboard().objects.size(), 1u);
    EXPECT_EQ(Frame().Clipboard().source, first);

    CChildFrame* second = Docs().NewDocument();
    Settle();
    EXPECT_TRUE(Frame().Action(cmd::EDIT_PASTE)->isEnabled());
    ASSERT_TRUE(Frame().RunCommand(cmd::EDIT_PASTE));
    const CVantoDoc& pasted = second->View()->GetDocument();
    ASSERT_EQ(pasted.objects.size(), 1u);
    // Coordinates are fractions of the page, so 0.01 is one hundredth of the page width. The
    // pasted object must sit exactly there, without a shift.
    EXPECT_EQ(pasted.objects[0]->x, 0.01) << "no offset outside the copying view";

    Docs().CloseAllWithoutPrompt();
    Settle();
    EXPECT_EQ(Frame().Clipboard().objects.size(), 1u) << "closing the scores leaves the clipboard";
    // The copied objects outlive the view they came from, but the pointer to that view must be
    // cleared, or it would refer to a destroyed window.
    EXPECT_EQ(Frame().Clipboard().source, nullptr);
}

// The first press in a window that was not active activates it and starts the drag there:
// the focus moving into that window does not break the drag off.
TEST_F(ShellFrameTest, ADragInAWindowThatWasNotActiveMovesItsObjects) {
    CChildFrame* first = Docs().NewDocument();
    CVantoView& view = *first->View();
    view.InsertSymbol(2);  // a horizontal line at the top-left of the page
    // Inserting may leave the line selected. With the selection emptied, the press itself has to
    // pick the object up.
    view.SetSelection({});
    Docs().NewDocument();
    Settle();
    ASSERT_NE(Frame().ActiveView(), &view);
    // The line is held by reference and its position is copied, so the last check compares the
    // live object with where it started. The drag must therefore move this very object and not
    // replace it.
    const CMuObj& line = *view.GetDocument().objects[0];
    const double x = line.x;
    const Rect& r = line.rect;
    // The press is aimed at the centre of the line's rectangle, converted from page to client
    // coordinates: a rectangle from 0.1 to 0.3 is hit at 0.2.
    const Point at = view.Placement().PageToClient({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(at.x, at.y));
    // The activation and the focus change get their chance to arrive here, while the button is
    // still down. This is the moment at which a drag could be broken off.
    Settle();
    // A move event has no button of its own in Qt, hence NoButton, although the left button is
    // still held.
    QTest::mouseEvent(QTest::MouseMove, view.viewport(), Qt::NoButton, {}, QPoint(at.x + 20, at.y));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(at.x + 20, at.y));
    EXPECT_EQ(Frame().ActiveView(), &view);
    EXPECT_EQ(view.History().size(), 2u) << "the insertion and the move";
    // 20 pixels are turned into a fraction of the page width: on a page 800 pixels wide the line
    // moves by 0.025. The comparison is exact, with no tolerance for rounding.
    EXPECT_EQ(line.x, x + 20.0 / view.Geometry().pageWidth);
}

}  // namespace
}  // namespace tonvela
