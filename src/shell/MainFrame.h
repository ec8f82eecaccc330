#pragma once
// The main frame: the program's one top-level window. It carries the menu bar (one set of
// menus while no score is open, another while one is), the accelerator keys, three
// movable bands at the top (main toolbar, text-entry bar, symbol toolbar), the status bar
// with prompts, the area of score windows and the dockable jianpu panel. It routes every command first to the
// text-entry bar, then to the active view, then to its own handlers, and owns the
// clipboard that all views share.

#include <QMainWindow>

#include <map>
#include <memory>
#include <span>
#include <string_view>

#include "shell/CommandRouting.h"
#include "shell/PrintGuard.h"
#include "shell/ScoreExport.h"
#include "sound/Player.h"
#include "view/ScoreClipboard.h"

class QMdiArea;
class QPrinter;
class QShortcut;
class QMenu;
class QToolBar;
class QTranslator;

namespace tonvela {

class CChildFrame;
class CMainDlgBar;
class CVantoView;
class DocumentManager;
class FontCache;
class JianpuPanel;
class Playback;
class RecentFileList;
class ShellPrompts;
class StatusBar;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // `player` says how songs are played (FluidSynth's audio driver and SoundFont).
    CMainFrame(FontCache& fonts, ShellPrompts& prompts, RecentFileList& recent, QWidget* parent = nullptr,
               sound::PlayerOptions player = {});
    ~CMainFrame() override;

    // The command line of start-up: no file name opens a new empty score, each file name
    // opens that file. False when no named file could be opened (their messages were shown).
    bool ProcessCommandLine(const QStringList& arguments);
    // Files another start of the program handed over: each opens as if chosen with Open
    // (one already open has its window activated), none opens a new score; the main
    // window comes to the front.
    void OpenHandedOverFiles(const QStringList& files);

    // Runs `id` through the routing when it is enabled, then refreshes every command once.
    bool RunCommand(int id);
    CommandState QueryCommand(int id) const { return router_.Query(id); }
    // Asks every command for its state and updates its menu item, button and keys.
    void RefreshCommandStates();

    QAction* Action(int id) const;
    DocumentManager& Documents() { return *documents_; }
    CChildFrame* ActiveFrame() const;
    CVantoView* ActiveView() const;
    QMdiArea* MdiArea() const { return mdi_; }
    CMainDlgBar* TextBar() const { return textBar_; }
    QToolBar* MainToolBar() const { return mainToolBar_; }
    QToolBar* TextBarBand() const { return textBand_; }
    QToolBar* SymbolToolBar() const { return symbolToolBar_; }
    StatusBar* Status() const { return status_; }
    JianpuPanel* Panel() const { return panel_; }
    Playback& PlaybackControl() { return *playback_; }

    // How 导出 writes; until one is given, 导出 is disabled.
    void SetExporter(Exporter exporter) { exporter_ = std::move(exporter); }

    // The clipboard every score view copies to and pastes from.
    const ScoreClipboard& Clipboard() const { return clipboard_; }
    // The printer that printer set-up configures.
    QPrinter& Printer();

signals:
    // Closing the main window has begun (it may still ask to save), or was cancelled.
    void ClosingStarted();
    void ClosingCancelled();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateHandlers();
    QMenu* CreateMenu(std::u16string_view title, std::span<const int> items);
    void CreateMenus();
    QToolBar* CreateBand(const QString& name);
    void CreateToolBars();
    void CreatePanel();
    void WrapBands();
    void OnFramesChanged();
    void UpdateMenuBar();
    void UpdateRecentFileItems();
    void UpdateWindowList();
    void UpdateTitle();
    void OpenRecentFile(int index);
    void ArrangeIcons();
    void TileWindows();
    void ShowAbout();
    // 移调 on the active score window's songs, with the dialog.
    void TransposeSongs();
    void PrinterSetup();
    void PlaySelection();
    void PlayPanelSong();

    // Keeps a maximised score window from naming itself in the title a second time.
    std::unique_ptr<QTranslator> titleForm_;
    FontCache& fonts_;
    ShellPrompts& prompts_;
    RecentFileList& recent_;

    ScoreClipboard clipboard_;  // clones of the last copy; belongs to no document
    std::unique_ptr<QPrinter> printer_;

    QMdiArea* mdi_ = nullptr;
    std::unique_ptr<DocumentManager> documents_;
    CommandHandlers handlers_;
    PrintGuard printGuard_;  // before the view in the chain
    CommandRouter router_;
    std::map<int, QAction*> actions_;
    QList<QMenu*> noScoreMenus_;
    QList<QMenu*> scoreMenus_;
    QMenu* windowMenu_ = nullptr;
    QList<QAction*> windowListItems_;
    bool scoreMenuShown_ = false;

    QToolBar* mainToolBar_ = nullptr;
    QToolBar* textBand_ = nullptr;
    QToolBar* symbolToolBar_ = nullptr;
    CMainDlgBar* textBar_ = nullptr;
    StatusBar* status_ = nullptr;
    JianpuPanel* panel_ = nullptr;
    std::unique_ptr<Playback> playback_;
    QShortcut* stopKey_ = nullptr;  // Esc, only while a song plays
    Exporter exporter_;
    bool tearingDown_ = false;
    bool commandRunning_ = false;  // refreshes wait for the one after the command
};

}  // namespace tonvela
