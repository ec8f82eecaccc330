#pragma once
// At start-up: the recovery copies that no running editor owns (their editor was killed
// or crashed) are offered in one dialog, to restore or discard. A restored score opens
// modified, under its old title and path, so that Save writes where the user expects. A
// copy that cannot be read is reported and moved to the kept-aside folder.

#include <QString>
#include <QStringList>

namespace tonvela {

class Autosave;
class MessageSink;
class ScoreSet;

class RecoveryPrompt {
public:
    virtual ~RecoveryPrompt() = default;
    // One line per score; true to restore them all, false to discard them.
    virtual bool AskRestore(const QStringList& scores) = 0;
};

// Offers what the sessions of editors that no longer run left behind, then removes those
// sessions. Restored scores get their first copies in `autosave`'s session before the old
// copies go. Returns how many scores were restored.
int OfferRecovery(Autosave& autosave, ScoreSet& documents, RecoveryPrompt& prompt, MessageSink& messages);

}  // namespace tonvela
