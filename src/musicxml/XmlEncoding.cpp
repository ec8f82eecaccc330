#include "musicxml/XmlEncoding.h"

#include <QStringConverter>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <utility>

namespace tonvela::musicxml {

namespace {

// A byte-order mark, or without one how the document's first character '<' looks, in the
// encodings that XML tells apart by their first bytes. Longer ones first: UTF-32LE's mark
// begins as UTF-16LE's does.
struct Signature {
    QByteArrayView bytes;
    const char* encoding;
};
constexpr std::array<Signature, 9> SIGNATURES{{
    {QByteArrayView("\x00\x00\xFE\xFF", 4), "UTF-32BE"},
    {QByteArrayView("\xFF\xFE\x00\x00", 4), "UTF-32LE"},
    {QByteArrayView("\x00\x00\x00<", 4), "UTF-32BE"},
    {QByteArrayView("<\x00\x00\x00", 4), "UTF-32LE"},
    {QByteArrayView("\xEF\xBB\xBF", 3), "UTF-8"},
    {QByteArrayView("\xFE\xFF", 2), "UTF-16BE"},
    {QByteArrayView("\xFF\xFE", 2), "UTF-16LE"},
    {QByteArrayView("\x00<", 2), "UTF-16BE"},
    {QByteArrayView("<\x00", 2), "UTF-16LE"},
}};

// Converted a megabyte at a time, so that the document is never held as UTF-16 whole.
constexpr qsizetype CHUNK = qsizetype{1} << 20;
// No encoding has a longer name; a longer "name" is shown cut.
constexpr qsizetype LONGEST_NAME = 40;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where encoding="..." stands in the declaration that begins the document, and the name
// in its quotes; no name when there is no declaration or it names no encoding.
struct EncodingAttribute {
    qsizetype begin = 0;
    qsizetype end = 0;
    QByteArrayView name;
};

EncodingAttribute FindEncodingAttribute(QByteArrayView xml) {
    if (xml.size() < 6 || !xml.startsWith("<?xml") || !IsSpace(xml[5])) return {};
    const qsizetype close = xml.indexOf("?>");
    if (close < 0) return {};
    const QByteArrayView declaration = xml.first(close);
    qsizetype at = declaration.indexOf("encoding");
    while (at > 0 && !IsSpace(declaration[at - 1])) at = declaration.indexOf("encoding", at + 1);
    if (at < 0) return {};
    qsizetype i = at + qsizetype(sizeof("encoding") - 1);
    const auto skipSpaces = [&] {
        while (i < declaration.size() && IsSpace(declaration[i])) ++i;
    };
    skipSpaces();
    if (i >= declaration.size() || declaration[i] != '=') return {};
    ++i;
    skipSpaces();
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) return {};
    const qsizetype valueEnd = declaration.indexOf(declaration[i], i + 1);
    if (valueEnd < 0) return {};
    return {at, valueEnd + 1, declaration.sliced(i + 1, valueEnd - i - 1)};
}

}  // namespace

Utf8Document ToUtf8(QByteArrayView xml) {
    Utf8Document document;
    QByteArray name;
    for (const Signature& signature : SIGNATURES) {
        if (xml.startsWith(signature.bytes)) {
            name = signature.encoding;
            break;
        }
    }
    if (name.isEmpty()) {
        name = FindEncodingAttribute(xml).name.toByteArray();
        // A declaration read as ASCII that names UTF-8, UTF-16 or UTF-32 is the parser's to
        // judge: the first bytes said the document is not in UTF-16 or UTF-32.
        const auto known = QStringConverter::encodingForName(name.constData());
        if (name.isEmpty() || (known && *known != QStringConverter::Latin1)) {
            document.encoding = QString::fromLatin1(name.isEmpty() ? QByteArray("UTF-8") : name);
            return document;
        }
    }
    document.encoding = QString::fromLatin1(name.left(LONGEST_NAME));
    if (name.size() > LONGEST_NAME) document.encoding += u'…';
    if (name == "UTF-8") return document;

    QStringDecoder decoder(name.constData());
    if (!decoder.isValid() || name.size() > LONGEST_NAME) {
        document.outcome = Utf8Document::Outcome::UnknownEncoding;
        return document;
    }
    QByteArray utf8;
    utf8.reserve(xml.size());
    QString carried;   // a high surrogate whose low half comes with the next chunk
    for (qsizetype at = 0; at < xml.size(); at += CHUNK) {
        QString text = carried + decoder.decode(xml.sliced(at, std::min(CHUNK, xml.size() - at)));
        carried.clear();
        if (!text.isEmpty() && text.back().isHighSurrogate()) {
            carried = text.back();
            text.chop(1);
        }
        utf8 += text.toUtf8();
    }
    if (decoder.hasError() || !carried.isEmpty()) {
        document.outcome = Utf8Document::Outcome::BadBytes;
        return document;
    }
    const EncodingAttribute attribute = FindEncodingAttribute(utf8);
    if (!attribute.name.isEmpty()) std::fill(utf8.begin() + attribute.begin, utf8.begin() + attribute.end, ' ');
    document.outcome = Utf8Document::Outcome::Converted;
    document.bytes = std::move(utf8);
    return document;
}

}  // namespace tonvela::musicxml
