#pragma once
// Something that carries out commands of the command table and answers their enabled
// state: the active view first, then the application's frame.

namespace tonvela {

struct CommandState {
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // Whether this target handles `id`; if so, fills `state`.
    virtual bool UpdateCommand(int id, CommandState& state) const = 0;
    // Carries out `id`; false when this target does not handle it.
    virtual bool ExecuteCommand(int id) = 0;
};

}  // namespace tonvela
