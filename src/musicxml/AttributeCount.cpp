#include "musicxml/AttributeCount.h"

#include "musicxml/XmlMarkup.h"

namespace tonvela::musicxml {

bool AttributesWithin(QByteArrayView xml, int limit) {
    qsizetype at = 0;
    while (at < xml.size()) {
        const qsizetype lt = xml.indexOf('<', at);
        if (lt == NOT_FOUND) return true;
        const QByteArrayView rest = xml.sliced(lt);
        const qsizetype special = PastSpecial(xml, lt);
        if (special == NOT_FOUND) return true;   // an unclosed comment: no tag follows
        if (special != lt) {
            at = special;
        } else if (rest.startsWith("</")) {
            at = lt + 2;
        } else {
            // A start tag, or a declaration (<!DOCTYPE, <!ELEMENT, ...) read the same way:
            // to its '>' outside quotes. An internal subset's declarations are tags of
            // their own, each ending at its own '>'.
            const bool declaration = rest.startsWith("<!");
            int attributes = 0;
            char quote = 0;
            qsizetype i = lt + 1;
            for (; i < xml.size(); ++i) {
                const char c = xml[i];
                if (quote != 0) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=' && !declaration && ++attributes > limit) {
                    return false;
                } else if (c == '>' || (c == '[' && declaration)) {
                    break;
                }
            }
            at = i + 1;
        }
    }
    return true;
}

}  // namespace tonvela::musicxml
