/*
 * Builds the main window and ties together commands, score windows, bars, the song panel and
 * playback. A command's menu item, toolbar button and keys share one QAction, which goes through
 * RunCommand to the router; its chain holds the text bar, the print guard, the active view and the
 * frame's own handlers, in that order. RefreshCommandStates puts the answers of the same chain
 * back on the actions. Construction makes the actions before the menus and bars that look them up,
 * and teardown sets tearingDown_, so that late signals do not reach parts already gone.
 */
#include "shell/MainFrame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/AboutDlg.h"
#include "shell/ChildFrame.h"
#include "shell/DocumentManager.h"
#include "shell/JianpuPanel.h"
#include "shell/MainDlgBar.h"
#include "shell/Playback.h"
#include "shell/PlayingHosts.h"
#include "shell/RecentFileList.h"
#include "shell/ResourceText.h"
#include "shell/ShellPrompts.h"
#include "shell/StatusBar.h"
#include "shell/ToolbarIcons.h"
#include "resources/CommandIds.h"
#include "resources/CommandTable.h"
#include "resources/Dialogs.h"
#include "view/VantoView.h"

namespace tonvela {

namespace {

const char* const COMMAND_ID = "tonvelaCommandId";
// Set on actions whose prompt has no tooltip part; on other actions the property reads as an
// invalid value, which converts to false in eventFilter.
const char* const NO_TOOLTIP = "tonvelaNoToolTip";

// The window menu lists this many windows, as the window menus of the desktop do.
constexpr int WINDOW_LIST_LIMIT = 9;

// A maximised score window adds its name to the frame's title, in the toolkit's form
// "title - [name]", unless the title already holds "- [name]". The frame's title names the
// active score itself; given the plain form, the toolkit finds its name already there.
class MaximisedTitleForm : public QTranslator {
public:
    using QTranslator::QTranslator;
    // A QTranslator that has loaded no file counts as empty, and Qt sends no language change for
    // an empty one. This one answers from code, so it says that it holds something.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        // A null string means that this translator has no answer: Qt then asks the other
        // translators and falls back on the source text.
        if (qstrcmp(context, "QMdiSubWindow") != 0) return {};
        // The first form builds the joined title, the second is what the toolkit searches the
        // frame's title for. The two must keep matching each other and the form UpdateTitle uses.
        if (qstrcmp(sourceText, "%1 - [%2]") == 0) return QStringLiteral("%1 - %2");
        if (qstrcmp(sourceText, "- [%1]") == 0) return QStringLiteral("- %1");
        return {};
    }
};

}  // namespace

CMainFrame::CMainFrame(FontCache& fonts, ShellPrompts& prompts, RecentFileList& recent, QWidget* parent,
                       sound::PlayerOptions player)
    : QMainWindow(parent),
      titleForm_(std::make_unique<MaximisedTitleForm>()),
      fonts_(fonts),
      prompts_(prompts),
      recent_(recent),
      printGuard_(
          [this]() -> const CVantoDoc* {
              const CChildFrame* frame = ActiveFrame();
              return frame != nullptr ? &frame->Document() : nullptr;
          },
          prompts),
      router_([this](std::vector<CommandTarget*>& chain) {
          // The view is looked up whenever the router calls this, so commands follow the active
          // window; the entry is null when no score is open. The text bar stands first and so
          // answers for its own button, and the frame's handlers come last.
          chain.push_back(textBar_);
          chain.push_back(&printGuard_);
          chain.push_back(ActiveView());
          chain.push_back(&handlers_);
      }) {
    // Installed on the application, so it applies to the texts of QMdiSubWindow anywhere in the
    // process until the destructor takes it out again.
    QCoreApplication::installTranslator(titleForm_.get());
    setWindowTitle(ResText(res::MAIN_FRAME_TITLE));
    setWindowIcon(ApplicationIcon());
    setAcceptDrops(true);
    // No bar can be hidden or floated from a context menu: the bands live in the top area.
    setContextMenuPolicy(Qt::NoContextMenu);

    playback_ = std::make_unique<Playback>(std::move(player));
    // An enabled window shortcut takes Escape before the focused widget gets it. It is therefore
    // on just while something plays, switched by PlayingChanged, and at other times Escape reaches
    // the focused widget as usual.
    stopKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    stopKey_->setContext(Qt::WindowShortcut);
    stopKey_->setEnabled(false);
    connect(stopKey_, &QShortcut::activated, this, [this] { RunCommand(cmd::PLAY_STOP); });

    mdi_ = new QMdiArea(this);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    documents_ = std::make_unique<DocumentManager>(*mdi_, fonts_, prompts_, recent_);

    // The actions come first because the menus and bars find them through Action(). The handlers
    // name bars, the status bar and the panel that do not exist yet, which works because they read
    // those members when they run, not when they are added.
    CreateActions();
    CreateHandlers();
    CreateMenus();
    CreateToolBars();
    status_ = new StatusBar(this);
    setStatusBar(status_);
    CreatePanel();

    connect(documents_.get(), &DocumentManager::FramesChanged, this, &CMainFrame::OnFramesChanged);
    connect(documents_.get(), &DocumentManager::ViewCreated, this, [this](CVantoView* view) {
        // The services every view shares, handed over together as the view is made.
        view->SetClipboard(&clipboard_);
        view->SetPrinter(&Printer());
        connect(view, &CVantoView::CommandStateChanged, this, &CMainFrame::RefreshCommandStates);
    });
    // Qt also emits this with a null window when the last active one is deactivated. The argument
    // is dropped, and the calls below ask for the active frame themselves.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] {
        if (tearingDown_) return;
        UpdateTitle();
        RefreshCommandStates();
        panel_->Follow();
    });
    // A song file opens as a new score, its text in the panel.
    connect(documents_.get(), &DocumentManager::SongOpened, this, [this] {
        // Following comes before showing, so that the panel already holds the new score's text
        // when it appears and catches up.
        panel_->Follow();
        panel_->show();
        RefreshCommandStates();
    });
    connect(playback_.get(), &Playback::Problem, this, [this](const QString& message) { status_->showMessage(message); });
    connect(playback_.get(), &Playback::PlayingChanged, this, [this](bool playing) {
        stopKey_->setEnabled(playing);
        if (panel_ != nullptr) panel_->SetPlaying(playing);
        // Playing may change outside a command, where no refresh would follow; within a command
        // this call returns at once and RunCommand refreshes at its end.
        RefreshCommandStates();
    });
    // No frame has been announced yet: this first call puts up the menu of no score, sets the
    // title and gives the actions, which are created disabled, their first states.
    OnFramesChanged();
}

// Left to Qt, the child widgets would go in the base class destructor, after the frame's own
// members were already destroyed. The panel and the score windows are therefore deleted here by
// hand, in an order in which each still finds what it may call.
CMainFrame::~CMainFrame() {
    // The sound first: nothing plays, and nothing is marked, in a window going away.
    playback_->blockSignals(true);
    playback_->Stop();
    // The score windows go first, while the clipboard and the document manager they may
    // reach still exist.
    tearingDown_ = true;
    // The panel first, while the frame it asks for the active view and tells of its
    // visibility is still whole; it keeps its text as it goes.
    delete std::exchange(panel_, nullptr);
    documents_->blockSignals(true);
    mdi_->blockSignals(true);
    // The list is a copy, so deleting a window, which takes it out of the area, does not disturb
    // the loop.
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
    for (QMdiSubWindow* window : windows) delete window;
    QCoreApplication::removeTranslator(titleForm_.get());
}

// Commands -------------------------------------------------------------------------------

void CMainFrame::CreateActions() {
    // Since menus, bars and keys share the one action of a command, a state set on it in
    // RefreshCommandStates shows in all of them.
    for (const res::CommandInfo& info : res::Commands()) {
        auto* action = new QAction(this);
        const QString prompt = ResText(info.prompt);
        const QString tip = ResText(res::ToolTip(info.prompt));
        QString text = ResText(info.menuText);
        if (text.isEmpty()) text = tip;  // a button without a menu item: its tooltip names it
        action->setText(text);
        action->setStatusTip(ResText(res::StatusPrompt(info.prompt)));
        // An action without a tooltip answers with its menu text, so leaving it unset would still
        // show one. The flag lets eventFilter stop the tooltip instead.
        if (tip.isEmpty())
            action->setProperty(NO_TOOLTIP, true);
        else
            action->setToolTip(tip);
        QList<QKeySequence> keys;
        // Empty entries stand for no key. PortableText reads the key names the same way in every
        // language, where the native format would follow the translation.
        for (std::string_view key : info.keys) {
            if (key.empty()) continue;
            const QString text = QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
            keys.append(QKeySequence::fromString(text, QKeySequence::PortableText));
        }
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setProperty(COMMAND_ID, info.id);
        action->setEnabled(false);
        // A copy of the number, so that the lambda does not hold on to the loop's reference.
        const int id = info.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        // Keys work whether or not the command is in the menus shown now.
        addAction(action);
        actions_[info.id] = action;
    }
}

// Null for an id without a command. CreateMenu leaves such an id out, while CreateToolBars needs
// an action for every id in its layouts, so a new button must also stand in the command table.
QAction* CMainFrame::Action(int id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

bool CMainFrame::RunCommand(int id) {
    bool ran = false;
    {
        // The view and the document manager report their changes while the command runs;
        // one refresh after it covers them all.
        const QScopedValueRollback running(commandRunning_, true);
        ran = router_.Execute(id);
    }
    // This must stay outside the block above, where it would return at once. The rollback restores
    // the earlier value rather than false, so a command run from within another leaves the refresh
    // to the outer one.
    RefreshCommandStates();
    return ran;
}

// Asks the command chain for the state of each command and puts it on the action. It does nothing
// during teardown, when parts the handlers ask may be gone, nor while a command runs.
void CMainFrame::RefreshCommandStates() {
    if (tearingDown_ || commandRunning_) return;
    UpdateRecentFileItems();
    // One chain serves the whole pass, so that the states are all judged against the same active
    // view.
    const CommandRouter::Chain chain = router_.CurrentChain();
    for (const auto& [id, action] : actions_) {
        const CommandState state = CommandRouter::Query(id, chain);
        action->setEnabled(state.enabled);
        // Checkable is settled before the mark, since a checked state takes effect on a checkable
        // action alone. setChecked emits toggled and not triggered, so refreshing a mark does not
        // run the command.
        if (action->isCheckable() != state.checkable) action->setCheckable(state.checkable);
        if (state.checkable) action->setChecked(state.checked);
    }
    // The bar's button has no QAction, so its state is set by hand. The null checks here and below
    // cover refreshes that come before the bar or the panel is made.
    if (textBar_ != nullptr)
        textBar_->AddButton()->setEnabled(CommandRouter::Query(res::TEXT_BAR_ADD.id, chain).enabled);
    // An edit may have taken away the objects the panel's songs were read from.
    if (panel_ != nullptr) panel_->RefreshPlaceButton();
}

// The document manager does not exist during the first part of the constructor; until then there
// is no active frame.
CChildFrame* CMainFrame::ActiveFrame() const { return documents_ ? documents_->ActiveFrame() : nullptr; }

CVantoView* CMainFrame::ActiveView() const {
    const CChildFrame* frame = ActiveFrame();
    return frame != nullptr ? frame->View() : nullptr;
}

void CMainFrame::CreateHandlers() {
    const auto hasWindow = [this](CommandState& s) { s.enabled = ActiveFrame() != nullptr; };
    // Wraps an action on a document so that the active frame is looked up when the command runs,
    // not when it is added. With no frame it does nothing, which matters because RunCommand can be
    // called without regard to the enabled state.
    const auto onActiveDocument = [this](auto action) {
        return [this, action] {
            if (CChildFrame* frame = ActiveFrame()) action(frame->Document());
        };
    };

    handlers_.Add(cmd::FILE_NEW, [this] { documents_->NewDocument(); });
    handlers_.Add(cmd::FILE_OPEN, [this] { documents_->OpenWithDialog(); });
    handlers_.Add(cmd::FILE_CLOSE, onActiveDocument([this](CVantoDoc& doc) { documents_->CloseDocument(doc); }),
                  hasWindow);
    handlers_.Add(cmd::FILE_SAVE, onActiveDocument([this](CVantoDoc& doc) { documents_->SaveDocument(doc); }),
                  hasWindow);
    handlers_.Add(cmd::FILE_SAVE_AS, onActiveDocument([this](CVantoDoc& doc) { documents_->SaveDocumentAs(doc); }),
                  hasWindow);
    handlers_.Add(
        cmd::FILE_EXPORT,
        [this] {
            if (CVantoView* view = ActiveView()) ExportScore(*view, prompts_, exporter_);
        },
        [this](CommandState& s) { s.enabled = ActiveView() != nullptr && exporter_ != nullptr; });
    handlers_.Add(cmd::FILE_PRINT_SETUP, [this] { PrinterSetup(); });
    // The ids of the range run in step with the list, so the id less the first one is the index.
    // With three files, indexes 0 to 2 are enabled and 3 is not; with none, even index 0 is
    // disabled, which greys the placeholder.
    handlers_.AddRange(
        cmd::FILE_MRU_FIRST, cmd::FILE_MRU_LAST, [this](int id) { OpenRecentFile(id - cmd::FILE_MRU_FIRST); },
        [this](int id, CommandState& s) { s.enabled = id - cmd::FILE_MRU_FIRST < recent_.Count(); });
    handlers_.Add(cmd::APP_ABOUT, [this] { ShowAbout(); });
    handlers_.Add(cmd::APP_EXIT, [this] { close(); });

    // isHidden tells the bar's own state. isVisible would also be false while the frame itself is
    // not shown, and the mark and the toggle would then go wrong.
    handlers_.Add(
        cmd::VIEW_TOOLBAR, [this] { mainToolBar_->setVisible(mainToolBar_->isHidden()); },
        [this](CommandState& s) {
            s.checkable = true;
            s.checked = !mainToolBar_->isHidden();
        });
    handlers_.Add(
        cmd::VIEW_STATUS_BAR, [this] { status_->setVisible(status_->isHidden()); },
        [this](CommandState& s) {
            s.checkable = true;
            s.checked = !status_->isHidden();
        });

    handlers_.Add(cmd::EDIT_AS_JIANPU, [this] { panel_->EditAsSongs(); }, hasWindow);
    handlers_.Add(
        cmd::VIEW_JIANPU_PANEL, [this] { panel_->setVisible(panel_->isHidden()); },
        [this](CommandState& s) {
            s.checkable = true;
            s.checked = !panel_->isHidden();
        });

    handlers_.Add(cmd::PLAY, [this] { PlaySelection(); }, [this](CommandState& s) { s.enabled = ActiveView() != nullptr; });
    handlers_.Add(cmd::PLAY_STOP, [this] { playback_->Stop(); },
                  [this](CommandState& s) { s.enabled = playback_->Playing(); });

    handlers_.Add(
        cmd::WINDOW_NEW,
        [this] {
            if (CChildFrame* frame = ActiveFrame()) documents_->NewWindow(*frame);
        },
        hasWindow);
    handlers_.Add(cmd::WINDOW_CASCADE, [this] { mdi_->cascadeSubWindows(); }, hasWindow);
    handlers_.Add(cmd::WINDOW_TILE, [this] { TileWindows(); }, hasWindow);
    handlers_.Add(cmd::WINDOW_ARRANGE, [this] { ArrangeIcons(); }, hasWindow);
    handlers_.Add(cmd::NEXT_PANE, [this] { mdi_->activateNextSubWindow(); }, hasWindow);
    handlers_.Add(cmd::PREV_PANE, [this] { mdi_->activatePreviousSubWindow(); }, hasWindow);
}

// Menus ----------------------------------------------------------------------------------

QMenu* CMainFrame::CreateMenu(std::u16string_view title, std::span<const int> items) {
    // The frame owns the menu, not the menu bar, because UpdateMenuBar takes whole sets of menus
    // off the bar and puts them back later.
    auto* menu = new QMenu(ResText(title), this);
    for (int id : items) {
        if (id == res::SEPARATOR) {
            menu->addSeparator();
        } else if (id == cmd::FILE_MRU_FIRST) {
            // The placeholder and the entries of the recent-file list.
            for (int i = 0; i < res::RECENT_FILE_COUNT; ++i) menu->addAction(Action(cmd::FILE_MRU_FIRST + i));
        } else if (QAction* action = Action(id)) {
            menu->addAction(action);
        }
    }
    // Enabled states are fresh whenever a menu opens, whatever changed since.
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::RefreshCommandStates);
    return menu;
}

void CMainFrame::CreateMenus() {
    for (const res::MenuDef& def : res::NoScoreMenu()) noScoreMenus_.append(CreateMenu(def.title, def.items));
    for (const res::MenuDef& def : res::ScoreMenu()) {
        QMenu* menu = CreateMenu(def.title, def.items);
        // The menu with the new-window command is the one that receives the list of open windows.
        if (std::find(def.items.begin(), def.items.end(), cmd::WINDOW_NEW) != def.items.end()) windowMenu_ = menu;
        scoreMenus_.append(menu);
    }
    if (windowMenu_ != nullptr) connect(windowMenu_, &QMenu::aboutToShow, this, &CMainFrame::UpdateWindowList);
    scoreMenuShown_ = true;  // so that the first update puts up the menu of no score
}

void CMainFrame::UpdateMenuBar() {
    const bool scoreOpen = documents_->DocumentCount() > 0;
    // The bar changes just on the step between no score and some: opening a second score or
    // closing one of two ends here.
    if (scoreOpen == scoreMenuShown_) return;
    scoreMenuShown_ = scoreOpen;
    // This takes the menus off the bar without deleting them, so the same ones can be added again
    // at the next change.
    menuBar()->clear();
    for (QMenu* menu : scoreOpen ? scoreMenus_ : noScoreMenus_) menuBar()->addMenu(menu);
}

void CMainFrame::UpdateRecentFileItems() {
    const int count = recent_.Count();
    const QString currentDir = QDir::currentPath();
    // With two files, entries 0 and 1 show their names and the rest are hidden. With none, entry 0
    // stays as the placeholder, so its menu text is fetched from the command table again in case a
    // file name had replaced it.
    for (int i = 0; i < res::RECENT_FILE_COUNT; ++i) {
        QAction* action = Action(cmd::FILE_MRU_FIRST + i);
        if (action == nullptr) continue;
        if (i < count) {
            action->setText(recent_.MenuText(i, currentDir));
            action->setVisible(true);
        } else if (i == 0) {
            action->setText(ResText(res::FindCommand(cmd::FILE_MRU_FIRST)->menuText));  // greyed placeholder
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
}

void CMainFrame::UpdateWindowList() {
    // The list is built anew whenever the menu opens, so titles and the active window are current.
    // The old items go through deleteLater, so that none is destroyed while Qt may still be
    // handling it.
    for (QAction* item : windowListItems_) {
        windowMenu_->removeAction(item);
        item->deleteLater();
    }
    windowListItems_.clear();
    // The document manager decides which windows count as open, the MDI area gives their order of
    // creation. A subwindow the manager does not list is left out.
    const std::vector<CChildFrame*> open = documents_->Frames();
    std::vector<CChildFrame*> frames;
    for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        auto* frame = qobject_cast<CChildFrame*>(window);
        if (frame != nullptr && std::find(open.begin(), open.end(), frame) != open.end()) frames.push_back(frame);
    }
    if (frames.empty()) return;
    windowListItems_.append(windowMenu_->addSeparator());
    const CChildFrame* active = ActiveFrame();
    for (std::size_t i = 0; i < frames.size() && i < WINDOW_LIST_LIMIT; ++i) {
        QString title = frames[i]->windowTitle();
        // In menu text a single ampersand marks the access key and is not shown; doubled, it
        // appears as itself.
        title.replace(u'&', QStringLiteral("&&"));
        // The limit of nine keeps the access key a single digit. Both places are filled in one
        // call, so a title that itself contains a place marker such as %1 stays as it is.
        QAction* item = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(QString::number(i + 1), title));
        item->setCheckable(true);
        item->setChecked(frames[i] == active);
        // The item stays until the menu next opens and may outlive its window; the guarded pointer
        // turns null then, and choosing the item does nothing.
        QPointer<CChildFrame> target = frames[i];
        connect(item, &QAction::triggered, this, [this, target] {
            if (target) mdi_->setActiveSubWindow(target);
        });
        windowListItems_.append(item);
    }
}

// Bars -----------------------------------------------------------------------------------

QToolBar* CMainFrame::CreateBand(const QString& name) {
    auto* band = new QToolBar(this);
    band->setObjectName(name);
    band->setMovable(true);
    band->setFloatable(false);
    band->setAllowedAreas(Qt::TopToolBarArea);
    band->setIconSize(QSize(res::TOOLBAR_BUTTON_WIDTH, res::TOOLBAR_BUTTON_HEIGHT));
    band->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, band);
    return band;
}

void CMainFrame::CreateToolBars() {
    const auto fill = [this](QToolBar* band, std::span<const int> layout, const auto& iconOf) {
        for (int id : layout) {
            if (id == res::SEPARATOR) {
                band->addSeparator();
                continue;
            }
            QAction* action = Action(id);
            // An action keeps the first icon it gets. The main toolbar is filled first, so its
            // icon holds for a command that is on both bars.
            if (action->icon().isNull()) action->setIcon(iconOf(id));
            band->addAction(action);
        }
    };

    mainToolBar_ = CreateBand(QStringLiteral("mainToolBar"));
    fill(mainToolBar_, res::MainToolbar(), [this](int id) { return MainToolbarIcon(id, *style()); });

    textBand_ = CreateBand(QStringLiteral("textEntryBar"));
    // The bar's button and Enter go through RunCommand, which routes the command back to the bar's
    // own ExecuteCommand and then refreshes the states.
    textBar_ = new CMainDlgBar([this] { return ActiveView(); }, [this](int id) { RunCommand(id); }, textBand_);
    textBand_->addWidget(textBar_);

    symbolToolBar_ = CreateBand(QStringLiteral("symbolToolBar"));
    fill(symbolToolBar_, res::SymbolToolbar(), [this](int id) { return SymbolToolbarIcon(id, fonts_); });

    // A command without a tooltip string shows none, rather than its menu text.
    for (QToolBar* bar : {mainToolBar_, symbolToolBar_})
        for (QAction* action : bar->actions())
            if (QWidget* button = bar->widgetForAction(action)) button->installEventFilter(this);
    // Hiding or showing a band changes which bands fit in a row as well as the check mark of the
    // toolbar command.
    for (QToolBar* bar : {mainToolBar_, textBand_, symbolToolBar_})
        connect(bar, &QToolBar::visibilityChanged, this, [this] {
            WrapBands();
            RefreshCommandStates();
        });
}

void CMainFrame::CreatePanel() {
    panel_ = new JianpuPanel(
        fonts_, [this] { return ActiveView(); },
        [this]() -> ScoreSong* {
            // A null answer stands for no open score, for which the panel shows a text of its own.
            const CChildFrame* frame = ActiveFrame();
            return frame != nullptr ? documents_->SongOf(frame->Document()) : nullptr;
        },
        recent_.Settings(), this);
    addDockWidget(Qt::RightDockWidgetArea, panel_);
    panel_->hide();
    // The panel can also be closed with its own title-bar button, outside any command, and the
    // menu's check mark has to follow.
    connect(panel_, &QDockWidget::visibilityChanged, this, [this] {
        if (!tearingDown_) RefreshCommandStates();
    });
    connect(panel_, &JianpuPanel::PlayRequested, this, &CMainFrame::PlayPanelSong);
    connect(panel_, &JianpuPanel::StopRequested, this, [this] { RunCommand(cmd::PLAY_STOP); });
}

// Playing --------------------------------------------------------------------------------

void CMainFrame::PlaySelection() {
    CVantoView* view = ActiveView();
    if (view == nullptr) return;
    // The songs are read from all objects of the score first and narrowed to the selection
    // afterwards.
    std::vector<SongOnPage> songs = SongsOfSelection(ReadSongsOnPage(view->GetDocument().objects), view->GetSelection());
    playback_->Play(std::move(songs), MarkInView(*view));
}

void CMainFrame::PlayPanelSong() {
    std::optional<SongOnPage> song = panel_->SongToPlay();
    std::vector<SongOnPage> songs;
    // A text with errors or without notes yields no song, and Play then gets an empty list.
    if (song) songs.push_back(std::move(*song));
    playback_->Play(std::move(songs), MarkInPreview(*panel_->Preview(), *panel_->PreviewArea()));
    // This is reached by the panel's signal and not through RunCommand, so no other refresh is
    // sure to follow.
    RefreshCommandStates();
}

void CMainFrame::WrapBands() {
    // The bands keep their order and start a new row where the next one would not fit,
    // so that no button is hidden behind an overflow arrow.
    const int width = this->width();
    int used = 0;
    for (QToolBar* band : {mainToolBar_, textBand_, symbolToolBar_}) {
        // The old break goes before the band is looked at, even for a hidden one, so that breaks
        // made for an earlier width do not remain.
        if (toolBarBreak(band)) removeToolBarBreak(band);
        if (band->isHidden()) continue;
        const int bandWidth = band->sizeHint().width();
        // In a frame 1000 wide, bands of 400, 500 and 300 fill the first row to 900; the third
        // would reach 1200, so it starts a new row and the count goes on from 300. A band too wide
        // for any row gets no break when it already stands first, as that would gain nothing.
        if (used > 0 && used + bandWidth > width) {
            insertToolBarBreak(band);
            used = 0;
        }
        used += bandWidth;
    }
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    WrapBands();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the event before the button does, and returning true ends it there, so the
    // button does not fall back on the menu text.
    if (event->type() == QEvent::ToolTip) {
        const auto* button = qobject_cast<QToolButton*>(watched);
        if (button != nullptr && button->defaultAction() != nullptr &&
            button->defaultAction()->property(NO_TOOLTIP).toBool())
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Windows and documents ------------------------------------------------------------------

void CMainFrame::OnFramesChanged() {
    if (tearingDown_) return;
    UpdateMenuBar();
    UpdateTitle();
    RefreshCommandStates();
    panel_->Follow();
}

void CMainFrame::UpdateTitle() {
    const QString title = ResText(res::MAIN_FRAME_TITLE);
    const CChildFrame* frame = ActiveFrame();
    // With the title "T" and the score "Song" this gives "T - Song". For a maximised window the
    // toolkit looks for "- Song", finds it and adds nothing; another form here would need the same
    // change in MaximisedTitleForm.
    setWindowTitle(frame != nullptr ? QStringLiteral("%1 - %2").arg(title, frame->windowTitle()) : title);
}

// The arguments must come without the program's own name, which would count as a file. "-x a --
// -b" opens "a" and "-b", since after "--" a leading dash no longer marks a switch. The answer is
// true when at least one score was opened or made.
bool CMainFrame::ProcessCommandLine(const QStringList& arguments) {
    QStringList files;
    bool switches = true;
    for (const QString& argument : arguments) {
        if (switches && argument == QStringLiteral("--"))
            switches = false;
        else if (switches && argument.startsWith(u'-'))
            continue;  // a switch of the toolkit or of another tool; not a file
        else
            files.append(argument);
    }
    if (files.isEmpty()) return documents_->NewDocument() != nullptr;
    // A file manager passes every file chosen: each opens in its own window.
    bool opened = false;
    // The call stands to the left of the "or", so every file is tried; the other way round, the
    // first success would skip the rest.
    for (const QString& file : files) opened = documents_->OpenDocumentFile(file) != nullptr || opened;
    return opened;
}

void CMainFrame::OpenHandedOverFiles(const QStringList& files) {
    // To the front first, so that a message about a file shows over it.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    if (files.isEmpty()) documents_->NewDocument();
    // Unlike ProcessCommandLine this sorts out no switches: every entry is taken as a path.
    for (const QString& file : files) documents_->OpenDocumentFile(file);
}

void CMainFrame::OpenRecentFile(int index) {
    if (index < 0 || index >= recent_.Count()) return;
    const QString path = recent_.At(index);
    // A file that can no longer be opened leaves the list, as its entry leads nowhere.
    if (documents_->OpenDocumentFile(path) == nullptr) {
        // The attempt to open may have changed the list, so the entry is looked up again by its
        // path; the index is -1 when it has already gone.
        const int now = static_cast<int>(recent_.Files().indexOf(path));
        if (now >= 0) recent_.Remove(now);
    }
}

void CMainFrame::TileWindows() {
    // Windows one above the other in columns, as many columns as the square root allows.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (window->isVisible() && !window->isMinimized()) windows.append(window);
    if (windows.isEmpty()) return;
    // A maximised window goes back to its normal state first, so that the geometry set below is
    // the one it shows.
    for (QMdiSubWindow* window : windows)
        if (window->isMaximized()) window->showNormal();
    const QRect area = mdi_->viewport()->rect();
    const int count = static_cast<int>(windows.size());
    const int columns = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(count))));
    int next = 0;
    for (int c = 0; c < columns; ++c) {
        // The columns at the right take the windows left over. Five windows give two columns, as
        // the root 2.23 is cut to 2; 5 % 2 leaves one over, so the first column has 2 rows and the
        // second 3.
        const int rows = count / columns + (c >= columns - count % columns ? 1 : 0);
        // Each edge is worked out from the full width instead of adding up a rounded column width.
        // Three columns in 100 have their edges at 0, 33, 66 and 100, with no gap and nothing left
        // at the right.
        const int left = area.width() * c / columns;
        const int right = area.width() * (c + 1) / columns;
        for (int r = 0; r < rows && next < count; ++r, ++next) {
            const int top = area.height() * r / rows;
            const int bottom = area.height() * (r + 1) / rows;
            windows[next]->setGeometry(left, top, right - left, bottom - top);
        }
    }
}

void CMainFrame::ArrangeIcons() {
    // Minimised windows in a row along the bottom of the area, left to right.
    const QRect area = mdi_->viewport()->rect();
    int x = 0;
    // y is the lower edge of the current row; QRect::bottom() is the last row inside the area,
    // hence the added 1. In an area of 300 by 100, icons of 120 by 30 go to (0, 70) and (120, 70);
    // the third would reach 360, so the row moves up to y = 70 and it goes to (0, 40).
    int y = area.bottom() + 1;
    for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized()) continue;
        const QSize size = window->size();
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y -= size.height();
        }
        window->move(x, y - size.height());
        x += size.width();
    }
}

void CMainFrame::ShowAbout() {
    CAboutDlg about(this);
    about.exec();
}

// The printer is made on first need and then kept. The views and the page setup dialog are given
// this same object, so it must live as long as they may use it.
QPrinter& CMainFrame::Printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void CMainFrame::PrinterSetup() {
    QPageSetupDialog dialog(&Printer(), this);
    dialog.exec();
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Things may have changed while another window was active, so the states are asked for again
    // when activation changes.
    if (event->type() == QEvent::ActivationChange && !tearingDown_) RefreshCommandStates();
}

// The questions about unsaved scores all come before any window closes, so a refusal leaves every
// score open, though the playing has already stopped. ClosingCancelled answers ClosingStarted in
// that case alone; a close that goes through sends no second signal from here.
void CMainFrame::closeEvent(QCloseEvent* event) {
    playback_->Stop();
    emit ClosingStarted();
    if (!documents_->SaveAllModified()) {
        event->ignore();
        emit ClosingCancelled();
        return;
    }
    documents_->CloseAllWithoutPrompt();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // One local file among the dragged items is enough to accept the drag; dropEvent then passes
    // over the items that are not local files.
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    activateWindow();
    for (const QUrl& url : urls)
        if (url.isLocalFile()) documents_->OpenDocumentFile(url.toLocalFile());
}

}  // namespace tonvela
