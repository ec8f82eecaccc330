#include "cli/BookCommand.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <memory>
#include <string_view>
#include <vector>

#include "cli/ToolMessages.h"
#include "export/PdfOutline.h"
#include "export/ScoreJson.h"
#include "export/ScorePdf.h"
#include "export/ScorePng.h"
#include "export/ScoreSvg.h"
#include "files/FileAccess.h"
#include "files/InputKinds.h"
#include "files/ScoreFileIo.h"
#include "files/SongFileIo.h"
#include "files/SongSetting.h"
#include "typeset/SongBook.h"
#include "view/ScorePrinter.h"

namespace tonvela {

namespace {

struct BookInput {
    QString path;
    melody::Melody melody;
};

// Every input's song, or the first failure named with its input: a book is made whole or not at all.
bool ReadBookInputs(const std::vector<QString>& paths, std::vector<BookInput>& inputs) {
    for (const QString& path : paths) {
        const InputKindEntry& kind = InputKindOf(path);
        if (kind.scoreFile) {
            PrintError(QStringLiteral("%1: a score file cannot go into a book yet: songs are not read back from a "
                                      "score's pages").arg(path));
            return false;
        }
        InputOptions options;
        options.fileKind = FileKind::Any;
        InputDocument read = kind.read(path, options);
        for (const QString& warning : read.warnings) PrintError(warning);
        if (QString problems = DescribeDiagnostics(read.diagnostics); !problems.isEmpty()) {
            problems.chop(1);
            PrintError(problems);
        }
        if (!read.document || !read.melody || melody::HasErrors(read.diagnostics)) {
            PrintError(read.error.isEmpty() ? QStringLiteral("%1: the song has errors; the book was not written").arg(path)
                                            : read.error);
            return false;
        }
        inputs.push_back({path, std::move(*read.melody)});
    }
    return true;
}

QString WriteBytes(const QString& out, const QByteArray& bytes) {
    return WriteWholeFile(out, {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
}

QString WriteBook(CVantoDoc& book, const QString& out, const std::vector<OutlineEntry>& outline) {
    const QString suffix = QFileInfo(out).suffix().toLower();
    QByteArray bytes;
    if (suffix == u"pdf") {
        if (QString error = RenderScorePdf(book, bytes); !error.isEmpty()) return error;
        if (QString error = AddPdfOutline(bytes, outline); !error.isEmpty()) return error;
        return WriteBytes(out, bytes);
    }
    if (suffix == u"png") {
        if (QString error = RenderScorePng(book, bytes); !error.isEmpty()) return error;
        return WriteBytes(out, bytes);
    }
    if (suffix == u"json") {
        const std::string json = ScoreToJson(book);
        return WriteBytes(out, QByteArray(json.data(), static_cast<qsizetype>(json.size())));
    }
    if (suffix == u"svg") {
        const QString stem = out.chopped(suffix.size() + 1);
        SeveralFilesWrite write;
        const auto writePage = [&](int page, int pageCount, const QByteArray& svg) {
            const QString path = pageCount == 1 ? out : QStringLiteral("%1-%2.svg").arg(stem).arg(page);
            return write.Add(path, {reinterpret_cast<const std::uint8_t*>(svg.constData()), static_cast<std::size_t>(svg.size())}).error;
        };
        if (QString error = RenderScoreSvg(book, writePage); !error.isEmpty()) return error;
        return write.Finish().error;
    }
    return SaveScoreFile(book, out);
}

}  // namespace

int RunBookCommand(int argc, char** argv) {
    if (argc < 4) return UsageError(QStringLiteral("--book needs OUT and at least one IN"));
    for (int i = 2; i < argc; ++i) {
        if (!IsRepresentableName(argv[i])) {
            PrintError(UnrepresentableNameMessage(argv[i]));
            return EXIT_FAILED;
        }
    }
    const QString out = QFile::decodeName(argv[2]);
    const QString suffix = QFileInfo(out).suffix().toLower();
    const bool pageFormat = suffix == u"pdf" || suffix == u"png" || suffix == u"svg" || suffix == u"json" || suffix == u"qr604";
    if (!pageFormat)
        return UsageError(QStringLiteral("cannot tell the format of %1: a book's OUT must end in .pdf, .QR604, .png, .svg or .json").arg(out));
    std::vector<QString> paths;
    for (int i = 3; i < argc; ++i) paths.push_back(QFile::decodeName(argv[i]));
    std::vector<BookInput> inputs;
    if (!ReadBookInputs(paths, inputs)) return EXIT_FAILED;

    std::vector<typeset::BookSong> songs;
    for (const BookInput& input : inputs)
        songs.push_back({&input.melody, typeset::SongTitle(input.melody, QFileInfo(input.path).completeBaseName().toStdU16String())});
    typeset::SetBook set = typeset::SetSongBook(songs, {});
    for (const std::u16string& warning : set.warnings) PrintError(QString::fromStdU16String(warning));
    std::vector<OutlineEntry> outline;
    for (std::size_t i = 0; i < songs.size(); ++i)
        outline.push_back({QString::fromStdU16String(songs[i].title), set.firstPages[i]});

    CVantoDoc book;
    for (std::unique_ptr<CMuObj>& object : set.objects.ReleaseAll()) book.Adopt(std::move(object));
    book.pageCount = PagesReaching(set.bottom);

    std::unique_ptr<QGuiApplication> gui;
    if (suffix != u"qr604" && suffix != u"json") {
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
