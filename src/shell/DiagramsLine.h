#pragma once
// The "和弦图" box of the jianpu panel writes its state into the text, which stays the one
// truth of the song: checked, the header line "diagrams=guitar"; unchecked, no line that
// asks for diagrams. Lines are told apart by reading them as the shorthand reader does.

#include <QString>

namespace tonvela {

// Whether `text` sets its song with chord diagrams.
bool AsksForDiagrams(const QString& text);

// `text` with its diagrams asked for (`on`: a "diagrams=guitar" line after the lines that
// name the song at its start, any line that turns them off taken out) or not (every line that asks for
// them taken out); the text itself when it already is so.
QString WithDiagrams(const QString& text, bool on);

}  // namespace tonvela
