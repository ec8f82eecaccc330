/*
 * Asks for a file name, then hands the exporter a separate copy of the score and, for song
 * formats, the selected songs. The copy is made by writing the score to bytes and reading them
 * back, with the title set afterwards. The songs are read from the live document instead, since
 * the selection belongs to that one.
 */
#include "shell/ScoreExport.h"

#include <QFileInfo>

#include <algorithm>

#include "document/ScoreFile.h"
#include "resources/CommandTable.h"
#include "shell/ResourceText.h"
#include "shell/ShellPrompts.h"
#include "shell/SongsOnPage.h"
#include "view/VantoView.h"

namespace tonvela {

namespace {

// The score as its file holds it, in a document of the export's own: the writers lay it out
// as they need, and the window's score is neither laid out anew nor touched.
std::unique_ptr<CVantoDoc> CopyOfScore(const CVantoDoc& doc) {
    std::vector<std::uint8_t> bytes;
    auto copy = std::make_unique<CVantoDoc>();
    if (WriteScore(doc, bytes) != ScoreError::None || ReadScore(bytes, *copy) != ScoreError::None) return nullptr;
    copy->SetTitle(doc.GetTitle());
    return copy;
}

const res::ExportFormatInfo* FormatOf(const QString& path) {
    const QString suffix = QLatin1Char('.') + QFileInfo(path).suffix().toLower();
    const auto formats = res::ExportFormats();
    const auto it = std::find_if(formats.begin(), formats.end(), [&suffix](const res::ExportFormatInfo& format) {
        // The pattern must end at a space or the closing bracket, so that a longer extension does
        // not match by its beginning: ".mid" is found in "(*.mid)" but not in "(*.midi)".
        return ResText(format.filter).contains(u'*' + suffix + u' ') || ResText(format.filter).contains(u'*' + suffix + u')');
    });
    return it == formats.end() ? nullptr : &*it;
}

}  // namespace

void ExportScore(CVantoView& view, ShellPrompts& prompts, const Exporter& exporter) {
    const CVantoDoc& doc = view.GetDocument();
    const QString path = QString::fromStdString(doc.GetPathName().string());
    // Only the last extension is dropped: "/a/song.v2.xyz" proposes "/a/song.v2".
    const QString proposed = path.isEmpty() ? QString::fromStdU16String(doc.GetTitle())
                                            : QFileInfo(path).path() + u'/' + QFileInfo(path).completeBaseName();
    const QString out = prompts.AskExportFileName(proposed);
    if (out.isEmpty()) return;

    InputDocument input;
    input.document = CopyOfScore(doc);
    if (!input.document) {
        prompts.ShowError(ResText(res::EXPORT_COPY_FAILED));
        return;
    }
    std::vector<melody::Melody> melodies;
    // For a page format, or an extension that no filter lists, the melodies stay empty and the
    // exporter is still called.
    if (const res::ExportFormatInfo* format = FormatOf(out); format != nullptr && format->songs)
        for (SongOnPage& song : SongsOfSelection(ReadSongsOnPage(doc.objects), view.GetSelection()))
            melodies.push_back(std::move(song.melody));
    if (const QString error = exporter(input, melodies, out); !error.isEmpty()) prompts.ShowError(error);
}

}  // namespace tonvela
