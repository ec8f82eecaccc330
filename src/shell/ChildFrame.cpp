/*
 * Puts each close of a score window to the manager first, and has the destructor report the window
 * gone only if an accepted close has not.
 */
#include "shell/ChildFrame.h"

#include <QCloseEvent>

#include "shell/DocumentManager.h"
#include "shell/ToolbarIcons.h"
#include "view/VantoView.h"

namespace tonvela {

CChildFrame::CChildFrame(DocumentManager& manager, CVantoView* view) : manager_(manager), view_(view) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(ApplicationIcon());
    setWidget(view);
}

CChildFrame::~CChildFrame() {
    // Destroyed without closing (the main frame going away): the manager forgets it.
    if (!detached_) manager_.FrameClosed(*this);
}

CVantoDoc& CChildFrame::Document() const { return view_->GetDocument(); }

void CChildFrame::CloseWithoutPrompt() {
    // Stays set, so a later close skips the question too.
    prompted_ = true;
    close();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    if (!prompted_ && !manager_.CanCloseFrame(*this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
    // The base class can still refuse; the manager then keeps the window.
    if (!event->isAccepted()) return;
    // Closing also deletes the window, and the destructor must not report it again.
    detached_ = true;
    manager_.FrameClosed(*this);
}

}  // namespace tonvela
