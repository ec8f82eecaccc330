#pragma once
// What the main frame offers the score views: the program's own clipboard (clones of the
// last copied objects, shared by every view) with the identity of the view that copied
// them, and the printer that printer set-up configures. A view finds it by walking up
// its parent widgets; outside a main frame there is none.

#include <QWidget>

#include "model/MuList.h"

class QPrinter;

namespace tonvela {

class CVantoView;

class FrameServices {
public:
    virtual ~FrameServices() = default;

    // The clipboard's objects; they belong to no document.
    virtual CMuList& Clipboard() = 0;
    // The view that made the last copy, or null once that view is gone.
    virtual const CVantoView* ClipboardSource() const = 0;
    // Call after every copy: records the copying view and refreshes the enabled states.
    virtual void SetClipboardSource(const CVantoView* view) = 0;

    // The printer that printing uses and printer set-up changes.
    virtual QPrinter& Printer() = 0;
};

inline FrameServices* FindFrameServices(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
        if (auto* services = dynamic_cast<FrameServices*>(const_cast<QWidget*>(w))) return services;
    return nullptr;
}

}  // namespace tonvela
