/*
 * Tells a comment, a CDATA section and a processing instruction apart by their opening characters
 * and searches for the matching end; other markup, a DOCTYPE included, gives back `at`.
 */
#include "musicxml/XmlMarkup.h"

namespace tonvela::musicxml {

qsizetype PastSpecial(QByteArrayView xml, qsizetype at) {
    const QByteArrayView rest = xml.sliced(at);
    const auto past = [&](QByteArrayView end) {
        const qsizetype found = xml.indexOf(end, at);
        return found == NOT_FOUND ? NOT_FOUND : found + end.size();
    };
    if (rest.startsWith("<!--")) return past("-->");
    if (rest.startsWith("<![CDATA[")) return past("]]>");
    if (rest.startsWith("<?")) return past("?>");
    return at;
}

}  // namespace tonvela::musicxml
