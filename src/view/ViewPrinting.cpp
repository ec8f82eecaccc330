#include "view/ViewPrinting.h"

#include <QApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

#include <array>
#include <memory>

#include "resources/CommandIds.h"
#include "view/ScorePrinter.h"

namespace tonvela {

namespace {

// Jobs of more sheets than this show their progress, with a button that cancels them.
constexpr int QUIET_SHEETS = 3;

QString ProgressText(int sheet, int sheets) {
    return QStringLiteral("正在打印第 %1 页，共 %2 页").arg(sheet).arg(sheets);
}

// clang-format off
constexpr auto PRINT_COMMANDS = std::to_array<Command<ViewPrinting>>({
    {cmd::FILE_PRINT,         [](ViewPrinting& p) { p.Print(); },        nullptr, nullptr},
    {cmd::FILE_PRINT_DIRECT,  [](ViewPrinting& p) { p.PrintDirect(); },  nullptr, nullptr},
    {cmd::FILE_PRINT_PREVIEW, [](ViewPrinting& p) { p.PrintPreview(); }, nullptr, nullptr},
});
// clang-format on

constexpr CommandTable<ViewPrinting> COMMANDS{PRINT_COMMANDS};

}  // namespace

bool ViewPrinting::UpdateCommand(int id, CommandState& state) const { return COMMANDS.Update(*this, id, state); }

bool ViewPrinting::ExecuteCommand(int id) { return COMMANDS.Execute(*this, id); }

void ViewPrinting::WithPrinter(const std::function<void(QPrinter&)>& use) {
    if (printer_ != nullptr) {
        use(*printer_);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    use(printer);
}

void ViewPrinting::RunJob(QPrinter& printer, int first, int last) {
    ScorePrinter job(document_, fonts_);
    printer.setDocName(ToQString(document_.GetTitle()));
    QPainter painter;
    if (!painter.begin(&printer)) {
        QMessageBox::warning(&owner_, QApplication::applicationName(), QStringLiteral("无法开始打印。"));
        return;
    }
    std::unique_ptr<QProgressDialog> progress;
    const int sheets = last - first + 1;
    if (sheets > QUIET_SHEETS) {
        progress = std::make_unique<QProgressDialog>(ProgressText(1, sheets), QStringLiteral("取消"), 0, sheets,
                                                     owner_.window());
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

void ViewPrinting::Print() {
    WithPrinter([this](QPrinter& printer) {
        const int count = std::max(1, document_.pageCount);
        QPrintDialog dialog(&printer, &owner_);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setMinMax(1, count);
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(1, count);
        if (dialog.exec() != QDialog::Accepted) return;
        const bool range = printer.printRange() == QPrinter::PageRange;
        RunJob(printer, range ? printer.fromPage() : 1, range ? printer.toPage() : count);
    });
}

void ViewPrinting::PrintDirect() {
    WithPrinter([this](QPrinter& printer) {
        printer.setPrintRange(QPrinter::AllPages);
        RunJob(printer, 1, std::max(1, document_.pageCount));
    });
}

void ViewPrinting::PrintPreview() {
    WithPrinter([this](QPrinter& printer) {
        QPrintPreviewDialog preview(&printer, &owner_);
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &owner_, [this](QPrinter* sheets) {
            ScorePrinter job(document_, fonts_);
            QPainter painter(sheets);
            job.PrintPages(*sheets, painter, 1, job.PageCount());
        });
        preview.exec();
    });
}

}  // namespace tonvela
