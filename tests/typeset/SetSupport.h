#pragma once
// Helpers of the typed-jianpu tests: read a text that must read cleanly, set it, and look
// at the objects by class and by role (the digits of the note row, the lyric characters).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "melody/UnicodeText.h"
#include "typeset/Metrics.h"
#include "shorthand/Shorthand.h"
#include "typeset/Typesetter.h"
#include "model/MuChar.h"

namespace tonvela::typeset::testing {

using namespace melody;
using namespace shorthand;

inline std::string Utf8(std::u16string_view text) { return Utf16ToUtf8(text); }

// All diagnostics as the program prints them, one per line, for failure messages.
inline std::string Listing(const std::vector<Diagnostic>& diagnostics) {
    std::string text;
    for (const Diagnostic& d : diagnostics) text += Utf8(Describe(d)) + "\n";
    return text;
}

// The melody of a text that must read without errors or warnings.
inline Melody ReadClean(std::string_view text) {
    ShorthandResult result = ReadShorthand(text);
    EXPECT_TRUE(result.diagnostics.empty()) << text << "\n" << Listing(result.diagnostics);
    return std::move(result.melody);
}

inline SetSong SetText(std::string_view text, LayoutSettings settings = {}) {
    return SetMelody(ReadClean(text), settings);
}

inline std::string ClassOf(const CMuObj& object) { return std::string(object.GetRuntimeClass().name); }

// Objects looked at without owning them.
using ObjectView = std::vector<const CMuObj*>;

inline ObjectView All(const SetSong& song) {
    ObjectView view;
    for (const auto& object : song.objects) view.push_back(object.get());
    return view;
}

// The objects of the music lines, without the header's.
inline ObjectView Music(const SetSong& song) {
    ObjectView view;
    for (const SetBlock& block : song.blocks)
        if (!block.header)
            for (std::size_t i = block.firstObject; i < block.endObject; ++i) view.push_back(song.objects[i]);
    return view;
}

inline ObjectView BlockObjects(const SetSong& song, const SetBlock& block) {
    ObjectView view;
    for (std::size_t i = block.firstObject; i < block.endObject; ++i) view.push_back(song.objects[i]);
    return view;
}

inline std::map<std::string, int> CountByClass(const ObjectView& objects) {
    std::map<std::string, int> counts;
    for (const CMuObj* object : objects) ++counts[ClassOf(*object)];
    return counts;
}

inline const CMuChar* AsPlainChar(const CMuObj& object) {
    return object.kind == 0 ? dynamic_cast<const CMuChar*>(&object) : nullptr;
}

// The digits of the note row: plain characters 0-7 or X at the digit size.
inline std::vector<const CMuChar*> Digits(const ObjectView& objects) {
    std::vector<const CMuChar*> digits;
    for (const CMuObj* object : objects)
        if (const CMuChar* c = AsPlainChar(*object);
            c != nullptr && c->cy == metrics::DIGIT_H && ((c->glyph >= u'0' && c->glyph <= u'7') || c->glyph == u'X') &&
            (c->cx == metrics::DIGIT_W || c->cx == metrics::X_W))
            digits.push_back(c);
    return digits;
}

// The small digits: grace notes and tuplet figures, in the order they are set.
inline std::vector<const CMuChar*> SmallDigits(const ObjectView& objects) {
    std::vector<const CMuChar*> digits;
    for (const CMuObj* object : objects)
        if (const CMuChar* c = AsPlainChar(*object);
            c != nullptr && c->cy == metrics::SMALL_DIGIT_H && c->cx == metrics::SMALL_DIGIT_W)
            digits.push_back(c);
    return digits;
}

template <class T = CMuObj>
std::vector<const T*> OfClass(const ObjectView& objects, std::string_view name) {
    std::vector<const T*> found;
    for (const CMuObj* object : objects)
        if (object->GetRuntimeClass().name == name) found.push_back(static_cast<const T*>(object));
    return found;
}

inline std::vector<const CMuChar*> CharsOf(const ObjectView& objects, char16_t glyph) {
    std::vector<const CMuChar*> found;
    for (const CMuObj* o : objects)
        if (const CMuChar* c = AsPlainChar(*o); c != nullptr && c->glyph == glyph) found.push_back(c);
    return found;
}

// A text as set: its characters side by side on one row, at one size.
struct TextRun {
    std::u16string text;
    double left = 0, right = 0, y = 0;
};
using ChordRun = TextRun;

// A character of a chord name: its letters, its smaller extension, their signs.
inline bool IsChordChar(const CMuChar& c) {
    namespace m = metrics;
    for (const double height : {m::CHORD_H, m::CHORD_SMALL_H})
        if (std::abs(c.cy - height) < 1e-12) return true;
    return false;
}

// The runs of touching characters that `take` among music objects, on one top (a space
// inside a text touches too), left to right and top to bottom.
template <class Take>
std::vector<TextRun> RunsOf(const ObjectView& objects, Take take) {
    std::vector<const CMuChar*> chars;
    for (const CMuObj* object : objects)
        if (const CMuChar* c = AsPlainChar(*object); c != nullptr && take(*c)) chars.push_back(c);
    std::sort(chars.begin(), chars.end(),
              [](const CMuChar* a, const CMuChar* b) { return a->y != b->y ? a->y < b->y : a->x < b->x; });
    std::vector<TextRun> runs;
    for (const CMuChar* c : chars) {
        if (runs.empty() || runs.back().y != c->y || std::abs(runs.back().right - c->x) > 1e-9)
            runs.push_back({u"", c->x, c->x, c->y});
        runs.back().text += c->glyph;
        runs.back().right = c->x + c->cx;
    }
    return runs;
}

// The runs of characters `height` tall.
inline std::vector<TextRun> TextRuns(const ObjectView& objects, double height) {
    return RunsOf(objects, [height](const CMuChar& c) { return c.cy == height; });
}

// The chord names among music objects.
inline std::vector<ChordRun> ChordRuns(const ObjectView& objects) { return RunsOf(objects, IsChordChar); }

// A long song: 120 bars in eight-bar phrases, two verses, over several pages.
inline std::string LongSong() {
    const char* const phrase[] = {"q5, q6, 1 q2 q3 5", "3~ 3 - 0", "q6, q1 q2 q3 2. q1", "6,~ 6, - 0",
                                  "5 q6 q5 3' q2' q1'", "6 - q5 q3 2", "3[ q1 q2 q3 ] #4 s5 s6 q5 1'", "1 - - 0"};
    const int syllables[] = {6, 1, 6, 1, 6, 4, 8, 1};
    std::string text = "title=长歌\n1=G 4/4\n";
    int count = 0;
    for (int bar = 0; bar < 120; ++bar) {
        text += phrase[bar % 8];
        text += bar % 8 == 7 ? " ||\n" : " | ";
        count += syllables[bar % 8];
    }
    const char16_t words[] = u"春眠不觉晓处处闻啼鸟夜来风雨声花落知多少";
    for (int verse = 0; verse < 2; ++verse) {
        std::u16string line = u"L: ";
        for (int i = 0; i < count; ++i) line += words[(i + verse * 5) % 20];
        text += Utf8(line) + "\n";
    }
    return text;
}

// A test parameter's name made of a case's description: its ASCII letters and digits.
inline std::string CaseName(std::string_view description) {
    std::string name;
    for (const char ch : description)
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    return name;
}

inline double CentreX(const CMuObj& o) { return o.x + o.cx / 2; }
inline double CentreY(const CMuObj& o) { return o.y + o.cy / 2; }
inline double Right(const CMuObj& o) { return o.x + o.cx; }
inline double Bottom(const CMuObj& o) { return o.y + o.cy; }
// Where a digit's ink is centred.
inline double DigitCentre(const CMuObj& digit) { return digit.x + metrics::DIGIT_CENTRE; }

}  // namespace tonvela::typeset::testing
