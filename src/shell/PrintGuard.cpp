/*
 * Both command methods ask Refusal first: an empty answer makes them return false, so the command
 * goes on down the chain, while any text makes this target claim it.
 */
#include "shell/PrintGuard.h"

#include <algorithm>
#include <iterator>

#include "files/MessageSink.h"
#include "resources/CommandIds.h"
#include "view/ScorePrinter.h"

namespace tonvela {

namespace {

constexpr int PRINT_COMMANDS[] = {cmd::FILE_PRINT, cmd::FILE_PRINT_DIRECT, cmd::FILE_PRINT_PREVIEW};

}  // namespace

QString PrintGuard::Refusal(int id) const {
    if (std::find(std::begin(PRINT_COMMANDS), std::end(PRINT_COMMANDS), id) == std::end(PRINT_COMMANDS)) return {};
    const CVantoDoc* doc = activeDocument_();
    // With no active score there is no refusal, so the command still reaches the next target.
    return doc != nullptr ? PrintRefusal(*doc) : QString();
}

bool PrintGuard::UpdateCommand(int id, CommandState& state) const {
    if (Refusal(id).isEmpty()) return false;
    // Enabled: chosen, the command tells why it cannot print.
    state.enabled = true;
    return true;
}

bool PrintGuard::ExecuteCommand(int id) {
    const QString refusal = Refusal(id);
    if (refusal.isEmpty()) return false;
    messages_.ShowError(refusal);
    return true;
}

}  // namespace tonvela
