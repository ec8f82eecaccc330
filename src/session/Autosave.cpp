#include "session/Autosave.h"

#include <QFile>
#include <QScopedValueRollback>

#include <algorithm>
#include <functional>
#include <string_view>

#include "document/ScoreFile.h"
#include "document/VantoDoc.h"
#include "files/MessageSink.h"
#include "files/ScoreFileIo.h"

namespace tonvela {

Autosave::Autosave(ScoreSet& documents, RecoveryFolders folders, MessageSink& messages, int intervalMs)
    : documents_(documents), folders_(std::move(folders)), messages_(messages) {
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &Autosave::WriteCopies);
    // Saves and closes show here at once; a copy must not outlive its reason.
    documents_.WatchChanges(this, [this] { RemoveStaleCopies(); });
}

Autosave::~Autosave() {
    timer_.stop();
    for (SessionFolder& session : retiring_) session.Remove();
    session_.Remove();
}

bool Autosave::Start() {
    timer_.start();
    if (session_.IsValid()) return true;
    QString error;
    session_ = SessionFolder::Create(folders_.sessions, error);
    return session_.IsValid();
}

bool Autosave::NeedsCopy(const CVantoDoc& doc) const { return doc.IsModified() || documents_.SongTyped(doc); }

void Autosave::RemoveStaleCopies() {
    const std::vector<std::shared_ptr<CVantoDoc>> open = documents_.Documents();
    std::erase_if(copies_, [&](const Copy& copy) {
        const std::shared_ptr<CVantoDoc> doc = copy.document.lock();
        const bool current = doc && NeedsCopy(*doc) && std::find(open.begin(), open.end(), doc) != open.end();
        if (!current && session_.IsValid()) RemoveRecoveryEntry(EntryFiles(session_.Path(), copy.number));
        return !current;
    });
}

QString Autosave::RenewCopy(const std::shared_ptr<CVantoDoc>& doc) {
    std::vector<std::uint8_t> bytes;
    if (const ScoreError error = WriteScore(*doc, bytes); error != ScoreError::None) return ScoreErrorMessage(error);
    auto copy = std::find_if(copies_.begin(), copies_.end(), [&](const Copy& c) { return c.document.lock() == doc; });
    if (copy == copies_.end()) copy = copies_.insert(copies_.end(), Copy{doc, nextNumber_++, 0});

    // The file as the score last read or wrote it, not as it is now: one changed meanwhile
    // by someone else is no more to be written over after a restore than by Save.
    const RecoveryNote note{DocumentTitle(*doc), QByteArray::fromStdString(doc->GetPathName().native()),
                            documents_.KnownFile(*doc)};
    const QByteArray noteBytes = EncodeRecoveryNote(note);
    const QString song = documents_.SongText(*doc);
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::size_t hash = (std::hash<std::string_view>{}(content) * 31 + qHash(noteBytes)) * 31 + qHash(song);
    if (copy->hash == hash && copy->hash != 0) return {};
    QString error = WriteRecoveryEntry(EntryFiles(session_.Path(), copy->number), bytes, note, song);
    // A copy that failed to write is tried again on the next round.
    copy->hash = error.isEmpty() ? hash : 0;
    return error;
}

bool Autosave::WriteCopies() {
    // A message shown meanwhile runs the event loop, and with it this timer.
    if (writing_) return false;
    const QScopedValueRollback busy(writing_, true);
    RemoveStaleCopies();
    std::vector<std::shared_ptr<CVantoDoc>> modified;
    for (const std::shared_ptr<CVantoDoc>& doc : documents_.Documents())
        if (NeedsCopy(*doc)) modified.push_back(doc);

    QString failure;
    if (!modified.empty() && !session_.IsValid()) session_ = SessionFolder::Create(folders_.sessions, failure);
    if (session_.IsValid()) {
        for (const std::shared_ptr<CVantoDoc>& doc : modified)
            if (QString error = RenewCopy(doc); !error.isEmpty() && failure.isEmpty()) failure = error;
    }
    if (!failure.isEmpty()) {
        Tell(failure);
        return false;
    }
    told_ = false;
    // Every restored score is safe here now: the copies it came from may go.
    for (SessionFolder& session : retiring_) session.Remove();
    retiring_.clear();
    return true;
}

void Autosave::RetireAfterCopies(std::vector<SessionFolder> sessions) {
    for (SessionFolder& session : sessions) retiring_.push_back(std::move(session));
    WriteCopies();
}

void Autosave::Tell(const QString& failure) {
    if (told_) return;
    told_ = true;
    const QString message =
        QStringLiteral("无法为未保存的修改建立备份副本：%1\n如果程序意外结束，这些修改将会丢失。请尽快保存曲谱。").arg(failure);
    // Shown once this round is over, so that the message's own event loop finds it done.
    QMetaObject::invokeMethod(this, [this, message] { messages_.ShowError(message); }, Qt::QueuedConnection);
}

}  // namespace tonvela
