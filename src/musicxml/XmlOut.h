#pragma once
// A small XML writer for the MusicXML the program writes: elements indented two spaces a
// level, texts and attribute values escaped, UTF-16 texts as UTF-8 with what XML cannot
// hold (control characters, lone surrogates) as U+FFFD. It appends straight to a byte
// array: a long song is hundreds of thousands of small pieces.

#include <QByteArray>

#include <string>
#include <string_view>
#include <vector>

namespace tonvela::musicxml {

class XmlOut {
public:
    explicit XmlOut(QByteArray& out) : out_(out) {}

    // The XML declaration (UTF-8) and a document type line as given.
    void Prolog(std::string_view doctype);
    // A start tag; Attribute() adds to it until the next call.
    void Start(std::string_view name);
    // An element without content; Attribute() adds to it.
    void Empty(std::string_view name);
    void Attribute(std::string_view name, std::string_view value);
    void Attribute(std::string_view name, std::u16string_view value);
    void Attribute(std::string_view name, long long value) { Attribute(name, std::string_view(std::to_string(value))); }
    // <name>text</name>
    void Text(std::string_view name, std::string_view text);
    void Text(std::string_view name, std::u16string_view text);
    void Text(std::string_view name, long long value) { Text(name, std::string_view(std::to_string(value))); }
    // Text inside the element just started.
    void Characters(std::u16string_view text);
    void End();
    // Closes every element still open.
    void Finish();

private:
    void CloseTag();
    void NewLine();
    void Escaped(std::string_view text, bool attribute);
    void Escaped(std::u16string_view text, bool attribute);

    struct Open {
        std::string name;
        bool children = false;
        bool text = false;
    };
    QByteArray& out_;
    std::vector<Open> open_;
    enum class Tag : unsigned char { None, Start, Empty } tag_ = Tag::None;
};

}  // namespace tonvela::musicxml
