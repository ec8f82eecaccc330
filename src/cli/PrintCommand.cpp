/*
 * Prints a score file from the command line and turns the outcome into an exit code.
 * RunPrintCommand checks the option and the argument count, then Print loads the score, starts Qt,
 * finds the printer and draws the pages. A failure writes its reason to standard error and ends
 * the run there.
 */
#include "cli/PrintCommand.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>
#include <string_view>

#include "files/ScoreFileIo.h"
#include "cli/ToolMessages.h"
#include "view/ScorePrinter.h"

namespace tonvela {

namespace {

int Print(int argc, char** argv, const QString& file, const QString* printerName) {
    // Loading comes first, so a file that cannot be read fails before Qt is started.
    LoadResult loaded = LoadScoreFile(file);
    if (!loaded.document) {
        PrintError(loaded.error);
        return EXIT_FAILED;
    }
    // Fonts and the print system need a GUI application; no window is shown.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication gui(argc, argv);
    InstallFaceSubstitutions();

    // A null printerName selects the default printer; an unknown name, or no default, gives a null
    // info.
    const QPrinterInfo info = printerName ? QPrinterInfo::printerInfo(*printerName) : QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        PrintError(printerName ? QStringLiteral("tonvela: there is no printer named %1").arg(*printerName)
                               : QStringLiteral("tonvela: no printer is set up to print on"));
        return EXIT_FAILED;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(ToQString(loaded.document->GetTitle()));
    FontCache fonts;
    ScorePrinter job(*loaded.document, fonts);
    QPainter painter;
    if (!painter.begin(&printer)) {
        PrintError(QStringLiteral("tonvela: the printer %1 cannot print").arg(info.printerName()));
        return EXIT_FAILED;
    }
    job.PrintPages(printer, painter, 1, job.PageCount());
    // Ending the painter finishes the job, so the printer state is read only after it.
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        PrintError(QStringLiteral("tonvela: printing %1 on %2 failed").arg(file, info.printerName()));
        return EXIT_FAILED;
    }
    return EXIT_DONE;
}

}  // namespace

std::optional<int> RunPrintCommand(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    const std::string_view option = argv[1];
    if (option == "--print" || option == "-p") {
        // The program name counts too: --print FILE makes argc 3.
        if (argc != 3) return UsageError(QStringLiteral("%1 needs one argument: FILE").arg(QString::fromLatin1(argv[1])));
        return Print(argc, argv, QFile::decodeName(argv[2]), nullptr);
    }
    if (option == "--print-to") {
        if (argc != 4) return UsageError(QStringLiteral("--print-to needs two arguments: PRINTER FILE"));
        const QString printer = QString::fromLocal8Bit(argv[2]);
        return Print(argc, argv, QFile::decodeName(argv[3]), &printer);
    }
    return std::nullopt;
}

}  // namespace tonvela
