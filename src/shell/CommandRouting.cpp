#include "shell/CommandRouting.h"

namespace tonvela {

CommandRouter::Chain CommandRouter::CurrentChain() const {
    Chain chain;
    chain_(chain);
    return chain;
}

CommandTarget* CommandRouter::FindHandler(int id, const Chain& chain, CommandState& state) {
    for (CommandTarget* target : chain) {
        if (target == nullptr) continue;
        CommandState s;
        if (target->UpdateCommand(id, s)) {
            state = s;
            return target;
        }
    }
    return nullptr;
}

CommandState CommandRouter::Query(int id, const Chain& chain) {
    CommandState state;
    if (FindHandler(id, chain, state) == nullptr) state.enabled = false;
    return state;
}

bool CommandRouter::Execute(int id) {
    // Asked again here, not taken from the last refresh: a key or a stale button must not
    // run a command that its handler has disabled since.
    CommandState state;
    CommandTarget* target = FindHandler(id, CurrentChain(), state);
    if (target == nullptr || !state.enabled) return false;
    return target->ExecuteCommand(id);
}

void CommandHandlers::Add(int id, Action action, Update update) {
    handlers_[id] = Entry{std::move(action), std::move(update)};
}

void CommandHandlers::AddRange(int firstId, int lastId, std::function<void(int)> action,
                               std::function<void(int, CommandState&)> update) {
    for (int id = firstId; id <= lastId; ++id)
        Add(id, [action, id] { action(id); }, [update, id](CommandState& s) { update(id, s); });
}

bool CommandHandlers::UpdateCommand(int id, CommandState& state) const {
    const auto it = handlers_.find(id);
    if (it == handlers_.end()) return false;
    if (it->second.update) it->second.update(state);
    return true;
}

bool CommandHandlers::ExecuteCommand(int id) {
    const auto it = handlers_.find(id);
    if (it == handlers_.end()) return false;
    // A copy: the action may replace or remove handlers while it runs.
    const Action action = it->second.action;
    if (action) action();
    return true;
}

}  // namespace tonvela
