#pragma once
// The character encoding of a MusicXML document, and the document in UTF-8. The reader
// finds a score's parts as bytes and parses each one later on its own, away from the XML
// declaration that names the encoding; so a document in another encoding (ISO-8859-1,
// Windows-1252, GBK, UTF-16, ...) is converted to UTF-8 once, before anything else.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace tonvela::musicxml {

struct Utf8Document {
    enum class Outcome : std::uint8_t {
        AsIs,              // already UTF-8 (or declaring no encoding): use the input
        Converted,         // `bytes` holds the document in UTF-8
        UnknownEncoding,   // an encoding that cannot be decoded here
        BadBytes,          // bytes that are not text in the declared encoding
    };
    Outcome outcome = Outcome::AsIs;
    QString encoding;      // by the byte-order mark, else as the declaration names it
    // Converted: the document in UTF-8, its declaration's encoding="..." blanked out with
    // spaces, so that lines and columns stay those of the file.
    QByteArray bytes;
};

Utf8Document ToUtf8(QByteArrayView xml);

}  // namespace tonvela::musicxml
