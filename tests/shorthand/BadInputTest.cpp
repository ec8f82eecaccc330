// Bad input gets a clear error or bounded work: huge lines and songs, deep nesting, bytes
// that are not UTF-8, NUL bytes, and melodies from elsewhere holding any numbers at all.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "typeset/SetSupport.h"

namespace tonvela::shorthand {

using namespace melody;
using namespace typeset;
namespace {

using typeset::testing::Listing;
using typeset::testing::Utf8;

constexpr std::size_t TEN_MB = 10 * 1024 * 1024;

// Searches for a part of the message, so a test that uses it is not tied to the full wording or to
// the position of the diagnostic in the list.
bool Mentions(const std::vector<Diagnostic>& diagnostics, std::u16string_view words) {
    for (const Diagnostic& d : diagnostics)
        if (d.message.find(words) != std::u16string::npos) return true;
    return false;
}

// Every object of a set song lies inside the side margins and on a page.
void ExpectInsideMargins(const SetSong& song) {
    // An ASSERT that fails here leaves only this helper, at the first bad object; the calling test
    // goes on.
    for (const auto& object : song.objects) {
        // The only check on y. It also catches an infinite x, which would pass the lower bound
        // below.
        ASSERT_TRUE(std::isfinite(object->x) && std::isfinite(object->y));
        // The 1e-9 leaves room for rounding when an object stands exactly on the margin.
        ASSERT_GE(object->x, 0.08 - 1e-9) << typeset::testing::ClassOf(*object);
        ASSERT_LE(typeset::testing::Right(*object), 0.92 + 1e-9) << typeset::testing::ClassOf(*object);
    }
}

TEST(BadInput, ATenMegabyteLineOfNotesStopsAtTheEventLimit) {
    std::string text;
    // Each step adds two bytes and TEN_MB is even, so the text ends at exactly this size and never
    // reallocates.
    text.reserve(TEN_MB);
    while (text.size() < TEN_MB) text += "1 ";
    const ShorthandResult result = ReadShorthand(text);
    EXPECT_EQ(result.melody.events.size(), MAX_EVENTS);
    ASSERT_TRUE(HasErrors(result.diagnostics));
    EXPECT_EQ(result.diagnostics[0].message, u"乐曲太长：音符和记号超过 100000 个，后面的内容没有读入");
    // Each note takes two columns, so the note after n others starts at column 2n + 1. With the
    // 100000 named in the message, the first one refused is at 200001.
    EXPECT_EQ(result.diagnostics[0].column, static_cast<int>(2 * MAX_EVENTS + 1));
}

TEST(BadInput, AMillionNotesOnManyLinesAreRefusedAndWhatWasReadSetsInBoundedObjects) {
    std::string text;
    for (int line = 0; line < 125000; ++line) text += "1 2 3 4 5 6 7 1 |\n";  // a million notes
    const ShorthandResult result = ReadShorthand(text);
    EXPECT_TRUE(Mentions(result.diagnostics, u"乐曲太长"));
    EXPECT_EQ(result.melody.events.size(), MAX_EVENTS);
    // The default settings matter here: ExpectInsideMargins has their side margins written in as
    // numbers.
    const SetSong song = SetMelody(result.melody, {});
    // A digit per note, a bar line per bar: bounded by the events read.
    EXPECT_LT(song.objects.size(), 2 * MAX_EVENTS);
    ExpectInsideMargins(song);
}

TEST(BadInput, ATenMegabyteTokenOrQuoteIsOneError) {
    // One endless token, a quote that is never closed, and a closed quote with a note after it.
    // Each must give a single diagnostic, not one per character or per piece.
    for (const std::string& text : {std::string(TEN_MB, 'z'), "1 \"" + std::string(TEN_MB, 'a'),
                                    "1 \"" + std::string(TEN_MB, 'a') + "\" 2"}) {
        const ShorthandResult result = ReadShorthand(text);
        EXPECT_EQ(result.diagnostics.size(), 1u) << Listing(result.diagnostics);
        EXPECT_TRUE(HasErrors(result.diagnostics));
    }
}

TEST(BadInput, ATenMegabyteLyricOrHeaderLineIsCutWithAnError) {
    // Each 月 is three bytes, so this makes about 3.5 million syllables for two notes. The verse is
    // cut at MAX_EVENTS, not at the number of notes.
    std::string lyric = "1 2\nL: ";
    while (lyric.size() < TEN_MB) lyric += "月";
    const ShorthandResult verse = ReadShorthand(lyric);
    EXPECT_TRUE(Mentions(verse.diagnostics, u"歌词太长"));
    ASSERT_EQ(verse.melody.verses.size(), 1u);
    EXPECT_EQ(verse.melody.verses[0].syllables.size(), MAX_EVENTS);

    const ShorthandResult header = ReadShorthand("title=" + std::string(TEN_MB, 'T'));
    EXPECT_EQ(header.diagnostics.size(), 1u);
    // The title is cut to 100 characters rather than dropped.
    EXPECT_EQ(header.melody.header.title.size(), 100u);
}

TEST(BadInput, DeepNestingGivesALimitedListOfErrors) {
    for (const char* unit : {"3[ ", "( ", "1( ", "g[ ", "[[[[ ", "\"", ")", "]"}) {
        // About a megabyte of one unit: "3[ ", for example, opens some 350000 brackets and closes
        // none.
        std::string text;
        while (text.size() < TEN_MB / 10) text += unit;
        const ShorthandResult result = ReadShorthand(text);
        EXPECT_TRUE(HasErrors(result.diagnostics)) << unit;
        // At most the limit of each severity, each with its closing note.
        EXPECT_LE(result.diagnostics.size(), 2 * (DiagnosticList::LIMIT + 1)) << unit;
    }
}

TEST(BadInput, BytesThatAreNotUtf8AreReportedWhereTheyStand) {
    // A stray continuation byte, a cut-off sequence, an overlong form, a surrogate.
    const ShorthandResult result = ReadShorthand("1 \x80 2\n\xE6\x9C 3 \xC0\xAF \xED\xA0\x80");
    // Every bad byte gets its own diagnostic, not every bad sequence: 1 + 2 + 2 + 3 = 8.
    ASSERT_EQ(result.diagnostics.size(), 8u) << Listing(result.diagnostics);
    EXPECT_EQ(result.diagnostics[0].line, 1);
    EXPECT_EQ(result.diagnostics[0].column, 3);
    EXPECT_EQ(result.diagnostics[0].message, u"不是有效的 UTF-8 文字（字节 0x80），请把文件存为 UTF-8 编码");
    EXPECT_EQ(result.diagnostics[1].line, 2);
    EXPECT_EQ(result.diagnostics[1].column, 1);
    // The notes between the bad bytes are read.
    EXPECT_EQ(result.melody.events.size(), 3u);
}

TEST(BadInput, BadBytesInLyricsAndHeadersAreReportedToo) {
    // The literal is split after \xFF because a hex escape would otherwise take in the "b" that
    // follows.
    const ShorthandResult result = ReadShorthand(std::string("title=a\xFF" "b\n1\nL: 一\xFE"));
    ASSERT_EQ(result.diagnostics.size(), 2u) << Listing(result.diagnostics);
    EXPECT_EQ(result.diagnostics[0].column, 8);
    EXPECT_EQ(result.diagnostics[1].line, 3);
    // Columns count characters, not bytes: 一 fills column 4 alone although it has three bytes, so
    // the bad byte after it is at 5, not 7.
    EXPECT_EQ(result.diagnostics[1].column, 5);
    EXPECT_EQ(result.melody.header.title, u"ab");
}

TEST(BadInput, NulAndOtherControlCharactersAreErrorsThatSeparateTokens) {
    // The explicit length keeps the text from ending at the NUL, and the split literal keeps \0
    // from joining the 2 as an octal escape. The NUL alone stands between 1 and 2, yet three notes
    // must come out.
    const ShorthandResult result = ReadShorthand(std::string("1\0" "2 \x1B 3", 7));
    ASSERT_EQ(result.diagnostics.size(), 2u) << Listing(result.diagnostics);
    EXPECT_EQ(result.diagnostics[0].column, 2);
    EXPECT_EQ(result.diagnostics[0].message, u"不可见的控制字符 U+0000");
    EXPECT_EQ(result.diagnostics[1].column, 5);
    EXPECT_EQ(result.melody.events.size(), 3u);
}

// A melody from elsewhere (a damaged MusicXML file) may hold anything; the typesetter keeps
// to its rules whatever it gets.
TEST(BadInput, TheTypesetterTakesAnyMelody) {
    // As a numerator or denominator, this leaves no room for adding or multiplying in 64 bits.
    const auto big = std::numeric_limits<std::int64_t>::max();
    Melody melody;
    melody.header.time = {0, 0};
    melody.header.key = {'Z', 7};
    melody.header.tempo = -5;
    melody.header.title = std::u16string(5000, u'长');
    const std::vector<Note> notes = {
        [] { Note n; n.degree = 99; n.octave = 50; n.dots = 1000; return n; }(),
        [] { Note n; n.degree = -3; n.octave = -50; n.written = {0, 0}; return n; }(),
        [big] { Note n; n.written = {1, big}; n.dots = 3; return n; }(),
        [big] { Note n; n.written = {big, 1}; return n; }(),
        [] { Note n; n.written = {-1, 4}; n.chords = {{ParseChordSymbol(std::u16string(3000, u'G'))}}; n.textAbove = std::u16string(3000, u'字'); return n; }(),
        [] { Note n; n.grace = true; n.octave = 9; return n; }(),
    };
    // Each round opens a tuplet and a volta that it does not close, so they pile up across bars,
    // time changes and line breaks.
    for (int round = 0; round < 50; ++round) {
        melody.events.emplace_back(TupletStart{0, -4});
        for (const Note& note : notes) melody.events.emplace_back(note);
        melody.events.emplace_back(TimeChange{{-3, 7}});
        melody.events.emplace_back(VoltaStart{std::u16string(500, u'1')});
        melody.events.emplace_back(Bar{static_cast<BarKind>(round % 6)});
        melody.events.emplace_back(LineBreak{});
    }
    // A run of grace notes far longer than a line.
    for (int i = 0; i < 200; ++i) melody.events.emplace_back(notes.back());
    // An ordinary note ends the run of grace notes; the single TupletEnd and VoltaEnd below then
    // face fifty starts of each.
    melody.events.emplace_back(notes.front());
    melody.events.emplace_back(TupletEnd{});
    melody.events.emplace_back(VoltaEnd{});
    melody.verses.push_back({u"99.", {Syllable{std::u16string(2000, u'歌'), true}}});
    for (const LayoutSettings& settings :
         {LayoutSettings{}, LayoutSettings{std::nan(""), -1, 5, 1e308, -1e308, std::numeric_limits<double>::infinity()}}) {
        const SetSong song = SetMelody(melody, settings);
        EXPECT_FALSE(song.objects.empty());
        // ExpectInsideMargins assumes a left margin of 0.08, so it runs only for settings that
        // have it. For the others, the test asks only that setting finishes and yields some
        // objects.
        if (settings.marginLeft == 0.08) ExpectInsideMargins(song);
    }
}

}  // namespace
}  // namespace tonvela::shorthand
