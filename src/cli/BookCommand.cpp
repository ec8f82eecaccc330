/*
 * Builds one book from many song or score files, all or nothing. Names are checked first, then
 * every input is read into a flat list of melodies, which the typesetter lays out as one set of
 * pages. The resulting objects move into a fresh document, which is written in the format that the
 * output's suffix selects. The first problem ends the run with a message, and no output is written
 * until all inputs have been read.
 */
#include "cli/BookCommand.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <memory>
#include <string_view>
#include <vector>

#include "cli/ConvertCommand.h"
#include "cli/ToolMessages.h"
#include "export/PdfOutline.h"
#include "export/ScorePdf.h"
#include "files/FileAccess.h"
#include "files/InputKinds.h"
#include "files/SongFileIo.h"
#include "files/SongSetting.h"
#include "typeset/SongBook.h"

namespace tonvela {

namespace {

// One song to set. A file with three songs gives three entries with the same path, in the order
// they were read.
struct BookInput {
    QString path;
    melody::Melody melody;
};

// Every input's songs (a score's as read back from its pages, each its own entry), or the
// first failure named with its input: a book is made whole or not at all.
bool ReadBookInputs(const std::vector<QString>& paths, std::vector<BookInput>& inputs) {
    for (const QString& path : paths) {
        InputOptions options;
        options.fileKind = FileKind::Any;
        InputDocument read = InputKindOf(path).read(path, options);
        for (const QString& warning : read.warnings) PrintError(warning);
        if (QString problems = DescribeDiagnostics(read.diagnostics); !problems.isEmpty()) {
            problems.chop(1);
            PrintError(problems);
        }
        // A document can exist and still carry errors in its diagnostics, so both are tested.
        // Warnings and diagnostics are printed before this, so they also show when the input is
        // accepted.
        if (!read.document || melody::HasErrors(read.diagnostics)) {
            PrintError(read.error.isEmpty() ? QStringLiteral("%1: the song has errors; the book was not written").arg(path)
                                            : read.error);
            return false;
        }
        std::vector<melody::Melody> songs = InputSongs(read);
        if (songs.empty()) {
            PrintError(QStringLiteral("%1: 没有读出乐曲：乐谱中找不到简谱的音符行; the book was not written").arg(path));
            return false;
        }
        for (melody::Melody& song : songs) inputs.push_back({path, std::move(song)});
    }
    return true;
}

// A PDF book has a bookmark per song; every other format is written as --convert writes it.
QString WriteBook(InputDocument& book, const QString& out, const std::vector<OutlineEntry>& outline) {
    // The PDF is rendered and given its outline in memory, so a failure in either step returns
    // before the output file is touched.
    if (QFileInfo(out).suffix().toLower() != u"pdf") return WriteConversion(book, {}, out);
    QByteArray pdf;
    if (QString error = RenderScorePdf(*book.document, pdf); !error.isEmpty()) return error;
    if (QString error = AddPdfOutline(pdf, outline); !error.isEmpty()) return error;
    return WriteWholeFile(out, {reinterpret_cast<const std::uint8_t*>(pdf.constData()), static_cast<std::size_t>(pdf.size())});
}

}  // namespace

int RunBookCommand(int argc, char** argv) {
    // argv[2] is the output and the inputs start at argv[3], so one input makes argc 4.
    if (argc < 4) return UsageError(QStringLiteral("--book needs OUT and at least one IN"));
    for (int i = 2; i < argc; ++i) {
        if (!IsRepresentableName(argv[i])) {
            PrintError(UnrepresentableNameMessage(argv[i]));
            return EXIT_FAILED;
        }
    }
    const QString out = QFile::decodeName(argv[2]);
    if (out == u"-" || OutputKindOf(out) != OutputKind::Pages)
        return UsageError(QStringLiteral("cannot tell the format of %1: a book's OUT must end in .pdf, .QR604, .png, .svg or .json").arg(out));
    std::vector<QString> paths;
    for (int i = 3; i < argc; ++i) paths.push_back(QFile::decodeName(argv[i]));
    std::vector<BookInput> inputs;
    if (!ReadBookInputs(paths, inputs)) return EXIT_FAILED;

    std::vector<typeset::BookSong> songs;
    // Each entry points at a melody inside inputs, which must therefore not grow or go away while
    // songs is in use. The base name drops only the last suffix: airs.v2.jianpu gives airs.v2.
    for (const BookInput& input : inputs)
        songs.push_back({&input.melody, typeset::SongTitle(input.melody, QFileInfo(input.path).completeBaseName().toStdU16String())});
    typeset::SetBook set = typeset::SetSongBook(songs, {});
    for (const std::u16string& warning : set.warnings) PrintError(QString::fromStdU16String(warning));
    std::vector<OutlineEntry> outline;
    // Songs and firstPages are matched by index, so both must keep the same order.
    for (std::size_t i = 0; i < songs.size(); ++i)
        outline.push_back({QString::fromStdU16String(songs[i].title), set.firstPages[i]});

    InputDocument book;
    book.document = std::make_unique<CVantoDoc>();
    for (std::unique_ptr<CMuObj>& object : set.objects.ReleaseAll()) book.document->Adopt(std::move(object));
    book.document->pageCount = PagesReaching(set.bottom);

    // Drawing the sheets needs fonts and painting, as --convert's page images do.
    std::unique_ptr<QGuiApplication> gui;
    if (const QString suffix = QFileInfo(out).suffix().toLower(); suffix != u"qr604" && suffix != u"json") {
        // The platform is chosen when the application object is constructed, so the variable must
        // be set before it. A value the user has set is kept.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        gui = std::make_unique<QGuiApplication>(argc, argv);
    }
    if (const QString error = WriteBook(book, out, outline); !error.isEmpty()) {
        PrintError(error);
        return EXIT_FAILED;
    }
    return EXIT_DONE;
}

}  // namespace tonvela
