#pragma once
// Why a MusicXML file was refused, and the message the program shows for it.

#include <QString>

#include <cstdint>

namespace tonvela::musicxml {

enum class ReadError : std::uint8_t {
    None,
    TooLarge,          // the file is past the size limit
    NotXml,            // not well-formed XML
    UnknownEncoding,   // declared in a character encoding that cannot be decoded
    EntityDeclared,    // the document declares entities (refused: expansion bombs)
    NotMusicXml,       // XML, but not a score-partwise or score-timewise document
    DamagedZip,        // a compressed file that does not open or read to its end
    NoScoreInZip,      // the container names no score file, or names a missing one
    InflateTooLarge,   // a compressed file that would inflate past the limits
    NoNotes,           // no part (or not the chosen part) has a note
    TooManyItems,      // more notes, measures and marks than any real score holds
    TooManyAttributes, // an element with more attributes than MAX_ATTRIBUTES
};

// The most bytes of a MusicXML file, and of all that a compressed one inflates to.
inline constexpr std::int64_t MAX_FILE_BYTES = 100LL * 1024 * 1024;
// A compressed file may inflate to at most this many times its own size.
inline constexpr std::int64_t MAX_INFLATE_RATIO = 100;

// The message for `error` in the program's words; `line` and `column` place a NotXml
// error in the file and are left out when zero; `encoding` names the encoding of an
// UnknownEncoding error.
QString ReadErrorText(ReadError error, qint64 line = 0, qint64 column = 0, const QString& encoding = {});

}  // namespace tonvela::musicxml
