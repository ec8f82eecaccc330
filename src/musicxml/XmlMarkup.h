#pragma once
// What scans of a document's bytes share, for the checks done before the XML parser reads it:
// passing over the markup that holds no tags.

#include <QByteArrayView>

namespace tonvela::musicxml {

inline constexpr qsizetype NOT_FOUND = -1;

// Past the markup that starts at `at` ('<' there) and is not an element tag: a comment,
// CDATA section or processing instruction. `at` itself when the markup is a tag, NOT_FOUND
// when the markup does not end.
qsizetype PastSpecial(QByteArrayView xml, qsizetype at);

}  // namespace tonvela::musicxml
