#pragma once
// Songs in the shorthand for the benchmarks: `bars` bars of 4/4 in a mix of the rhythms
// songs use (quarters, eighths, dotted notes, sixteenths, ties, dashes, a triplet, octave
// marks, accidentals, chord names), with `verses` verses of Chinese lyrics, one syllable
// for each note that takes one.

#include <string>

namespace tonvela::bench {

inline std::string MakeSong(int bars, int verses) {
    // Eight bars that repeat; each line is one bar of four beats, with its syllable count.
    struct Bar {
        const char* notes;
        int syllables;
    };
    static constexpr Bar PATTERN[] = {
        {"q5, q6, 1 q2 q3 5", 6},
        {"3~ 3 - 0", 1},
        {"\"Am\" q6, q1 q2 q3 2. q1", 6},
        {"6,~ 6, - 0", 1},
        {"\"C\" 5 q6 q5 3' q2' q1'", 6},
        {"6 - q5 q3 2", 4},
        {"3[ q1 q2 q3 ] #4 s5 s6 q5 1'", 8},
        {"1 - - 0", 1},
    };
    static constexpr const char* WORDS = "月亮出来亮汪汪想起我的阿哥在深山哥像月亮天上走山下小河淌水清悠悠";
    std::string text = "title=月亮之歌\ncomposer=佚名\n1=bE 4/4 4=72\n";
    int syllables = 0;
    for (int b = 0; b < bars; ++b) {
        const Bar& bar = PATTERN[b % 8];
        text += bar.notes;
        text += b + 1 == bars ? " |.\n" : " |\n";
        syllables += bar.syllables;
    }
    const std::string words(WORDS);
    const std::size_t count = words.size() / 3;  // three UTF-8 bytes per character
    for (int v = 0; v < verses; ++v) {
        text += "L: " + std::to_string(v + 1) + ". ";
        for (int s = 0; s < syllables; ++s) {
            text += words.substr(static_cast<std::size_t>((s + v * 7) % static_cast<int>(count)) * 3, 3);
            text += ' ';
        }
        text += '\n';
    }
    return text;
}

}  // namespace tonvela::bench
