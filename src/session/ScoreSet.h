#pragma once
// What autosave and recovery need of the open scores. The shell's document manager is the
// one that has them; this keeps the session below the shell.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "files/FileIdentity.h"

namespace tonvela {

class CVantoDoc;

class ScoreSet {
public:
    virtual ~ScoreSet() = default;
    // The open scores, oldest first.
    virtual std::vector<std::shared_ptr<CVantoDoc>> Documents() const = 0;
    // The identity of the score's file as this editor last read or wrote it, or for a
    // restored score as its copy remembered it: what that file must still be for Save to
    // write over it unasked. Of no file for a score without a path.
    virtual FileIdentity KnownFile(const CVantoDoc& doc) const = 0;
    // The text of the score's song as its jianpu panel holds it (empty when none), and
    // whether it holds typing not yet placed: a copy keeps that text even when the score's
    // objects are unchanged.
    virtual QString SongText(const CVantoDoc& doc) const = 0;
    virtual bool SongTyped(const CVantoDoc& doc) const = 0;
    // A score brought back from a recovery copy, shown in a window of its own; it keeps the
    // title, path and modified flag it comes with, `file` as its file's identity and
    // `songText` as its song's text.
    virtual void RestoreScore(std::unique_ptr<CVantoDoc> doc, const FileIdentity& file, const QString& songText) = 0;
    // Calls `changed`, while `receiver` lives, whenever a score window comes or goes or a
    // title changes (saves and closes among them).
    virtual void WatchChanges(QObject* receiver, std::function<void()> changed) = 0;
};

}  // namespace tonvela
