#pragma once
// Something that carries out commands of the command table and answers their enabled
// state: the active view first, then the application's frame.

#include <span>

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

// One row of a table of the commands that a `T` carries out.
template <class T>
struct Command {
    int id;
    void (*run)(T&);
    bool (*enabled)(const T&);  // null: always enabled
    bool (*checked)(const T&);  // null: no check mark
};

// A table of commands, answering for one target as a CommandTarget does.
template <class T>
class CommandTable {
public:
    constexpr explicit CommandTable(std::span<const Command<T>> rows) : rows_(rows) {}

    const Command<T>* Find(int id) const {
        for (const Command<T>& row : rows_)
            if (row.id == id) return &row;
        return nullptr;
    }

    bool Update(const T& target, int id, CommandState& state) const {
        const Command<T>* row = Find(id);
        if (!row) return false;
        state.enabled = !row->enabled || row->enabled(target);
        state.checkable = row->checked != nullptr;
        state.checked = row->checked && row->checked(target);
        return true;
    }

    // A disabled command never runs, however it was invoked; it still counts as handled.
    bool Execute(T& target, int id) const {
        const Command<T>* row = Find(id);
        if (!row) return false;
        if (!row->enabled || row->enabled(target)) row->run(target);
        return true;
    }

private:
    std::span<const Command<T>> rows_;
};

}  // namespace tonvela
