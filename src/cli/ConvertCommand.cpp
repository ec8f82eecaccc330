#include "cli/ConvertCommand.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "files/FileAccess.h"
#include "files/MelodyDocument.h"
#include "files/MusicXmlFile.h"
#include "cli/PrintCommand.h"
#include "files/ScoreFileIo.h"
#include "cli/ToolMessages.h"
#include "export/ScoreJson.h"
#include "export/ScorePdf.h"
#include "export/ScorePng.h"

namespace tonvela {

namespace {

// OUT that stands for standard output.
bool IsStandardOutput(const QString& out) { return out == QStringLiteral("-"); }

constexpr const char* HELP_TEXT =
    "Usage: tonvela [FILE...]\n"
    "       tonvela --convert IN OUT\n"
    "       tonvela --print FILE\n"
    "       tonvela --print-to PRINTER FILE\n"
    "       tonvela --help\n"
    "\n"
    "Without options, starts the score editor and opens each FILE given (a new score\n"
    "when none is); a MusicXML file opens as a new untitled score set as jianpu. When\n"
    "the editor already runs for this user on this display, the files open in it\n"
    "instead, its window comes to the front, and this command ends.\n"
    "\n"
    "Options:\n"
    "  --convert IN OUT  Read IN and write it to OUT in the format that OUT's\n"
    "                    extension names (upper or lower case). IN is a score file\n"
    "                    (.QR604) or a MusicXML file (.musicxml, .xml, compressed\n"
    "                    .mxl), whose first part with notes is set as jianpu (see\n"
    "                    MusicXML below). OUT is one of:\n"
    "                      .QR604  the score file again, exactly as Save writes it\n"
    "                      .json   the score as JSON\n"
    "                      .png    the pages as the editor shows them at the default\n"
    "                              zoom, grid off, stacked top to bottom\n"
    "                      .pdf    the pages as printed, one score page per A4 sheet\n"
    "                              with the footer, at 600 dots per inch, with\n"
    "                              searchable text\n"
    "                      -       JSON on standard output\n"
    "                    Needs no display and opens no window.\n"
    "  -p, --print FILE  Print every page of the score file FILE on the default\n"
    "                    printer, one score page per sheet. Opens no window.\n"
    "  --print-to PRINTER FILE\n"
    "                    The same on the printer named PRINTER.\n"
    "  -h, --help        Show this help and exit.\n"
    "\n"
    "MusicXML:\n"
    "  The part's lowest voice and the top note of each chord become the melody; what\n"
    "  is left out is said on standard error. The key signature's major key is 1 (a\n"
    "  minor key shows its relative major); degrees count letters from the tonic, and a\n"
    "  note that departs from the key signature carries its sharp or flat. Octave dots\n"
    "  count from one reference octave for the whole piece: of the octaves counted up\n"
    "  from the tonic, the one holding the most pitched notes (on a tie, the one whose\n"
    "  tonic is nearer middle C). Files of more than 100 MB, or compressed files that\n"
    "  would inflate past 100 MB or a hundred times their size, are refused.\n"
    "\n"
    "JSON output:\n"
    "  {\"pageCount\": N, \"objects\": [{\"class\", \"kind\", \"x\", \"y\", \"cx\", \"cy\"\n"
    "  [, \"glyph\", \"face\"]}, ...]}, one object per line in drawing order; \"glyph\" (the\n"
    "  UTF-16 code unit, as a number) and \"face\" are given for glyph classes only.\n"
    "  Numbers are written in the shortest form that reads back to the same double.\n"
    "  JSON has no NaN or infinities: those are written as the strings \"NaN\",\n"
    "  \"Infinity\" and \"-Infinity\".\n"
    "\n"
    "Exit status:\n"
    "  0  success\n"
    "  1  the conversion failed: the reason is printed on standard error and OUT is\n"
    "     left as it was (nothing is written to standard output); or printing\n"
    "     failed: the file could not be opened, there is no printer, or no printer\n"
    "     of that name\n"
    "  2  the command line was not understood\n";

// The whole text goes out in one piece, after it is complete, so that a failed conversion
// writes nothing at all.
QString WriteStandardOutput(std::string_view text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        return FileErrorMessage(errno, QStringLiteral("standard output"));
    return {};
}

QString WriteJsonOutput(CVantoDoc& doc, const QString& out) {
    const std::string json = ScoreToJson(doc);
    if (IsStandardOutput(out)) return WriteStandardOutput(json);
    return WriteWholeFile(out, {reinterpret_cast<const std::uint8_t*>(json.data()), json.size()});
}

QString WritePngOutput(CVantoDoc& doc, const QString& out) {
    QByteArray png;
    if (QString error = RenderScorePng(doc, png); !error.isEmpty()) return error;
    return WriteWholeFile(out, {reinterpret_cast<const std::uint8_t*>(png.constData()), static_cast<std::size_t>(png.size())});
}

QString WritePdfOutput(CVantoDoc& doc, const QString& out) {
    QByteArray pdf;
    if (QString error = RenderScorePdf(doc, pdf); !error.isEmpty()) return error;
    return WriteWholeFile(out, {reinterpret_cast<const std::uint8_t*>(pdf.constData()), static_cast<std::size_t>(pdf.size())});
}

// The first part with notes of a MusicXML file, set as jianpu; what it leaves out is said
// on standard error.
LoadResult LoadMusicXmlScore(const QString& in) {
    const MusicXmlFileLoad file = LoadMusicXmlFile(in, FileKind::Any);
    if (!file.error.isEmpty()) return {nullptr, file.error};
    MelodyScore score = ScoreFromMusicXml(in, file.score);
    for (const QString& warning : score.warnings) PrintError(MusicXmlWarning(in, warning));
    return {std::move(score.document), score.error};
}

// One output format of the conversion. A writer gets the loaded document and OUT as given
// ("-" for standard output) and returns the message of a failure, empty on
// success; it must leave OUT untouched when it fails.
struct OutputFormat {
    std::string_view extension;  // lower case, with the dot
    // Formats that draw the score (page images) need a QGuiApplication for fonts and
    // painting; one is made, on the offscreen platform unless another is chosen, before
    // such a writer runs.
    bool needsGui;
    QString (*write)(CVantoDoc& doc, const QString& out);
};

constexpr OutputFormat OUTPUT_FORMATS[] = {
    {".qr604", false, &SaveScoreFile},
    {".json", false, &WriteJsonOutput},
    {".png", true, &WritePngOutput},
    {".pdf", true, &WritePdfOutput},
};

// The format for OUT: JSON for standard output, otherwise by extension.
const OutputFormat* FindOutputFormat(const QString& out) {
    const QString suffix = IsStandardOutput(out) ? QStringLiteral("json") : QFileInfo(out).suffix();
    const QString extension = QLatin1Char('.') + suffix.toLower();
    for (const OutputFormat& format : OUTPUT_FORMATS)
        if (extension == QLatin1StringView(format.extension.data(), static_cast<qsizetype>(format.extension.size())))
            return &format;
    return nullptr;
}

int RunConvert(int argc, char** argv) {
    if (argc != 4) return UsageError(QStringLiteral("--convert needs two arguments: IN OUT"));
    // A name that does not survive decoding would be read or written under another name.
    for (const char* name : {argv[2], argv[3]}) {
        if (!IsRepresentableName(name)) {
            PrintError(UnrepresentableNameMessage(name));
            return EXIT_FAILED;
        }
    }
    const QString in = QFile::decodeName(argv[2]);
    const QString out = QFile::decodeName(argv[3]);
    const OutputFormat* format = FindOutputFormat(out);
    if (!format)
        return UsageError(
            QStringLiteral("cannot tell the format of %1: OUT must end in .QR604, .json, .png or .pdf, or be - "
                           "for standard output")
                .arg(out));

    LoadResult loaded = IsMusicXmlPath(in) ? LoadMusicXmlScore(in) : LoadScoreFile(in, FileKind::Any);
    if (!loaded.document) {
        PrintError(loaded.error);
        return EXIT_FAILED;
    }

    std::unique_ptr<QGuiApplication> gui;
    if (format->needsGui) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        gui = std::make_unique<QGuiApplication>(argc, argv);
    }
    if (const QString error = format->write(*loaded.document, out); !error.isEmpty()) {
        PrintError(error);
        return EXIT_FAILED;
    }
    return EXIT_DONE;
}

}  // namespace

std::optional<int> RunCommandLineTool(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    const std::string_view option = argv[1];
    if (option == "--help" || option == "-h") {
        std::fputs(HELP_TEXT, stdout);
        std::fflush(stdout);
        return EXIT_DONE;
    }
    if (option == "--convert") return RunConvert(argc, argv);
    return RunPrintCommand(argc, argv);
}

}  // namespace tonvela
