#include "view/PrintSpool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintEngine>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace tonvela {

namespace {

// The options a printer's Properties dialog chose, which Qt's printer keeps under the first
// custom key as name, value, name, value, ...
constexpr auto CUPS_OPTIONS = QPrintEngine::PrintEnginePropertyKey(QPrintEngine::PPK_CustomBase);

struct Sides {
    QPrinter::DuplexMode mode;
    const char* portrait;
    const char* landscape;
};
constexpr Sides SIDES[] = {
    {QPrinter::DuplexNone, "one-sided", "one-sided"},
    {QPrinter::DuplexAuto, "two-sided-long-edge", "two-sided-short-edge"},
    {QPrinter::DuplexLongSide, "two-sided-long-edge", "two-sided-long-edge"},
    {QPrinter::DuplexShortSide, "two-sided-short-edge", "two-sided-short-edge"},
};

}  // namespace

PrintSpool::PrintSpool(QPrinter& destination) : destination_(destination) {
    // A file is replaced only by a complete job: its spool lies beside it, to be renamed
    // over it; a printer's lies in the temporary folder.
    const bool toFile = destination.outputFormat() == QPrinter::PdfFormat;
    if (toFile && destination.outputFileName().isEmpty()) {
        // Qt falls back to writing a PDF when the print system offers no printer.
        problem_ = QStringLiteral("没有可以打印的打印机。");
        return;
    }
    const QString folder = toFile ? QFileInfo(destination.outputFileName()).absolutePath() : QDir::tempPath();
    file_ = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral(".tonvela-print-XXXXXX.pdf")));
    if (!file_->open()) {
        problem_ = QStringLiteral("无法在 %1 中建立打印文件：%2").arg(QDir::toNativeSeparators(folder), file_->errorString());
        return;
    }
    file_->close();  // the PDF writer opens it by its name
    sheets_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    sheets_->setOutputFormat(QPrinter::PdfFormat);
    sheets_->setOutputFileName(file_->fileName());
    // The sheets measure what the destination's would.
    sheets_->setResolution(destination.resolution());
    sheets_->setPageLayout(destination.pageLayout());
    sheets_->setColorMode(destination.colorMode());
    sheets_->setDocName(destination.docName());
    sheets_->setCreator(destination.creator());
}

PrintSpool::~PrintSpool() = default;

int PrintSpool::CopiesToPaint() const {
    return destination_.supportsMultipleCopies() ? 1 : std::max(1, destination_.copyCount());
}

QString PrintSpool::Deliver() {
    if (!sheets_) return problem_;
    if (destination_.outputFormat() != QPrinter::PdfFormat) return SubmitToPrintSystem();
    const QString target = destination_.outputFileName();
    if (std::rename(QFile::encodeName(file_->fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return QStringLiteral("无法写入 %1。").arg(QDir::toNativeSeparators(target));
    file_->setAutoRemove(false);  // it is the destination now
    return {};
}

QString PrintSpool::SubmitToPrintSystem() {
    // The options Qt's own printer sends with its spool file.
    const QPageLayout layout = destination_.pageLayout();
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    std::vector<std::pair<QByteArray, QByteArray>> options{{"media", layout.pageSize().key().toLocal8Bit()}};
    const int copies = destination_.copyCount();
    if (copies > 1) options.emplace_back("copies", QByteArray::number(copies));
    if (copies > 1 && destination_.collateCopies()) options.emplace_back("Collate", "True");
    for (const Sides& sides : SIDES)
        if (sides.mode == destination_.duplex()) options.emplace_back("sides", landscape ? sides.landscape : sides.portrait);
    if (landscape) options.emplace_back("landscape", "");
    const QStringList chosen = destination_.printEngine()->property(CUPS_OPTIONS).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2) options.emplace_back(chosen[i].toLocal8Bit(), chosen[i + 1].toLocal8Bit());

    std::vector<cups_option_t> list;
    for (auto& [name, value] : options) list.push_back({name.data(), value.data()});
    // The print system knows a printer by its name without the instance after a slash.
    const QByteArray printer = destination_.printerName().section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const int job = cupsPrintFile(printer.constData(), QFile::encodeName(file_->fileName()).constData(),
                                  destination_.docName().toLocal8Bit().constData(), static_cast<int>(list.size()),
                                  list.data());
    if (job == 0)
        return QStringLiteral("打印机 %1 没有接受打印作业：%2")
            .arg(destination_.printerName(), QString::fromUtf8(cupsLastErrorString()));
    return {};
}

}  // namespace tonvela
