#pragma once
// Command routing: a command, and every query of its enabled state, goes to the first
// target of the chain that handles it (the text-entry bar, the active view, the frame).
// A command that no target handles, or whose target disables it, is never carried out.

#include <functional>
#include <unordered_map>
#include <vector>

#include "view/CommandTarget.h"

namespace tonvela {

class CommandRouter {
public:
    using Chain = std::vector<CommandTarget*>;
    // Fills the chain in routing order; called for every command and query, because the
    // active view changes between them.
    using ChainBuilder = std::function<void(Chain& chain)>;

    explicit CommandRouter(ChainBuilder chain) : chain_(std::move(chain)) {}

    // The targets in routing order as they stand now. A refresh asks every command against
    // one chain rather than building it again per command.
    Chain CurrentChain() const;

    // The state of `id`; disabled when no target handles it.
    CommandState Query(int id) const { return Query(id, CurrentChain()); }
    static CommandState Query(int id, const Chain& chain);
    // Carries out `id` when its handler enables it; false when nothing ran.
    bool Execute(int id);

private:
    static CommandTarget* FindHandler(int id, const Chain& chain, CommandState& state);

    ChainBuilder chain_;
};

// A target built from a table of handlers: one action per command and, where the command
// is not always enabled, a query that fills its state.
class CommandHandlers : public CommandTarget {
public:
    using Action = std::function<void()>;
    using Update = std::function<void(CommandState&)>;

    void Add(int id, Action action, Update update = {});
    void AddRange(int firstId, int lastId, std::function<void(int)> action,
                  std::function<void(int, CommandState&)> update);

    bool UpdateCommand(int id, CommandState& state) const override;
    bool ExecuteCommand(int id) override;

private:
    struct Entry {
        Action action;
        Update update;
    };
    std::unordered_map<int, Entry> handlers_;
};

}  // namespace tonvela
