/*
 * Keeps a numbered pair of recovery files for each modified score in a locked session folder.
 * Start makes the folder and sets session_; while session_ is empty, WriteCopies and the
 * destructor do nothing. The timer calls WriteCopies, which drops stale copies first and then
 * rewrites those whose hash changed. A change reported by the score set drops stale copies without
 * waiting for the timer.
 */
#include "session/Autosave.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>
#include <string_view>

#include "files/ScoreFileIo.h"
#include "document/ScoreFile.h"
#include "document/VantoDoc.h"

namespace tonvela {

Autosave::Autosave(ScoreSet& documents, RecoveryFolders folders, int intervalMs)
    : documents_(documents), folders_(std::move(folders)) {
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &Autosave::WriteCopies);
    // Saves and closes show here at once; a copy must not outlive its reason.
    documents_.WatchChanges(this, [this] { RemoveStaleCopies(); });
}

Autosave::~Autosave() {
    if (session_.isEmpty()) return;
    timer_.stop();
    // The lock is let go first because QLockFile deletes its own file on unlocking, which must
    // happen while the folder still exists.
    lock_.reset();
    QDir(session_).removeRecursively();
}

bool Autosave::Start() {
    const QString name = QStringLiteral("session-%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch());
    // The start time keeps the name apart from a folder left by an earlier process that had the
    // same id.
    const QString session = folders_.sessions + u'/' + name;
    if (!QDir().mkpath(session)) return false;
    lock_ = std::make_unique<QLockFile>(session + u'/' + QLatin1String(RECOVERY_LOCK_NAME));
    // Only a dead owner makes a lock stale, never its age: an editor may run for weeks.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        QDir(session).removeRecursively();
        return false;
    }
    // Set only once the lock is held, so a failed Start leaves session_ empty and the other
    // methods idle.
    session_ = session;
    timer_.start();
    return true;
}

void Autosave::RemoveStaleCopies() {
    const std::vector<std::shared_ptr<CVantoDoc>> open = documents_.Documents();
    std::erase_if(copies_, [&](const Copy& copy) {
        const std::shared_ptr<CVantoDoc> doc = copy.document.lock();
        // A live pointer is not enough: someone else may still hold a score that has left the open
        // list.
        const bool current = doc && doc->IsModified() && std::find(open.begin(), open.end(), doc) != open.end();
        if (!current) RemoveRecoveryEntry(EntryFiles(session_, copy.number));
        return !current;
    });
}

void Autosave::WriteCopies() {
    if (session_.isEmpty()) return;
    RemoveStaleCopies();
    for (const std::shared_ptr<CVantoDoc>& doc : documents_.Documents()) {
        if (!doc->IsModified()) continue;
        std::vector<std::uint8_t> bytes;
        if (WriteScore(*doc, bytes) != ScoreError::None) continue;  // Save would fail too
        const RecoveryNote note{DocumentTitle(*doc), QByteArray::fromStdString(doc->GetPathName().native())};
        const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Title and path are mixed in, so a renamed score gets a new note even when its bytes are
        // the same.
        const std::size_t hash = std::hash<std::string_view>{}(content) ^
                                 (qHash(note.title) * 31 + qHash(note.path));

        auto copy = std::find_if(copies_.begin(), copies_.end(),
                                 [&](const Copy& c) { return c.document.lock() == doc; });
        // Numbers only grow, so a number freed by a removed copy is not given to another score in
        // this session.
        if (copy == copies_.end()) copy = copies_.insert(copies_.end(), Copy{doc, nextNumber_++, 0});
        if (copy->hash == hash) continue;
        // A copy that failed to write is tried again on the next round.
        if (WriteRecoveryEntry(EntryFiles(session_, copy->number), bytes, note).isEmpty()) copy->hash = hash;
    }
}

}  // namespace tonvela
