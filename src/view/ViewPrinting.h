#pragma once
// The printing of one view: the print command (with the print dialog), printing straight to
// the printer, and the print preview window. Each runs one job on the application's
// printer settings; the pages themselves come from ScorePrinter, whose job lays the score
// out at the sheets' width and back at the screen's, however the job ends.

#include <functional>

#include "document/VantoDoc.h"
#include "gfx/FontCache.h"
#include "view/CommandTarget.h"

class QPrinter;
class QWidget;

namespace tonvela {

class ViewPrinting : public CommandTarget {
public:
    // `owner` is the view: the dialogs are its children.
    ViewPrinting(QWidget& owner, CVantoDoc& document, FontCache& fonts)
        : owner_(owner), document_(document), fonts_(fonts) {}

    // The printer settings of the application (printer set-up); without them printing
    // starts from the default printer's settings each time.
    void SetPrinter(QPrinter* printer) { printer_ = printer; }

    bool UpdateCommand(int id, CommandState& state) const override;
    bool ExecuteCommand(int id) override;

    void Print();
    void PrintDirect();
    void PrintPreview();

private:
    // Prints pages `first` to `last` on `printer` in the copies its settings ask for, with
    // progress for a longer job. The sheets go to the printer only when all are done: a
    // cancelled job prints nothing.
    void RunJob(QPrinter& printer, int first, int last);
    // The print dialog over `parent`, then the job it chose; false when it was cancelled.
    bool PrintWithDialog(QPrinter& printer, QWidget& parent);
    // Runs `use` with the application's printer, or with a default one when there is none.
    void WithPrinter(const std::function<void(QPrinter&)>& use);

    QWidget& owner_;
    CVantoDoc& document_;
    FontCache& fonts_;
    QPrinter* printer_ = nullptr;
};

}  // namespace tonvela
