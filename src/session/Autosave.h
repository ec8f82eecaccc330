#pragma once
// Autosave: while the editor runs, every modified score has a recovery copy (exactly the
// bytes Save would write) in this editor's session folder, renewed within one interval
// of any change. A copy goes when its score is saved or closed, and the session folder
// when the editor ends normally. A lock file marks the folder as this running editor's,
// so that another editor starting meanwhile does not offer its copies; a killed editor's
// lock is stale, and its copies are offered at the next start (RecoveryOffer).

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <memory>
#include <vector>

#include "session/RecoveryStore.h"
#include "session/ScoreSet.h"

namespace tonvela {

class CVantoDoc;

class Autosave : public QObject {
    Q_OBJECT
public:
    // Well within the minute a change may wait.
    static constexpr int STANDARD_INTERVAL_MS = 30'000;

    Autosave(ScoreSet& documents, RecoveryFolders folders, int intervalMs = STANDARD_INTERVAL_MS);
    // The editor ends normally: its copies are no longer needed.
    ~Autosave() override;

    // Makes and locks the session folder and starts the timer. False (and no autosave)
    // when the folder cannot be made.
    bool Start();
    // Renews the copy of every modified score whose bytes changed since its last copy,
    // and removes the copies of scores saved or closed since.
    void WriteCopies();
    // Removes the copies of scores that are no longer open or no longer modified.
    void RemoveStaleCopies();

    const QString& SessionFolder() const { return session_; }
    const RecoveryFolders& Folders() const { return folders_; }

private:
    struct Copy {
        std::weak_ptr<CVantoDoc> document;
        int number;
        std::size_t hash;  // of the bytes and the note last written
    };

    ScoreSet& documents_;
    RecoveryFolders folders_;
    QString session_;
    std::unique_ptr<QLockFile> lock_;
    QTimer timer_;
    std::vector<Copy> copies_;
    int nextNumber_ = 1;
};

}  // namespace tonvela
