#include "view/ViewPrinting.h"

#include <QApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "resources/CommandIds.h"
#include "view/PrintSpool.h"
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
    printer.setDocName(ToQString(document_.GetTitle()));
    PrintSpool spool(printer);
    QPrinter* sheets = spool.Sheets();
    if (sheets == nullptr) {
        QMessageBox::warning(&owner_, QApplication::applicationName(), spool.Problem());
        return;
    }
    ScorePrinter job(document_, fonts_);
    QPainter painter;
    if (!painter.begin(sheets)) {
        QMessageBox::warning(&owner_, QApplication::applicationName(), QStringLiteral("无法开始打印。"));
        return;
    }
    // Copies the destination cannot make are printed here: all pages then again when
    // collated, each page over again when not.
    const int pages = last - first + 1;
    const int copies = spool.CopiesToPaint();
    const bool collate = printer.collateCopies();
    const auto pageOf = [=](int sheet) { return first + (collate ? sheet % pages : sheet / copies); };
    const int count = static_cast<int>(std::min<qint64>(qint64{pages} * copies, std::numeric_limits<int>::max()));

    std::unique_ptr<QProgressDialog> progress;
    if (count > QUIET_SHEETS) {
        progress = std::make_unique<QProgressDialog>(ProgressText(1, count), QStringLiteral("取消"), 0, count,
                                                     owner_.window());
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(0);
    }
    bool cancelled = false;
    job.PrintSheets(*sheets, painter, count, pageOf, [&](int sheet, int total) {
        if (!progress) return true;
        if (progress->wasCanceled()) {
            cancelled = true;
            return false;
        }
        progress->setLabelText(ProgressText(sheet, total));
        progress->setValue(sheet - 1);  // lets the Cancel button be pressed
        return true;
    });
    // Cancel pressed while the last sheet was printing still cancels the job.
    if (progress && progress->wasCanceled()) cancelled = true;
    progress.reset();
    const bool painted = painter.end();
    // A cancelled job goes nowhere: its spool file is removed with the spool.
    if (cancelled) return;
    const QString problem = painted ? spool.Deliver() : QStringLiteral("无法完成打印。");
    if (!problem.isEmpty()) QMessageBox::warning(&owner_, QApplication::applicationName(), problem);
}

bool ViewPrinting::PrintWithDialog(QPrinter& printer, QWidget& parent) {
    const int count = std::max(1, document_.pageCount);
    QPrintDialog dialog(&printer, &parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, count);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, count);
    if (dialog.exec() != QDialog::Accepted) return false;
    const bool range = printer.printRange() == QPrinter::PageRange;
    const int first = range ? std::clamp(printer.fromPage(), 1, count) : 1;
    const int last = range ? std::clamp(printer.toPage(), first, count) : count;
    RunJob(printer, first, last);
    return true;
}

void ViewPrinting::Print() {
    WithPrinter([this](QPrinter& printer) { PrintWithDialog(printer, owner_); });
}

void ViewPrinting::PrintDirect() {
    WithPrinter([this](QPrinter& printer) {
        printer.setPrintRange(QPrinter::AllPages);
        RunJob(printer, 1, std::max(1, document_.pageCount));
    });
}

void ViewPrinting::PrintPreview() {
    WithPrinter([this](QPrinter& printer) {
        // The preview shows every page, whatever range the last print chose.
        printer.setPrintRange(QPrinter::AllPages);
        QPrintPreviewDialog preview(&printer, &owner_);
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &owner_, [this](QPrinter* sheets) {
            ScorePrinter job(document_, fonts_);
            QPainter painter(sheets);
            job.PrintPages(*sheets, painter, 1, job.PageCount());
        });
        // The preview's own Print button prints as the print command does: the same dialog,
        // range, copies, progress and Cancel; the preview closes once a job was started.
        // (Qt's would print every page whatever its dialog chose.) It is the last button of
        // the preview's tool bar.
        if (auto* bar = preview.findChild<QToolBar*>(); bar != nullptr && !bar->actions().isEmpty()) {
            QAction* print = bar->actions().last();
            QObject::disconnect(print, &QAction::triggered, nullptr, nullptr);
            QObject::connect(print, &QAction::triggered, &preview, [this, &printer, &preview] {
                if (PrintWithDialog(printer, preview)) preview.accept();
            });
        }
        preview.exec();
    });
}

}  // namespace tonvela
