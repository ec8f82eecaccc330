#include "session/RecoveryOffer.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <algorithm>
#include <memory>
#include <vector>

#include "session/Autosave.h"
#include "document/VantoDoc.h"
#include "files/MessageSink.h"
#include "files/ScoreFileIo.h"
#include "session/ScoreSet.h"

namespace tonvela {

namespace {

// A session whose editor is gone, locked by this editor while its copies are dealt with.
struct OrphanSession {
    QString folder;
    std::unique_ptr<QLockFile> lock;
};

std::vector<OrphanSession> LockOrphanSessions(const Autosave& autosave) {
    std::vector<OrphanSession> orphans;
    const QDir sessions(autosave.Folders().sessions);
    for (const QString& name : sessions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = sessions.filePath(name);
        if (folder == autosave.SessionFolder()) continue;
        auto lock = std::make_unique<QLockFile>(folder + u'/' + QLatin1String(RECOVERY_LOCK_NAME));
        lock->setStaleLockTime(0);
        // Held by a running editor: its copies are its own. A dead holder's lock is
        // stale and taken over here.
        if (lock->tryLock(0)) orphans.push_back({folder, std::move(lock)});
    }
    return orphans;
}

struct Recovered {
    std::unique_ptr<CVantoDoc> document;
    QString line;  // how the dialog names it
};

// The score of one copy, or the reason it cannot be had.
std::unique_ptr<CVantoDoc> ReadEntry(const RecoveryEntry& entry, QString& error) {
    RecoveryNote note;
    if (!ReadRecoveryNote(entry.noteFile, note)) {
        error = QStringLiteral("its note of title and path is missing or damaged.");
        return nullptr;
    }
    LoadResult loaded = LoadScoreFile(entry.copyFile);
    if (!loaded.document) {
        error = loaded.error;
        return nullptr;
    }
    loaded.document->SetTitle(note.title.toStdU16String());
    loaded.document->SetPathName(std::filesystem::path(note.path.toStdString()));
    loaded.document->SetModifiedFlag(true);
    return std::move(loaded.document);
}

QString LineFor(const CVantoDoc& doc) {
    const QString path = DocumentPath(doc);
    const QString title = DocumentTitle(doc);
    return path.isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, QDir::toNativeSeparators(path));
}

}  // namespace

int OfferRecovery(Autosave& autosave, ScoreSet& documents, RecoveryPrompt& prompt, MessageSink& messages) {
    std::vector<OrphanSession> orphans = LockOrphanSessions(autosave);
    std::vector<Recovered> recovered;
    QStringList failures;
    std::vector<QString> keep;  // sessions that must stay: a damaged copy could not move
    for (const OrphanSession& session : orphans) {
        for (const RecoveryEntry& entry : ListRecoveryEntries(session.folder)) {
            QString error;
            if (std::unique_ptr<CVantoDoc> doc = ReadEntry(entry, error)) {
                const QString line = LineFor(*doc);
                recovered.push_back({std::move(doc), line});
                continue;
            }
            const bool moved = KeepAside(entry, autosave.Folders().keptAside);
            if (!moved) keep.push_back(session.folder);
            failures.append(QStringLiteral("The recovery copy %1 could not be read: %2 It was kept in %3.")
                                .arg(QDir::toNativeSeparators(entry.copyFile), error,
                                     QDir::toNativeSeparators(moved ? autosave.Folders().keptAside : session.folder)));
        }
    }

    int restored = 0;
    if (!recovered.empty()) {
        QStringList lines;
        for (const Recovered& r : recovered) lines.append(r.line);
        if (prompt.AskRestore(lines)) {
            for (Recovered& r : recovered) documents.RestoreScore(std::move(r.document));
            restored = static_cast<int>(recovered.size());
            // The restored scores have copies of this session before the old ones go.
            autosave.WriteCopies();
        }
    }
    if (!failures.isEmpty()) messages.ShowError(failures.join(u'\n'));

    // Without a session of its own this editor keeps no copies: the old ones stay.
    if (autosave.SessionFolder().isEmpty()) return restored;
    for (OrphanSession& session : orphans) {
        if (std::find(keep.begin(), keep.end(), session.folder) != keep.end()) continue;
        session.lock.reset();
        QDir(session.folder).removeRecursively();
    }
    return restored;
}

}  // namespace tonvela
