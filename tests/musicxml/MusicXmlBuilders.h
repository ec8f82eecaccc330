#pragma once
// Small MusicXML documents for the reader's tests, written as the notation editors write
// them (24 divisions to the quarter), and a compact text of a melody's events to compare
// with: "1=G 3/4 | 1 #4' q5. - |" style, every field of every event shown ("G7"@{1/8} a
// chord an eighth into its note or dash, g a grace note before its note, a one after).

#include <QString>

#include <string>
#include <string_view>
#include <vector>

#include "melody/Melody.h"

namespace tonvela::musicxml::test {

// A note: `pitch` is "C4", "F#5", "Bbb3", "r" (a rest) or "x4" (unpitched, at that octave);
// `type` is "1", "2", "4", "8", "16", "32" with one '.' per dot; `inner` is added inside
// the <note> (notations, lyrics, <chord/>, <grace/>, ...).
std::string Note(std::string_view pitch, std::string_view type, std::string_view inner = "", int voice = 1);
// The <duration> of a type as Note writes it, in divisions.
int DurationOf(std::string_view type);

// A measure; `attributes` go in an <attributes> element before the content.
std::string Measure(std::string_view content, std::string_view attributes = "");

// A score-partwise document of one part named "Melody" with the given measures. The first
// measure's attributes hold the divisions and `firstAttributes` (C major, 4/4 by default).
std::string Score(const std::vector<std::string>& measures,
                  std::string_view firstAttributes = "<key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>",
                  std::string_view head = "");

// A document of several parts: each entry is the part's name and its measures.
std::string MultiPartScore(const std::vector<std::pair<std::string, std::vector<std::string>>>& parts);

// The events of a melody as compact text (see the top of this file), tokens separated by
// single spaces.
std::string Events(const melody::Melody& melody);
std::string Header(const melody::Header& header);
std::string Verses(const melody::Melody& melody);

std::string Utf8(const std::u16string& text);

}  // namespace tonvela::musicxml::test
