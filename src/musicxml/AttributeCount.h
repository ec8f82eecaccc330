#pragma once
// A bound on the attributes of one XML element, checked on the bytes before any XML parser
// sees them: Qt's reader compares each attribute with every other of its element, so an
// element of a few hundred thousand attributes would take it minutes.

#include <QByteArrayView>

namespace tonvela::musicxml {

// The most attributes one element of a MusicXML document may have.
inline constexpr int MAX_ATTRIBUTES = 1000;

// Whether no start tag of `xml` has more than `limit` attributes. Counted in one pass over
// the bytes: the '=' of each start tag outside its quoted values; comments, CDATA sections,
// processing instructions and declarations are passed over, so nothing in them counts.
bool AttributesWithin(QByteArrayView xml, int limit = MAX_ATTRIBUTES);

}  // namespace tonvela::musicxml
