// Songs the typesetter set read back to the melody they came from, as a page holds it.

#include <gtest/gtest.h>

#include "readback/PrintedForm.h"
#include "readback/RandomMelodies.h"
#include "readback/ReadSupport.h"

namespace tonvela::readback::testing {
namespace {

// Sets the melody, reads the objects back and checks the result against the printed form, then
// checks that no object was left over. `what` goes into each message, since many songs pass
// through here within one test.
void ExpectRoundTrip(const Melody& melody, const std::string& what) {
    const typeset::SetSong set = typeset::SetMelody(melody, {});
    const ReadResult read = ReadBack(set.objects);
    // Needed before songs[0] is used. A failed ASSERT returns only from this function, so the
    // caller's loop goes on to the next song unless it checks for failure itself.
    ASSERT_EQ(read.songs.size(), 1u) << what;
    const Melody expected = PrintedForm(melody);
    EXPECT_EQ(read.songs[0].melody, expected) << what << "\n" << Both(read.songs[0].melody, expected);
    std::string unread;
    // Adds the class name of each unread object, which tells which kind of sign the reader did not
    // place.
    for (std::size_t i : read.unread) (unread += ' ') += set.objects[i]->GetRuntimeClass().name;
    EXPECT_TRUE(read.unread.empty()) << what << ": " << read.unread.size() << " objects unread:" << unread;
    // Every object is some event's or the header's, once.
    EXPECT_EQ(read.songs[0].objects.size(), set.objects.size()) << what;
    // The two lists run side by side: one entry of objects for each event read.
    EXPECT_EQ(read.songs[0].eventObjects.size(), read.songs[0].melody.events.size()) << what;
    // The printed form must be stable: taking it a second time may change nothing. Otherwise a
    // melody that was read back, set and read again could drift from the first reading.
    EXPECT_EQ(PrintedForm(expected), expected) << what << ": the printed form of a printed form changed\n" << Both(PrintedForm(expected), expected);
}

// `name` only labels failure messages; `text` is shorthand for ParseClean.
struct Case {
    const char* name;
    const char* text;
};

// A text here must read without warnings as well as without errors, because ParseClean is called
// in its strict form. Most entries keep to one kind of notation, so a failure's name points at the
// part concerned, while "golden" mixes many of them. In "lyrics" each verse has six syllables for
// the six notes 1 2 3 4 5 6, beside one dash and one rest.
const Case SONGS[] = {
    {"plain", "1=C 4/4\n1 2 3 4 | 5 6 7 1' |"},
    {"header", "title=小歌\nsubtitle=副\ncomposer=某\nlyricist=谁\n1=bE 3/4 4=88\n1 2 3 |"},
    {"octaves", "1=G 2/4\n1'' 2,, | 3''' 4,,, | q5' q6, q7'' q1,, |"},
    {"durations", "1=D 4/4\nq1 q2 s3 s4 s5 s6 d1 d2 d3 d4 d5 d6 d7 d1 d2 d3 | 1. q2 2 - | 1 - - - |"},
    {"accidentals", "1=F 4/4\n#1 b2 n3 #4 | q#5 qb6 2 - |"},
    {"rests", "4/4\n0 0 q0 q1 2 | 0 0 1 - |"},
    {"bars", "4/4\n1 2 3 4 || 5 6 7 1 |: 2 3 4 5 :| 6 7 1 2 :|: 3 4 5 6 |."},
    {"ties and slurs", "4/4\n1~ 1 ( 2 3 ) | ( q4 q5 q6 q7 ) 1' - |"},
    {"tuplets", "2/4\n3[ q1 q2 q3 ] 2 | 5[ s1 s2 s3 s4 s5 ] 3 |"},
    {"graces", "4/4\ng[1] 2 g[#3 4] 5 g[s6] 7 1 |"},
    {"fermata and breath", "4/4\n1 2 \\fermata 3 \\breath 4 |"},
    {"unpitched", "4/4\nx x qx qx 1 |"},
    {"chords", "4/4\n\"C\" 1 2 \"G7\" 3 4 | \"Am\" 5 - \"F\" - |"},
    {"texts", "4/4\n1 ^\"rit.\" 2 _\"慢\" 3 4 |"},
    {"lyrics", "4/4\n1 2 3 4 | 5 - 6 0 |\nL: 1. 月 亮 出 来 亮 汪\nL: 2. 太 阳 落 山 天 黑"},
    {"endings", "4/4\n|: 1 2 3 4 | [1. 5 6 7 1 :| ] [2. 1 7 6 5 ] | 1 - - - |."},
    {"changes", "1=C 4/4\n1 2 3 4 | 1=D 3/4 4=120 5 6 7 | 2/4 1 2 | 1=bB 3 4 |"},
    {"jumps", "4/4\n\\segno 1 2 3 4 | 5 6 7 \\fine 1 | \\coda 2 3 4 5 \\ds |"},
    {"split arcs",
     "4/4\n1 2 3 ( 4 | \\break 5 ) 6 7 1~ | \\break 1 2 3[ q3 q4 q5 ] 4 |"},
    {"split ending", "4/4\n|: 1 2 3 4 | [1. 5 6 7 1 | \\break 2 3 4 5 :| ] [2. 1 - - - ] |."},
    {"repeat at a break", "4/4\n1 2 3 4 |: \\break 5 6 7 1 :|: \\break 2 3 4 5 :|"},
    {"verses", "3/4\n1 2 3 | 4 5 6 | 5 - 0 |\nL: 1. 一 二 三 四 五 六 七\nL: 2. a b c d e f g\nL: 3. 甲 乙 丙 丁 戊 己"},
    {"long line", "4/4\n1 2 3 4 | 5 6 7 1 | q1 q2 q3 q4 q5 q6 q7 q1 | 2 3 4 5 | 6 7 1' 2' | 3' 4' 5' 6' | "
                  "s1 s2 s3 s4 s5 s6 s7 s1 2 3 | 5 - - - | 1 2 3 4 | 5 6 7 1 | 2 - 3 - |"},
    {"multi-bar rests", "4/4\n1 2 3 4 | 0*4 | 5 6 7 1 |: 0*2 :| 0*12 | 3/4 0*9 | 6/8 0*3 | 1 - - |."},
    // Diagrams under the header (rows of them, barre shapes with their first fret) are the
    // header's; with a capo the page shows the shapes played and the song the chords heard.
    {"diagrams",
     "diagrams=guitar\n4/4\n\"C\" 1 2 \"G7\" 3 4 | \"Am\" 5 - \"F\" - - | \"Bm\" 1 \"F#m\" 2 \"Bb\" 3 \"E7\" 4 | "
     "\"Dm7\" 5 \"Cmaj7\" 6 \"Asus4\" 7 \"D/F#\" 1 | \"C#m7\" 2 \"Abmaj7\" 3 \"Gsus2\" 4 \"Eb\" 5 |"},
    {"capo", "title=歌\ncapo=2\n1=D 4/4 4=90\n\"D\" 1 2 \"Bm\" 3 4 | \"G\" 5 - \"A7\" - - | 1=E \"E\" 1 \"C#m\" 2 \"B/D#\" - - |"},
    {"diagrams and capo", "title=歌\ndiagrams=guitar\n变调夹=3\n1=bE 3/4\n\"Eb\" 1 2 3 | \"Cm\" 5 - - | \"Ab\" 6 \"Bb7\" 5 4 |\n"
                          "L: 月 亮 出 来 亮 汪 汪"},
    {"golden",
     "title=小歌\ncomposer=某\n1=bE 4/4 4=88\n|: \"Bb7\" 1 q2 q3 #4. q5 | g[#12] 3' \\fermata ( 2, b7,, ) \\breath 0 | "
     "3[ q1 q2 q3 ] s4 s5 q6 n4 2 | x 0 0 0 :| \\break\n5~ 5 - - | 6 ^\"rit.\" _\"慢\" 5 4 3 | 1 - - - |.\n"
     "L: 1. 月 亮 hap-py 出 来 亮 汪 汪 想 起 我 的 阿 哥 在 深 山"},
};

TEST(RoundTrip, SongsOfTheShorthandReadBackAsSet) {
    // All songs share one test, and a song that fails does not keep the later ones from being
    // tried.
    for (const Case& c : SONGS) ExpectRoundTrip(ParseClean(c.text), c.name);
}

// Random songs of notes, bars, ties, chords and lyrics read back as their printed form.
TEST(RoundTrip, RandomMelodiesReadBackAsSet) {
    // The fixed seed gives the same 150 melodies on each run with the same standard library. Plain
    // leaves out graces, tuplets, endings, jumps, slurs, texts and changes of key, time or tempo.
    RandomMelodies random(2027, Marks::Plain);
    for (int i = 0; i < 150; ++i) {
        const Melody melody = random.Next();
        // The number in the message is a count of calls, not a seed: to get melody 7 again, start
        // from the same seed and call Next eight times.
        ExpectRoundTrip(melody, "random melody " + std::to_string(i));
        // The helper's failures do not end this test, so they are asked for here; stopping at the
        // first bad melody keeps its long message from being buried under others.
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace tonvela::readback::testing
