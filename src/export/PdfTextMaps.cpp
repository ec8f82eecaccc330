/*
 * Walks the font dictionaries of a PDF in memory, compares each glyph's recorded text with the
 * character that was drawn, and rewrites only the maps that differ. The caller's bytes are
 * replaced at the end, and only if some map changed.
 */
#include "export/PdfTextMaps.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <exception>
#include <memory>
#include <string>

#include "export/QpdfBytes.h"
#include "export/ToUnicodeCMap.h"

namespace tonvela {

namespace {

// The text map of `font` corrected from `sources`; nothing when it needs no change or
// cannot be read.
std::optional<std::string> CorrectedTextMap(QPDFObjectHandle font, const GlyphSources& sources) {
    QPDFObjectHandle toUnicode = font.getKey("/ToUnicode");
    QPDFObjectHandle baseFont = font.getKey("/BaseFont");
    // A missing key reads as a null object, so fonts without a text map or a name leave here too.
    if (!toUnicode.isStream() || !baseFont.isName()) return std::nullopt;
    std::string name = baseFont.getName();
    if (name.starts_with('/')) name.erase(0, 1);
    // Decodes general filters such as Flate, since the parser needs the plain map text.
    const std::shared_ptr<Buffer> data = toUnicode.getStreamData(qpdf_dl_generalized);
    std::optional<ToUnicodeMap> map =
        ParseToUnicodeCMap(std::string_view(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
    if (!map) return std::nullopt;
    bool changed = false;
    for (auto& [code, text] : *map) {
        // SourceOf answers for a single UTF-16 unit, so entries with several units, surrogate
        // pairs included, keep their text.
        if (text.size() != 1) continue;
        // If the map says ⼀ and the glyph was drawn for 一, the entry becomes 一; when nothing is
        // recorded or both agree, it stays.
        if (const std::optional<char16_t> source = sources.SourceOf(name, text.front()); source && *source != text.front()) {
            text = std::u16string(1, *source);
            changed = true;
        }
    }
    if (!changed) return std::nullopt;
    return WriteToUnicodeCMap(*map);
}

}  // namespace

QString CorrectPdfTextMaps(QByteArray& pdf, const GlyphSources& sources) {
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("score.pdf", pdf.constData(), static_cast<std::size_t>(pdf.size()));
        bool changed = false;
        for (QPDFObjectHandle& object : document.getAllObjects()) {
            if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/Font")) continue;
            if (std::optional<std::string> map = CorrectedTextMap(object, sources)) {
                // The new data is plain text, so the null filter and parameters drop the old ones,
                // which would no longer match it.
                object.getKey("/ToUnicode").replaceStreamData(*map, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
                changed = true;
            }
        }
        // With nothing to correct, the PDF is not written again and keeps its exact bytes.
        if (!changed) return {};
        // Streams pass through as they are; only the new text maps are compressed.
        pdf = WrittenPdf(document);
        return {};
    } catch (const std::exception& e) {
        return QStringLiteral("The PDF's text could not be completed: %1").arg(QString::fromUtf8(e.what()));
    }
}

}  // namespace tonvela
