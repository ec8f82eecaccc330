#pragma once
// The document manager: creates, opens, saves and closes score documents with their
// windows. It plays the part of the document type: new scores are titled "我的曲谱" with a
// running number, files carry the score extension, and every document shows in one or
// more child frames, each with its own page view. Documents are shared by their views.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "session/ScoreSet.h"
#include "shell/ScoreSong.h"

class QMdiArea;

namespace tonvela {

class CChildFrame;
class CVantoDoc;
class CVantoView;
class FontCache;
class RecentFileList;
class ShellPrompts;
class WindowPlacement;

class DocumentManager : public QObject, public ScoreSet {
    Q_OBJECT
public:
    DocumentManager(QMdiArea& area, FontCache& fonts, ShellPrompts& prompts, RecentFileList& recent);
    ~DocumentManager() override;

    // A new empty score in a new window.
    CChildFrame* NewDocument();
    // Opens the file at `path` by its kind (see InputKinds). A score file opens in a new
    // window, or activates the window that already shows it. A song in the shorthand
    // (.jianpu, .txt) opens as a new untitled score set from it, and its text goes to the
    // jianpu panel (SongOpened). A MusicXML file opens the same way, titled after the file;
    // when several parts have notes the user picks one. Those files are only read: saving
    // their score asks for a score file name. On failure the message is shown and no window
    // is made: null; null also when the user cancels.
    CChildFrame* OpenDocumentFile(const QString& path);
    // Asks for a file and opens it.
    void OpenWithDialog();
    // Save: asks for a name only when the document has none yet, its file is gone or it
    // cannot be written. Save As always asks. A name of a file that is not a score file
    // (a song, a MusicXML file) is refused with a message and asked again. The document's
    // own file, changed on disk since it was last read or written here (by another editor,
    // another program, a synchronised folder), is written over only when the user says so;
    // or the user saves elsewhere, or nothing. False when nothing was saved.
    bool SaveDocument(CVantoDoc& doc);
    bool SaveDocumentAs(CVantoDoc& doc);
    // Before a modified document closes: "Save changes to %1?". True when it may close.
    bool SaveModified(CVantoDoc& doc);
    // Closes every window of `doc` after SaveModified; false when the user kept it open.
    bool CloseDocument(CVantoDoc& doc);
    // Asks for every modified document, in order; false as soon as one answer keeps it.
    bool SaveAllModified();
    // Closes every window without asking.
    void CloseAllWithoutPrompt();
    // A score brought back from a recovery copy, in a new window; it keeps the title, path
    // and modified flag it comes with, and `file` as the identity of the file at its path.
    CChildFrame* AddRecoveredDocument(std::unique_ptr<CVantoDoc> doc, const FileIdentity& file);
    // Another window on the document of `frame`.
    CChildFrame* NewWindow(const CChildFrame& frame);

    // The window the commands go to: the current child frame, or null.
    CChildFrame* ActiveFrame() const;
    std::vector<CChildFrame*> Frames() const;
    std::vector<CChildFrame*> FramesOf(const CVantoDoc& doc) const;
    int DocumentCount() const { return static_cast<int>(records_.size()); }
    std::vector<std::shared_ptr<CVantoDoc>> Documents() const override;
    FileIdentity KnownFile(const CVantoDoc& doc) const override;
    QString SongText(const CVantoDoc& doc) const override;
    bool SongTyped(const CVantoDoc& doc) const override;
    void RestoreScore(std::unique_ptr<CVantoDoc> doc, const FileIdentity& file, const QString& songText) override;
    // The song of the jianpu panel that belongs to `doc`; null for a score not open here.
    ScoreSong* SongOf(const CVantoDoc& doc) const;
    void WatchChanges(QObject* receiver, std::function<void()> changed) override;

    // The name the save question uses: the file name, or the title of an unsaved score.
    static QString PromptName(const CVantoDoc& doc);

    // Child frames report here.
    bool CanCloseFrame(const CChildFrame& frame);
    void FrameClosed(CChildFrame& frame);

signals:
    // A window came or went, or a title changed.
    void FramesChanged();
    void ViewCreated(CVantoView* view);
    // A song file was opened as a new score; `text` is the song as typed, which is the new
    // score's song text. A MusicXML file gives its melody as shorthand, with what it left
    // out in comment lines.
    void SongOpened(const QString& text);

private:
    struct Record {
        std::shared_ptr<CVantoDoc> document;
        std::vector<CChildFrame*> frames;  // in the order they were opened
        FileIdentity file;                 // of the document's file, as last read or written
        std::unique_ptr<ScoreSong> song = std::make_unique<ScoreSong>();  // the text of its song
    };

    CChildFrame* CreateFrame(Record& record);
    // A new untitled score ("我的曲谱" and a number) showing `document`.
    CChildFrame* AddUntitled(std::shared_ptr<CVantoDoc> document);
    // A window on `document`, which keeps its title; `file` is the identity of its file.
    CChildFrame* AddDocument(std::shared_ptr<CVantoDoc> document, FileIdentity file);
    // The window already showing the score file `path`, brought to the front; null when none.
    CChildFrame* ShownFile(const QString& path);
    Record* RecordOf(const CVantoDoc& doc);
    const Record* RecordOf(const CVantoDoc& doc) const;
    Record* RecordOf(const CChildFrame& frame);
    void UpdateTitles(const Record& record);
    bool DoSave(CVantoDoc& doc, bool askName);
    // Writes `doc` to `path`, asking first when `path` is its own file and that changed on
    // disk; the answer may lead to Save As. True when saved.
    bool WriteChecked(CVantoDoc& doc, const QString& path);

    QMdiArea& area_;
    FontCache& fonts_;
    ShellPrompts& prompts_;
    RecentFileList& recent_;
    WindowPlacement* placement_;  // owned by the area
    std::vector<std::unique_ptr<Record>> records_;
    int untitledCount_ = 0;
};

}  // namespace tonvela
