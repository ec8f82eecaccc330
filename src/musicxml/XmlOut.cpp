/*
 * Writes XML piece by piece into the caller's byte array. Start and Empty leave their tag
 * unclosed, with tag_ saying which ending it is owed, so that Attribute calls can still add to it;
 * the next Start, Empty, Characters, End or Finish settles it first. The stack open_ holds the
 * names for the end tags and whether each element got children or text, which decides the line
 * breaks. Texts and attribute values pass through Escaped on the way out.
 */
#include "musicxml/XmlOut.h"

namespace tonvela::musicxml {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// The caller passes only code points that XmlChar accepts, so none is a surrogate or above
// U+10FFFF. U+266F, for example, lies below 0x10000 and becomes E2 99 AF.
void AppendUtf8(QByteArray& out, char32_t code) {
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

// The characters XML 1.0 can hold.
bool XmlChar(char32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

}  // namespace

void XmlOut::Prolog(std::string_view doctype) {
    out_.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out_.append(doctype.data(), qsizetype(doctype.size()));
}

void XmlOut::CloseTag() {
    if (tag_ == Tag::Start) out_.append('>');
    if (tag_ == Tag::Empty) out_.append("/>");
    tag_ = Tag::None;
}

void XmlOut::NewLine() {
    out_.append('\n');
    for (std::size_t i = 0; i < open_.size(); ++i) out_.append("  ");
}

void XmlOut::Start(std::string_view name) {
    CloseTag();
    if (!open_.empty()) open_.back().children = true;
    NewLine();
    out_.append('<').append(name.data(), qsizetype(name.size()));
    open_.push_back({std::string(name)});
    tag_ = Tag::Start;
}

void XmlOut::Empty(std::string_view name) {
    CloseTag();
    if (!open_.empty()) open_.back().children = true;
    NewLine();
    out_.append('<').append(name.data(), qsizetype(name.size()));
    tag_ = Tag::Empty;
}

// Valid only after Start, Empty or another Attribute, while the tag is still unclosed; later the
// attribute would land in the content.
void XmlOut::Attribute(std::string_view name, std::string_view value) {
    out_.append(' ').append(name.data(), qsizetype(name.size())).append("=\"");
    Escaped(value, true);
    out_.append('"');
}

void XmlOut::Attribute(std::string_view name, std::u16string_view value) {
    out_.append(' ').append(name.data(), qsizetype(name.size())).append("=\"");
    Escaped(value, true);
    out_.append('"');
}

void XmlOut::Text(std::string_view name, std::string_view text) {
    Start(name);
    CloseTag();
    Escaped(text, false);
    open_.back().text = true;
    End();
}

void XmlOut::Text(std::string_view name, std::u16string_view text) {
    Start(name);
    Characters(text);
    End();
}

void XmlOut::Characters(std::u16string_view text) {
    CloseTag();
    Escaped(text, false);
    // Keeps End from putting a line break before the end tag, which would become part of the
    // element's content.
    if (!open_.empty()) open_.back().text = true;
}

void XmlOut::End() {
    if (open_.empty()) return;
    const Open element = std::move(open_.back());
    open_.pop_back();
    if (tag_ == Tag::Start && !element.text) {
        out_.append("/>");
        tag_ = Tag::None;
        return;
    }
    CloseTag();
    // The element is already popped, so the end tag is indented like its start tag.
    if (element.children && !element.text) NewLine();
    out_.append("</").append(element.name.data(), qsizetype(element.name.size())).append('>');
}

void XmlOut::Finish() {
    while (!open_.empty()) End();
    CloseTag();
    out_.append('\n');
}

// Bytes other than these four pass unchanged, so the text must already be UTF-8 made of characters
// XML can hold.
void XmlOut::Escaped(std::string_view text, bool attribute) {
    for (const char ch : text) {
        switch (ch) {
        case '&': out_.append("&amp;"); break;
        case '<': out_.append("&lt;"); break;
        case '>': out_.append("&gt;"); break;
        case '"':
            if (attribute)
                out_.append("&quot;");
            else
                out_.append(ch);
            break;
        default: out_.append(ch);
        }
    }
}

void XmlOut::Escaped(std::u16string_view text, bool attribute) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83C DFB5 gives 0x10000 + 0xF000 + 0x3B5 = U+1F3B5. A half without its partner stays
            // a surrogate, which XmlChar refuses below.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (!XmlChar(code)) code = REPLACEMENT;
        switch (code) {
        case U'&': out_.append("&amp;"); break;
        case U'<': out_.append("&lt;"); break;
        case U'>': out_.append("&gt;"); break;
        case U'"': out_.append(attribute ? "&quot;" : "\""); break;
        // A line break or tab in an attribute would read back as a space.
        case U'\n': out_.append(attribute ? "&#10;" : "\n"); break;
        // Escaped in texts too, since an XML parser turns a bare carriage return into a line feed.
        case U'\r': out_.append("&#13;"); break;
        case U'\t': out_.append(attribute ? "&#9;" : "\t"); break;
        default: AppendUtf8(out_, code);
        }
    }
}

}  // namespace tonvela::musicxml
