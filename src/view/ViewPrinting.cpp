// The view's print commands: the print dialog, printing straight to the printer, and the
// print preview window. The pages themselves come from ScorePrinter.
#include <QApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

#include <memory>

#include "view/ScorePrinter.h"
#include "view/VantoView.h"

namespace tonvela {

namespace {

// Jobs of more sheets than this show their progress, with a button that cancels them.
constexpr int QUIET_SHEETS = 3;

QString ProgressText(int sheet, int sheets) {
    return QStringLiteral("正在打印第 %1 页，共 %2 页").arg(sheet).arg(sheets);
}

}  // namespace

void CVantoView::WithPrinter(const std::function<void(QPrinter&)>& use) {
    if (printer_ != nullptr) {
        use(*printer_);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    use(printer);
}

void CVantoView::RunPrintJob(QPrinter& printer, int first, int last) {
    ScorePrinter job(*document_, fonts_);
    printer.setDocName(ToQString(document_->GetTitle()));
    QPainter painter;
    if (!painter.begin(&printer)) {
        QMessageBox::warning(this, QApplication::applicationName(), QStringLiteral("无法开始打印。"));
        return;
    }
    std::unique_ptr<QProgressDialog> progress;
    const int sheets = last - first + 1;
    if (sheets > QUIET_SHEETS) {
        progress = std::make_unique<QProgressDialog>(ProgressText(1, sheets), QStringLiteral("取消"), 0, sheets,
                                                     window());
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(0);
    }
    job.PrintPages(printer, painter, first, last, [&progress](int sheet, int count) {
        if (!progress) return true;
        // Cancel pressed while the last sheet was printing: that sheet is done, no more.
        if (progress->wasCanceled()) return false;
        progress->setLabelText(ProgressText(sheet, count));
        progress->setValue(sheet - 1);  // lets the Cancel button be pressed
        return true;
    });
    painter.end();
}

void CVantoView::Print() {
    WithPrinter([this](QPrinter& printer) {
        const int count = std::max(1, document_->pageCount);
        QPrintDialog dialog(&printer, this);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setMinMax(1, count);
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(1, count);
        if (dialog.exec() != QDialog::Accepted) return;
        const bool range = printer.printRange() == QPrinter::PageRange;
        RunPrintJob(printer, range ? printer.fromPage() : 1, range ? printer.toPage() : count);
    });
}

void CVantoView::PrintDirect() {
    WithPrinter([this](QPrinter& printer) {
        printer.setPrintRange(QPrinter::AllPages);
        RunPrintJob(printer, 1, std::max(1, document_->pageCount));
    });
}

void CVantoView::PrintPreview() {
    WithPrinter([this](QPrinter& printer) {
        QPrintPreviewDialog preview(&printer, this);
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* sheets) {
            ScorePrinter job(*document_, fonts_);
            QPainter painter(sheets);
            job.PrintPages(*sheets, painter, 1, job.PageCount());
        });
        preview.exec();
    });
}

}  // namespace tonvela
