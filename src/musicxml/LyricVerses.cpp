#include "musicxml/LyricVerses.h"

#include <algorithm>

#include "melody/MelodyRules.h"
#include "musicxml/ShorthandText.h"

namespace tonvela::musicxml {

namespace {

// Numbered verses first in number order, then named ones in the order they appear.
std::vector<QString> VerseOrder(const std::vector<const std::vector<XmlLyric>*>& notes) {
    std::vector<QString> numbers;
    for (const auto* lyrics : notes) {
        if (lyrics == nullptr) continue;
        for (const XmlLyric& lyric : *lyrics)
            if (std::find(numbers.begin(), numbers.end(), lyric.number) == numbers.end()) numbers.push_back(lyric.number);
    }
    // A name that is not an integer ranks last, and the stable sort keeps equal ranks in order of
    // appearance: "1", "chorus", "2" becomes "1", "2", "chorus".
    const auto rank = [](const QString& number) {
        bool ok = false;
        const int value = number.toInt(&ok);
        return ok ? value : std::numeric_limits<int>::max();
    };
    std::stable_sort(numbers.begin(), numbers.end(),
                     [&](const QString& a, const QString& b) { return rank(a) < rank(b); });
    return numbers;
}

}  // namespace

Verses VersesOf(const std::vector<const std::vector<XmlLyric>*>& notes) {
    Verses verses;
    for (const QString& number : VerseOrder(notes)) {
        melody::Verse verse;
        for (const auto* lyrics : notes) {
            melody::Syllable syllable;
            if (lyrics != nullptr) {
                const auto found = std::find_if(lyrics->begin(), lyrics->end(),
                                                [&](const XmlLyric& lyric) { return lyric.number == number; });
                if (found != lyrics->end()) {
                    syllable.text = QuotableText(found->text, melody::MAX_SYLLABLE_TEXT);
                    // A word goes on, and a syllable is held, from a syllable, not from a skipped note.
                    syllable.hyphenAfter = found->hyphenAfter && !syllable.text.empty();
                    syllable.extend = found->extend && !syllable.text.empty();
                }
            }
            verse.syllables.push_back(std::move(syllable));
        }
        // Skipped notes after the verse's last syllable say nothing.
        while (!verse.syllables.empty() && verse.syllables.back().text.empty()) verse.syllables.pop_back();
        if (verse.syllables.empty()) continue;
        if (verses.verses.size() < melody::MAX_VERSES)
            verses.verses.push_back(std::move(verse));
        else
            ++verses.leftOut;
    }
    return verses;
}

}  // namespace tonvela::musicxml
