#pragma once
// Where the program's messages about files go: a message box in the editor, a recorded
// list in tests. The rooms below the shell report through it without knowing which.

#include <QString>

namespace tonvela {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // A failure, in the program's words.
    virtual void ShowError(const QString& message) = 0;
};

}  // namespace tonvela
