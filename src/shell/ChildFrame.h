#pragma once
// The frame of one score window inside the main frame: holds one page view of one
// document. Closing the last window of a modified document asks to save it first.

#include <QMdiSubWindow>

namespace tonvela {

class CVantoDoc;
class CVantoView;
class DocumentManager;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CChildFrame(DocumentManager& manager, CVantoView* view);
    ~CChildFrame() override;

    CVantoView* View() const { return view_; }
    CVantoDoc& Document() const;

    // Closes the window without asking: the caller has already dealt with the document.
    void CloseWithoutPrompt();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    DocumentManager& manager_;
    CVantoView* view_;
    bool prompted_ = false;  // the save question is settled
    bool detached_ = false;  // the manager no longer lists this window
};

}  // namespace tonvela
