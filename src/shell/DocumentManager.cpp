#include "shell/DocumentManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>

#include <algorithm>
#include <utility>

#include "shell/ChildFrame.h"
#include "shell/RecentFileList.h"
#include "shell/ResourceText.h"
#include "files/InputKinds.h"
#include "files/ScoreFileIo.h"
#include "shell/ShellPrompts.h"
#include "shell/WindowPlacement.h"
#include "document/VantoDoc.h"
#include "gfx/FontCache.h"
#include "resources/CommandTable.h"
#include "view/VantoView.h"

namespace tonvela {

namespace {

// Two names of one file compare equal once made absolute, clean and free of links.
QString SameFileKey(const QString& path) {
    const QFileInfo info(path);
    // Empty for a file that does not exist, so such a path falls back to its cleaned absolute
    // form: from the directory /s, a/../b becomes /s/b, with links left as they are.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

}  // namespace

DocumentManager::DocumentManager(QMdiArea& area, FontCache& fonts, ShellPrompts& prompts, RecentFileList& recent)
    : area_(area), fonts_(fonts), prompts_(prompts), recent_(recent), placement_(new WindowPlacement(area)) {}

DocumentManager::~DocumentManager() = default;

void DocumentManager::RestoreScore(std::unique_ptr<CVantoDoc> doc, const FileIdentity& file, const QString& songText) {
    CChildFrame* frame = AddRecoveredDocument(std::move(doc), file);
    // Kept because it was not placed: it still is not.
    if (!songText.isEmpty()) SongOf(frame->Document())->Give(songText, true);
}

ScoreSong* DocumentManager::SongOf(const CVantoDoc& doc) const {
    const Record* record = RecordOf(doc);
    return record != nullptr ? record->song.get() : nullptr;
}

QString DocumentManager::SongText(const CVantoDoc& doc) const {
    const ScoreSong* song = SongOf(doc);
    return song != nullptr ? song->PlainText() : QString();
}

bool DocumentManager::SongTyped(const CVantoDoc& doc) const {
    const ScoreSong* song = SongOf(doc);
    return song != nullptr && song->Typed();
}

FileIdentity DocumentManager::KnownFile(const CVantoDoc& doc) const {
    const Record* record = RecordOf(doc);
    return record != nullptr ? record->file : FileIdentity{};
}

// The receiver is the context of the connection, so Qt drops the callback when the receiver is
// destroyed.
void DocumentManager::WatchChanges(QObject* receiver, std::function<void()> changed) {
    connect(this, &DocumentManager::FramesChanged, receiver, std::move(changed));
}

// The shared pointers keep the documents alive for the caller even if their records go while it
// walks the list.
std::vector<std::shared_ptr<CVantoDoc>> DocumentManager::Documents() const {
    std::vector<std::shared_ptr<CVantoDoc>> documents;
    for (const auto& record : records_) documents.push_back(record->document);
    return documents;
}

QString DocumentManager::PromptName(const CVantoDoc& doc) {
    const QString path = DocumentPath(doc);
    return path.isEmpty() ? ToQString(doc.GetTitle()) : QFileInfo(path).fileName();
}

DocumentManager::Record* DocumentManager::RecordOf(const CVantoDoc& doc) {
    return const_cast<Record*>(std::as_const(*this).RecordOf(doc));
}

const DocumentManager::Record* DocumentManager::RecordOf(const CVantoDoc& doc) const {
    for (const auto& record : records_)
        if (record->document.get() == &doc) return record.get();
    return nullptr;
}

DocumentManager::Record* DocumentManager::RecordOf(const CChildFrame& frame) {
    for (auto& record : records_)
        if (std::find(record->frames.begin(), record->frames.end(), &frame) != record->frames.end())
            return record.get();
    return nullptr;
}

std::vector<CChildFrame*> DocumentManager::Frames() const {
    std::vector<CChildFrame*> frames;
    for (const auto& record : records_) frames.insert(frames.end(), record->frames.begin(), record->frames.end());
    return frames;
}

// Returns a copy on purpose: CloseDocument walks it while FrameClosed may be erasing from the
// record's own list.
std::vector<CChildFrame*> DocumentManager::FramesOf(const CVantoDoc& doc) const {
    for (const auto& record : records_)
        if (record->document.get() == &doc) return record->frames;
    return {};
}

CChildFrame* DocumentManager::ActiveFrame() const {
    auto* current = qobject_cast<CChildFrame*>(area_.currentSubWindow());
    if (current == nullptr) return nullptr;
    // A window that is closing is still the area's child for a moment, but no longer ours.
    for (const auto& record : records_)
        if (std::find(record->frames.begin(), record->frames.end(), current) != record->frames.end()) return current;
    return nullptr;
}

// Numbers follow the position in the list, so they shift when a window goes. With two windows, "A"
// shows as "A:1" and "A:2"; when either closes, the other is plain "A" again. Both arguments go
// into one arg call, so a "%2" inside a title is not taken for a placeholder.
void DocumentManager::UpdateTitles(const Record& record) {
    const QString title = ToQString(record.document->GetTitle());
    const bool numbered = record.frames.size() > 1;
    for (std::size_t i = 0; i < record.frames.size(); ++i)
        record.frames[i]->setWindowTitle(numbered ? QStringLiteral("%1:%2").arg(title, QString::number(i + 1)) : title);
}

// Expects a record that is already in records_ and whose document has its title, since both the
// title update and the lookups made by listeners depend on them.
CChildFrame* DocumentManager::CreateFrame(Record& record) {
    // A new window opens maximised when the current one is, as windows of one area do.
    const QMdiSubWindow* current = area_.currentSubWindow();
    // Read before the new frame joins the area, because the activation below changes which window
    // is current.
    const bool maximised = current != nullptr && current->isMaximized();

    auto* view = new CVantoView(record.document, fonts_);
    auto* frame = new CChildFrame(*this, view);
    area_.addSubWindow(frame);
    // The record must list the frame before it is activated: ActiveFrame answers null for a window
    // that no record holds.
    record.frames.push_back(frame);
    UpdateTitles(record);
    if (maximised) {
        frame->showMaximized();
    } else {
        placement_->Place(*frame);
    }
    area_.setActiveSubWindow(frame);
    view->setFocus();
    // Both signals wait until the frame is listed, titled and active, so a listener that calls
    // back finds the finished state.
    emit ViewCreated(view);
    emit FramesChanged();
    return frame;
}

CChildFrame* DocumentManager::NewDocument() { return AddUntitled(std::make_shared<CVantoDoc>()); }

// The counter only goes up, so a number is not used again in this run: after score 1 is closed,
// the next new score is 2. The title is set before CreateFrame, which copies it to the window.
CChildFrame* DocumentManager::AddUntitled(std::shared_ptr<CVantoDoc> document) {
    auto record = std::make_unique<Record>();
    record->document = std::move(document);
    ++untitledCount_;
    record->document->SetTitle(std::u16string(res::DocumentTypeField(res::DocTypeField::DocName)) +
                               FromQString(QString::number(untitledCount_)));
    // The reference survives later growth of the list, as only the unique_ptr moves and not the
    // record it points to.
    Record& added = *records_.emplace_back(std::move(record));
    return CreateFrame(added);
}

CChildFrame* DocumentManager::ShownFile(const QString& path) {
    const QString key = SameFileKey(path);
    for (auto& record : records_) {
        const QString open = DocumentPath(*record->document);
        if (!open.isEmpty() && SameFileKey(open) == key && !record->frames.empty()) {
            area_.setActiveSubWindow(record->frames.front());
            recent_.Add(open);
            return record->frames.front();
        }
    }
    return nullptr;
}

CChildFrame* DocumentManager::OpenDocumentFile(const QString& path) {
    if (path.isEmpty()) return nullptr;
    const InputKindEntry& kind = InputKindOf(path);
    if (kind.scoreFile) {
        if (CChildFrame* shown = ShownFile(path)) return shown;
    }
    InputOptions options;
    options.choosePart = [this](const QString& fileName, const QStringList& parts) {
        return prompts_.AskPart(fileName, parts);
    };
    InputDocument read = kind.read(QFileInfo(path).absoluteFilePath(), options);
    if (!read.document) {
        if (!read.error.isEmpty()) prompts_.ShowError(read.error);
        return nullptr;
    }
    if (kind.scoreFile) {
        // The loaded document already carries its path and title and is unmodified.
        recent_.Add(DocumentPath(*read.document));
        return AddDocument(std::move(read.document), std::move(read.file));
    }
    // A new score set from the file; saving it asks for a score file name (it has no path).
    // A song has no title of its own and is numbered like a new score.
    CChildFrame* frame = read.document->GetTitle().empty() ? AddUntitled(std::move(read.document))
                                                           : AddDocument(std::move(read.document), {});
    // The panel gets the song as text, what was left out of it as comment lines first.
    QString text;
    for (const QString& warning : read.warnings) text += QStringLiteral("% ") + warning + u'\n';
    SongOf(frame->Document())->Give(text + read.songText);
    emit SongOpened(text + read.songText);
    return frame;
}

CChildFrame* DocumentManager::AddDocument(std::shared_ptr<CVantoDoc> document, FileIdentity file) {
    auto record = std::make_unique<Record>();
    record->document = std::move(document);
    record->file = std::move(file);
    Record& added = *records_.emplace_back(std::move(record));
    return CreateFrame(added);
}

CChildFrame* DocumentManager::AddRecoveredDocument(std::unique_ptr<CVantoDoc> doc, const FileIdentity& file) {
    return AddDocument(std::move(doc), file);
}

void DocumentManager::OpenWithDialog() {
    const QString path = prompts_.AskOpenFileName();
    if (!path.isEmpty()) OpenDocumentFile(path);
}

bool DocumentManager::DoSave(CVantoDoc& doc, bool askName) {
    QString path = DocumentPath(doc);
    const QFileInfo existing(path);
    QString proposed = path.isEmpty() ? WithScoreExtension(ToQString(doc.GetTitle())) : path;
    bool ask = askName || path.isEmpty() || !existing.exists() || !existing.isWritable();
    for (;;) {
        if (ask) {
            path = prompts_.AskSaveFileName(proposed);
            if (path.isEmpty()) return false;
            path = WithScoreExtension(path);
        }
        // A score never goes over a file of another kind (a song, a MusicXML file), whichever
        // name was chosen: the user is told and asked again, offered the score's own name.
        const QString refusal = SaveNameRefusal(path);
        if (refusal.isEmpty()) break;
        prompts_.ShowError(refusal);
        const QFileInfo refused(path);
        proposed = WithScoreExtension(refused.dir().filePath(refused.completeBaseName()));
        ask = true;
    }
    return WriteChecked(doc, path);
}

bool DocumentManager::WriteChecked(CVantoDoc& doc, const QString& path) {
    // Only the document's own file has an identity to keep to: another existing file was
    // chosen in the save dialog, which asked before replacing it.
    const QString own = DocumentPath(doc);
    const bool ownFile = !own.isEmpty() && SameFileKey(own) == SameFileKey(path);
    const FileIdentity known = KnownFile(doc);
    SaveResult result = TrySaveScoreFile(doc, path, ownFile ? &known : nullptr);
    if (result.changed) {
        switch (prompts_.AskOverwriteChanged(QFileInfo(path).fileName())) {
        case ShellPrompts::ChangedFileAnswer::Overwrite:
            result = TrySaveScoreFile(doc, path, nullptr);
            break;
        case ShellPrompts::ChangedFileAnswer::SaveAs:
            return DoSave(doc, true);
        case ShellPrompts::ChangedFileAnswer::Cancel:
            return false;
        }
    }
    if (result.temporaryRefused) {
        // The file may be writable where its folder is not: another place will do.
        prompts_.ShowError(TemporaryRefusedMessage(path));
        return DoSave(doc, true);
    }
    if (!result.error.isEmpty()) {
        prompts_.ShowError(result.error);
        return false;
    }
    // Saved, the document has taken the file's path and title and is unmodified.
    recent_.Add(DocumentPath(doc));
    if (Record* record = RecordOf(doc)) {
        record->file = std::move(result.file);
        UpdateTitles(*record);
    }
    emit FramesChanged();
    return true;
}

bool DocumentManager::SaveDocument(CVantoDoc& doc) { return DoSave(doc, false); }

bool DocumentManager::SaveDocumentAs(CVantoDoc& doc) { return DoSave(doc, true); }

// An unmodified document passes without a question. After No the modified flag is still set, so
// another call would ask again.
bool DocumentManager::SaveModified(CVantoDoc& doc) {
    if (!doc.IsModified()) return true;
    switch (prompts_.AskSaveChanges(PromptName(doc))) {
    case ShellPrompts::Answer::Yes:
        return SaveDocument(doc);  // closes only when the save went through
    case ShellPrompts::Answer::No:
        return true;
    case ShellPrompts::Answer::Cancel:
        break;
    }
    return false;
}

// Once SaveModified agrees, the windows close without a further question. The document may be
// destroyed with its last window, so `doc` is not touched after the frame list has been taken.
bool DocumentManager::CloseDocument(CVantoDoc& doc) {
    if (!SaveModified(doc)) return false;
    for (CChildFrame* frame : FramesOf(doc)) frame->CloseWithoutPrompt();
    return true;
}

// Stops at the first refusal; documents saved before it stay saved, and no window is closed here.
bool DocumentManager::SaveAllModified() {
    // A copy: a save may change titles but never the set of documents.
    for (const auto& doc : Documents())
        if (!SaveModified(*doc)) return false;
    return true;
}

void DocumentManager::CloseAllWithoutPrompt() {
    // Frames() hands out a copy, so records may vanish while the loop runs.
    for (CChildFrame* frame : Frames()) frame->CloseWithoutPrompt();
}

CChildFrame* DocumentManager::NewWindow(const CChildFrame& frame) {
    Record* record = RecordOf(frame);
    return record != nullptr ? CreateFrame(*record) : nullptr;
}

// Only the last window of a document asks: of two windows, the first closes at once and the second
// brings up the save question. A frame that no record holds may close freely.
bool DocumentManager::CanCloseFrame(const CChildFrame& frame) {
    Record* record = RecordOf(frame);
    if (record == nullptr || record->frames.size() > 1) return true;
    return SaveModified(*record->document);
}

// Does nothing for a frame that is not listed, so a second report of the same frame is harmless.
void DocumentManager::FrameClosed(CChildFrame& frame) {
    for (auto it = records_.begin(); it != records_.end(); ++it) {
        Record& record = **it;
        const auto pos = std::find(record.frames.begin(), record.frames.end(), &frame);
        if (pos == record.frames.end()) continue;
        record.frames.erase(pos);
        // The last window gone: the document goes with its last view, which holds it.
        if (record.frames.empty())
            records_.erase(it);
        else
            UpdateTitles(record);
        // Sent after the lists are up to date. The iterator and the record may be gone by now, so
        // the loop must end here.
        emit FramesChanged();
        return;
    }
}

}  // namespace tonvela
