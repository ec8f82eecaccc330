#pragma once
// Texts of a file as the shorthand can say them, so that a melody read from MusicXML reads
// back from its shorthand text the same: one line, no invisible characters, within the
// shorthand's lengths.

#include <QString>

#include <cstddef>
#include <string>

#include "melody/MelodyRules.h"

namespace tonvela::musicxml {

// Line breaks, tabs and control characters become single spaces, the ends are trimmed, and
// the text is cut to `limit` characters (code points).
std::u16string OneLineText(const QString& text, std::size_t limit);
// As OneLineText, and a double quote, which would end a quoted text, becomes its single
// twin: " ＂ “ ” as ' ＇ ‘ ’.
std::u16string QuotableText(const QString& text, std::size_t limit);
// An ending's label ("1.", "2, 3"): quotable, its full-width forms and music signs as their
// ASCII twins, as the shorthand reads a label that is not quoted.
std::u16string EndingLabel(const QString& label);

}  // namespace tonvela::musicxml
