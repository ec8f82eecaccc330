#pragma once
// Autosave: while the editor runs, every modified score has a recovery copy (exactly the
// bytes Save would write, and the text of its song in the jianpu panel) in this editor's
// session folder, renewed within one interval of any change; so has a score whose song
// text holds typing not yet placed. A copy goes when its score is saved or closed, and the session folder
// when the editor ends normally. The folder is held by this running editor (SessionFolder),
// so that another editor starting meanwhile does not offer its copies; a killed editor
// holds nothing, and its copies are offered at the next start (RecoveryOffer).
//
// When copies cannot be made (no data folder can be made, the disk is full), the user is
// told once, not left believing the work is safe; once copies can be made again, a later
// failure is told again.

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <memory>
#include <vector>

#include "session/RecoveryStore.h"
#include "session/ScoreSet.h"
#include "session/SessionFolder.h"

namespace tonvela {

class CVantoDoc;
class MessageSink;

class Autosave : public QObject {
    Q_OBJECT
public:
    // Well within the minute a change may wait.
    static constexpr int STANDARD_INTERVAL_MS = 30'000;

    Autosave(ScoreSet& documents, RecoveryFolders folders, MessageSink& messages,
             int intervalMs = STANDARD_INTERVAL_MS);
    // The editor ends normally: its copies are no longer needed, nor are the sessions whose
    // scores it restored (each was saved or closed by the user's choice).
    ~Autosave() override;

    // Starts the timer and makes the session folder. False when the folder cannot be made
    // now; every round that has something to copy tries again.
    bool Start();
    // Renews the copy of every modified score whose bytes or note changed since its last
    // copy, and removes the copies of scores saved or closed since. True when every
    // modified score now has its current copy on disk.
    bool WriteCopies();
    // Removes the copies of scores that are no longer open or no longer modified.
    void RemoveStaleCopies();
    // The sessions of editors that are gone whose scores were restored here: held, so that
    // no other editor offers them, and removed once every restored score has its copy in
    // this editor's session (or was saved or closed). Tries at once.
    void RetireAfterCopies(std::vector<SessionFolder> sessions);

    QString SessionFolderPath() const { return session_.Path(); }
    const RecoveryFolders& Folders() const { return folders_; }

private:
    struct Copy {
        std::weak_ptr<CVantoDoc> document;
        int number;
        std::size_t hash;  // of the bytes and the note last written; 0: none written
    };

    // Whether `doc` needs a copy: it is modified, or its song text holds typing.
    bool NeedsCopy(const CVantoDoc& doc) const;
    // Writes the copy of `doc` if it changed; the message of a failure, empty otherwise.
    QString RenewCopy(const std::shared_ptr<CVantoDoc>& doc);
    void Tell(const QString& failure);

    ScoreSet& documents_;
    RecoveryFolders folders_;
    MessageSink& messages_;
    SessionFolder session_;
    std::vector<SessionFolder> retiring_;
    QTimer timer_;
    std::vector<Copy> copies_;
    int nextNumber_ = 1;
    bool told_ = false;
    bool writing_ = false;
};

}  // namespace tonvela
