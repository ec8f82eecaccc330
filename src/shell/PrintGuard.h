#pragma once
// Printing, print preview and PDF export stop at a page count no real score reaches (a
// damaged or hostile file may claim two thousand million pages in four bytes). This target
// stands before the view in the command chain: for such a score it takes the print commands
// and says why they cannot run; for any other it lets them pass to the view.

#include <QString>

#include <functional>

#include "view/CommandTarget.h"

namespace tonvela {

class CVantoDoc;
class MessageSink;

class PrintGuard : public CommandTarget {
public:
    // `activeDocument` answers the score the commands go to, or null.
    PrintGuard(std::function<const CVantoDoc*()> activeDocument, MessageSink& messages)
        : activeDocument_(std::move(activeDocument)), messages_(messages) {}

    bool UpdateCommand(int id, CommandState& state) const override;
    bool ExecuteCommand(int id) override;

private:
    // The refusal for `id` on the active score; empty when the command may go on.
    QString Refusal(int id) const;

    std::function<const CVantoDoc*()> activeDocument_;
    MessageSink& messages_;
};

}  // namespace tonvela
