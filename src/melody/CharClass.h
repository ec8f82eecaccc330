#pragma once
// How the shorthand reads single characters: separators, characters that have no place in a
// text, the full-width and look-alike forms read as their ASCII twins, and the classes the
// lyric splitter needs.

namespace tonvela::melody {

bool IsSeparator(char32_t c);           // white space between tokens, full-width space included
bool IsControl(char32_t c);             // NUL and the other invisible control characters
// The ASCII twin of a full-width form (１ ｜ ： （ ）), of the music signs ♯ ♭ and of curly
// double quotes; any other character unchanged.
char32_t FoldToAscii(char32_t c);
// A character that is sung as a syllable of its own (CJK ideographs, kana, hangul).
bool IsSyllableCharacter(char32_t c);
// Punctuation that stays with the syllable before it (，。！ and their ASCII twins).
bool IsClosingPunctuation(char32_t c);
// Punctuation that stays with the syllable after it (“《（).
bool IsOpeningPunctuation(char32_t c);

}  // namespace tonvela::melody
