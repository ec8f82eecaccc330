// Writes the long seeds of the shorthand fuzzer, for the run with long inputs: a song of
// many bars that uses every kind of mark, with long verses, and one bar of thousands of
// notes. Both stay below the 64 KB of that run, so that no seed is cut short. Each must
// read without errors, else the fuzzer would start from the reader's refusal, not from
// the typesetter's work on a long song.
#include <cstddef>
#include <cstdio>
#include <string>

#include "SeedFile.h"
#include "shorthand/Shorthand.h"

namespace {

// Whole 4/4 bars between them holding chords, tuplets (also five in the time of four),
// grace notes before and after, ties, slurs, accidentals, octaves, rests, dashes, marks
// and texts.
const char* const BARS[] = {
    R"("C" 1 q2 q3 3[ q4 q5 q6 ] 5)",
    R"(g[12] 3 "G7" 5~ 5 q6( q5))",
    R"(5:4[ s1 s2 s3 s4 s5 ] 6. q7 2' \breath)",
    R"(#4 b7, n4 x ^"rit.")",
    R"(1 \fermata 0 0 3 _"p")",
    R"(d1 d2 d3 d4 d5 d6 d7 d1' s2' s3' q4' 3[ 5 6 7 ])",
    R"(3 a[q4 c5] 2( 1) 6,,)",
    R"("Bb7b9"@1/8 1'' - 3[ s7 s6 s5 ] q4. s3 q2)",
};
constexpr std::size_t BAR_COUNT = std::size(BARS);

// The bar lines after each bar in turn, with what starts there: repeats with their
// endings, key and tempo changes, line breaks.
const char* const AFTER_BAR[] = {"|", "|", "| [1.", "|", "] :| [2.", "] ||", "| 1=G 4=96 \\break", "|:"};
static_assert(std::size(AFTER_BAR) == BAR_COUNT);

const char* const HAN[] = {"月", "亮", "出", "来", "汪", "，", "想", "起"};
const char* const SYLLABLES[] = {"hap-", "py", "_", "\"ab\"", "syl-", "la-", "bles,", "day"};

std::string LongSong() {
    std::string text = "title=A long song\ncomposer=Seeds\n1=bE 4/4 4=72\n|: ";
    constexpr int BARS_IN_SONG = 800;
    static_assert(BARS_IN_SONG % BAR_COUNT == 0, "the last bar closes the last round of bar lines");
    for (int bar = 0; bar < BARS_IN_SONG; ++bar) {
        text += BARS[bar % BAR_COUNT];
        text += ' ';
        text += bar + 1 == BARS_IN_SONG ? "|." : AFTER_BAR[bar % BAR_COUNT];
        text += bar % 4 == 3 ? '\n' : ' ';
    }
    text += "\nL: 1.";
    for (int i = 0; i < 3000; ++i) (text += ' ') += HAN[i % std::size(HAN)];
    text += "\nL: 2.";
    for (int i = 0; i < 1500; ++i) (text += ' ') += SYLLABLES[i % std::size(SYLLABLES)];
    return text + '\n';
}

// One bar of the same marks, far longer than a line: its length is a warning, not an error.
std::string LongBar() {
    std::string text = "1=C 4/4\n| ";
    for (int i = 0; i < 320; ++i) (text += BARS[i % BAR_COUNT]) += ' ';
    text += "|.\nL:";
    for (int i = 0; i < 1500; ++i) (text += ' ') += HAN[i % std::size(HAN)];
    return text + '\n';
}

bool Write(const std::string& path, const std::string& text) {
    if (tonvela::shorthand::HasErrors(tonvela::shorthand::ReadShorthand(text).diagnostics)) {
        std::fprintf(stderr, "%s: the seed does not read as a song\n", path.c_str());
        return false;
    }
    return tonvela::fuzz::WriteSeed(path, text);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<std::string> given = tonvela::fuzz::SeedFolder(argc, argv);
    if (!given) return 2;
    const std::string& folder = *given;
    return Write(folder + "/long-song.jianpu", LongSong()) && Write(folder + "/long-bar.jianpu", LongBar()) ? 0 : 1;
}
