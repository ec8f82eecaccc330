#pragma once
// At start-up: the recovery copies that no running editor holds (their editor was killed
// or crashed) are offered in one dialog, to restore or discard. A restored score opens
// modified. It keeps its title and path, so that Save writes where the user expects, only
// when its file is exactly as the score last read or wrote it; a file changed since (or a
// copy whose note is lost) opens as a recovered untitled score whose title says so, and
// Save asks for a name. A copy that cannot be read is reported and moved to the
// kept-aside folder. The old copies stay until the restored scores have new ones.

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

// The title of a score recovered as untitled from one titled `title` (empty when unknown):
// it says that it is a recovered copy, and keeps the score extension last.
QString RecoveredTitle(const QString& title);

// Offers what the sessions of editors that no longer run left behind. Discarded, those
// sessions are removed; restored, they go once `autosave` has copies of the restored
// scores. Returns how many scores were restored.
int OfferRecovery(Autosave& autosave, ScoreSet& documents, RecoveryPrompt& prompt, MessageSink& messages);

}  // namespace tonvela
