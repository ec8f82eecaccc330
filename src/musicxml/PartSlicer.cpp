#include "musicxml/PartSlicer.h"

#include "musicxml/XmlMarkup.h"

namespace tonvela::musicxml {

namespace {

bool IsNameEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/'; }

// Past the '>' of the tag starting at `at`, over quoted attribute values; `selfClosing`
// tells whether it ended with "/>".
qsizetype PastTag(QByteArrayView xml, qsizetype at, bool& selfClosing) {
    char quote = 0;
    for (qsizetype i = at + 1; i < xml.size(); ++i) {
        const char c = xml[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '<') {
            return NOT_FOUND;
        } else if (c == '>') {
            selfClosing = xml[i - 1] == '/';
            return i + 1;
        }
    }
    return NOT_FOUND;
}

bool TagIs(QByteArrayView xml, qsizetype at, QByteArrayView name) {
    const qsizetype end = at + name.size();
    return end < xml.size() && xml.sliced(at).startsWith(name) && IsNameEnd(xml[end]);
}

// Past the </part> that closes the part whose start tag ends before `at`.
qsizetype PastPartEnd(QByteArrayView xml, qsizetype at) {
    while (at < xml.size()) {
        const qsizetype lt = xml.indexOf('<', at);
        if (lt == NOT_FOUND) return NOT_FOUND;
        const qsizetype special = PastSpecial(xml, lt);
        if (special == NOT_FOUND) return NOT_FOUND;
        if (special != lt) {
            at = special;
            continue;
        }
        // Parts do not nest, so the first </part> closes this one.
        if (TagIs(xml, lt, "</part")) {
            bool selfClosing = false;
            return PastTag(xml, lt, selfClosing);
        }
        if (TagIs(xml, lt, "<part")) return NOT_FOUND;
        at = lt + 1;
    }
    return NOT_FOUND;
}

}  // namespace

bool SlicePartwise(QByteArrayView xml, PartSlices& slices) {
    slices = {};
    // UTF-16 and other encodings that are not ASCII-compatible are left to the parser.
    if (xml.startsWith("\xFE\xFF") || xml.startsWith("\xFF\xFE") || (xml.size() > 1 && xml[1] == '\0')) return false;
    qsizetype at = 0;
    bool inRoot = false;
    while (at < xml.size()) {
        const qsizetype lt = xml.indexOf('<', at);
        if (lt == NOT_FOUND) break;
        const qsizetype special = PastSpecial(xml, lt);
        if (special == NOT_FOUND) return false;
        if (special != lt) {
            at = special;
            continue;
        }
        // A document type with an internal subset is for the parser to judge.
        if (xml.sliced(lt).startsWith("<!")) {
            bool unused = false;
            const qsizetype end = PastTag(xml, lt, unused);
            if (end == NOT_FOUND || xml.sliced(lt, end - lt).contains('[')) return false;
            at = end;
            continue;
        }
        if (!inRoot) {
            if (!TagIs(xml, lt, "<score-partwise")) return false;
            inRoot = true;
        } else if (TagIs(xml, lt, "<part")) {
            bool selfClosing = false;
            const qsizetype startEnd = PastTag(xml, lt, selfClosing);
            if (startEnd == NOT_FOUND) return false;
            const qsizetype end = selfClosing ? startEnd : PastPartEnd(xml, startEnd);
            if (end == NOT_FOUND) return false;
            if (slices.parts.empty()) slices.firstPart = lt;
            slices.parts.push_back(xml.sliced(lt, end - lt));
            slices.afterLastPart = end;
            at = end;
            continue;
        } else if (!slices.parts.empty() && !TagIs(xml, lt, "</score-partwise")) {
            // Only the end of the document may follow the parts.
            return false;
        }
        at = lt + 1;
    }
    return !slices.parts.empty();
}

}  // namespace tonvela::musicxml
