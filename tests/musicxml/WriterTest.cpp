// The MusicXML writer against Tonvela's own reader: every melody the reader gives comes back
// the same when written and read again (the fixtures' parts, typed songs, random melodies),
// the written pitches are the ones the melody sounds, and the files are valid MusicXML 4.0
// by the schema kept beside these tests.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <random>

#include "MusicXmlBuilders.h"
#include "melody/ChordSymbol.h"
#include "melody/Pitch.h"
#include "musicxml/MusicXmlReader.h"
#include "musicxml/MusicXmlWriter.h"
#include "shorthand/Shorthand.h"

namespace tonvela::musicxml {
namespace {

using melody::Melody;
using test::Events;
using test::Header;
using test::Verses;

MusicXmlRead ReadBack(const QByteArray& xml) { return ReadMusicXml(QByteArrayView(xml)); }

// Written and read again: the same melody, field by field for a readable failure.
void ExpectComesBack(const Melody& melody, const std::string& what) {
    // The XML is kept in a variable because the last check below prints its beginning when the
    // melodies differ.
    const QByteArray xml = WriteMusicXml(melody);
    const MusicXmlRead read = ReadBack(xml);
    // A fatal failure leaves only this function, so a caller's loop goes on with its next melody
    // unless it looks for failures itself.
    ASSERT_EQ(read.error, ReadError::None) << what << ": " << read.errorText.toStdString();
    // The reader must find nothing to warn about in what the writer gives, even where the melody
    // comes back equal.
    EXPECT_TRUE(read.warnings.isEmpty()) << what << ": " << read.warnings.join(u' ').toStdString();
    EXPECT_EQ(Header(read.melody.header), Header(melody.header)) << what;
    EXPECT_EQ(Events(read.melody), Events(melody)) << what;
    EXPECT_EQ(Verses(read.melody), Verses(melody)) << what;
    // The three texts above give short failure messages; this comparison is the one that decides,
    // over the whole melody.
    EXPECT_EQ(read.melody, melody) << what << "\n" << xml.left(4000).toStdString();
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    // ASSERT_TRUE would not compile here, since it returns without a value. After a failed open
    // the function goes on and the test is already marked as failed.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

std::vector<std::pair<std::string, Melody>> FixtureMelodies() {
    std::vector<std::pair<std::string, Melody>> melodies;
    const QDir dir(QStringLiteral(TONVELA_MUSICXML_FIXTURES));
    // Sorting by name keeps the order of the melodies, and so of the failures, the same from run
    // to run. Plain and compressed files go through the same loader.
    for (const QString& name : dir.entryList({QStringLiteral("*.xml"), QStringLiteral("*.mxl")}, QDir::Files, QDir::Name)) {
        const LoadedScore loaded = LoadMusicXml(FileBytes(dir.filePath(name)));
        EXPECT_EQ(loaded.error, ReadError::None) << name.toStdString();
        // A score gives one melody for each part that has notes, named by file and part number, so
        // that a failure can be traced to its source.
        for (const int part : loaded.PartsWithNotes())
            melodies.emplace_back(name.toStdString() + " part " + std::to_string(part), MelodyOf(loaded, part).melody);
    }
    return melodies;
}

TEST(MusicXmlWriter, EveryFixturePartComesBack) {
    const auto melodies = FixtureMelodies();
    // Without this, a wrong or empty fixture directory would give an empty list and the loop below
    // would pass without checking anything.
    ASSERT_GE(melodies.size(), 10u);
    for (const auto& [what, melody] : melodies) ExpectComesBack(melody, what);
}

// Songs as people type them. What MusicXML carries and the reader reads comes back exactly;
// line breaks, jumps and texts the reader does not take yet are left out of the comparison.
const char* const SONGS[] = {
    "title=小河淌水\nsubtitle=云南民歌\ncomposer=尹宜公\nlyricist=佚名\n1=bE 4/4 4=60\n"
    "q5, q6, |: \"C\" 1 q2 q3 5 q6 q5 | 3~ 3 - q2 q3 | 3[ q6 q5 q3 ] 2 1 2 | 3 - - 0 :| 1 - - 0 |.\n"
    "L: 月 亮 出 来 亮 汪 汪， 亮 汪 汪， 想 起\nL: 清 风 吹 来 凉 悠 悠\n",
    "1=G 3/4\n|: 1 2 3 | [1. 4 5 6 :| ] [2. 7 - - | ] 1' - - |.\n",
    "1=D 2/4\n5:3[ s1 s2 s3 s4 s5 ] 3[ q1 3[ s2 s3 s4 ] q5 ] | 2:3[ q1 q2 ] |\n",
    "1=F 4/4\ng[s1] 2 g[q3 s4] 5 g[5(] 3) 1 a[s2 s3] | 2 a[q7(] 1') 3 - a[s4 s3] |\n",
    "1=C 4/4\nq1( q2( q3) q4) q5( q6)( q7 q1') | 1~ 1~ 1 - |\n",
    "1=A 4/4\n\"C\" 1 - \"G7\" - - | \"Am\" \"E\"@1/8 1 \"F\"@3/16 - 0 0 | \"N.C.\" 0 \"B♭maj7/D\" 2 - - |\n",
    "1=bB 4/4\n1//// 1///// 1////// 1/////// 1//////// q1.. s1... 1. | 1 - - - |\n",
    "1=A3 free\n1 2 3 4 5 6 7 1' 2' | 4/4 1=bB 4=120 1 2 3 4 | free 5 6 | 3/4 4=72 1 - - |\n",
    "1=E 6/8\n0. 0. | 1 q0 0. | q1 q2 q3 q4 q5 q6 | 5 - q5 0. |\n",
    "1=C5 4/4\n#1 n1 b2 n2 | x x q0 qx | 1 \\fermata 2 \\breath 3 4 || 5 6 7 1' |: 2 - - - :|: 3 - - - :| 4 - - - |.\n",
    "1=bA 4/4\n1 2 3 4 | 5 6 7 1' |\nL: Hap- py birth- day _ to you all\nL: 2. 一 二 三\n",
    "1=C 4/4\n\\segno 1 2 3 4 | 5 - \\tocoda - - \\fine || 6 5 4 3 \\ds | \\coda 1 ^\"rit.\" - - - \\break | 1 _\"弱\" - - - \\dc |.\n",
};

// The melody as MusicXML and this reader carry it: without line breaks, texts above and
// below the notes, extender lines and verse labels; a jump inside a long note (among its
// dashes) comes back after the note.
Melody Carried(Melody melody) {
    // Line breaks go first: one standing among a long note's dashes would otherwise end the run of
    // dashes that the loop below looks for.
    std::erase_if(melody.events, [](const melody::Event& e) { return std::holds_alternative<melody::LineBreak>(e); });
    for (std::size_t i = 0; i + 1 < melody.events.size(); ++i) {
        if (!std::holds_alternative<melody::Jump>(melody.events[i])) continue;
        // `end` becomes the last dash directly after the jump, or stays at the jump itself when no
        // dash follows.
        std::size_t end = i;
        while (end + 1 < melody.events.size() && std::holds_alternative<melody::Dash>(melody.events[end + 1])) ++end;
        // Rotating by one place moves the jump behind the dashes: \tocoda - - becomes - - \tocoda.
        // With no dash after it the range is the jump alone and nothing moves, which is also what
        // happens when the loop meets the moved jump again.
        std::rotate(melody.events.begin() + std::ptrdiff_t(i), melody.events.begin() + std::ptrdiff_t(i) + 1,
                    melody.events.begin() + std::ptrdiff_t(end) + 1);
    }
    for (melody::Event& event : melody.events)
        if (auto* note = std::get_if<melody::Note>(&event)) note->textAbove.clear(), note->textBelow.clear();
    for (melody::Verse& verse : melody.verses) {
        verse.label.clear();
        for (melody::Syllable& syllable : verse.syllables) syllable.extend = false;
    }
    return melody;
}

TEST(MusicXmlWriter, TypedSongsComeBack) {
    for (const char* song : SONGS) {
        const shorthand::ShorthandResult typed = shorthand::ReadShorthand(song);
        ASSERT_FALSE(melody::HasErrors(typed.diagnostics)) << song;
        const MusicXmlRead read = ReadBack(WriteMusicXml(typed.melody));
        ASSERT_EQ(read.error, ReadError::None) << song;
        // The text comparison comes first because its message is easier to read than that of the
        // full comparison after it.
        EXPECT_EQ(Events(read.melody), Events(Carried(typed.melody))) << song;
        EXPECT_EQ(read.melody, Carried(typed.melody)) << song;
        // The melody read back has already lost what is not carried, so a second trip must return
        // it unchanged, this time without Carried.
        ExpectComesBack(read.melody, song);
    }
}

// ---- Random melodies -----------------------------------------------------------------------

class RandomMelody {
public:
    // The seed fixes the melody for a given standard library, so a failing seed can be run again.
    // The distribution's results may differ between libraries.
    explicit RandomMelody(unsigned seed) : random_(seed) {}

    Melody Make() {
        Melody melody;
        constexpr melody::TimeSignature TIMES[] = {{4, 4}, {3, 4}, {2, 4}, {6, 8}, melody::FREE_TIME};
        melody.header.key = MajorKeyOf(Pick(-7, 7));
        melody.header.time = TIMES[Pick(0, 4)];
        melody.header.tempo = Chance(2) ? Pick(40, 200) : 0;
        melody.header.referenceOctave = Pick(3, 5);
        if (Chance(2)) melody.header.title = u"标题 " + std::u16string(1, char16_t(u'A' + Pick(0, 25)));
        if (Chance(3)) melody.header.composer = u"作曲";
        if (Chance(3)) melody.header.lyricist = u"Lyricist";
        // Add, Pitched and Graces write through these pointers into the local melody, so they work
        // only while Make is running and after both pointers are set. Pitched walks the verses, so
        // their number has to be settled before the first note.
        events_ = &melody.events;
        verses_ = Pick(0, 2);
        melody.verses.resize(std::size_t(verses_));
        verseOut_ = &melody.verses;
        if (Chance(4)) Add(melody::Bar{melody::BarKind::RepeatStart});
        Add(Pitched({1, 4}, 0));
        // The melody opens with a note and not a rest: whatever degree was drawn, 0 included, is
        // replaced by one from 1 to 7.
        std::get<melody::Note>(melody.events.back()).degree = Pick(1, 7);
        const int measures = Pick(1, 8);
        bool volta = false;
        for (int m = 0; m < measures; ++m) {
            // Changes of key, time and tempo start with the second measure, since the header
            // already gives those of the first.
            if (m > 0 && Chance(6)) Add(melody::KeyChange{MajorKeyOf(Pick(-7, 7))});
            // The range stops at 3 to leave out FREE_TIME, the last entry, which only the header
            // can draw.
            if (m > 0 && Chance(8)) Add(melody::TimeChange{TIMES[Pick(0, 3)]});
            if (m > 0 && Chance(6)) Add(melody::TempoChange{Pick(40, 200)});
            if (Chance(6)) {
                // An open bracket does not prevent another start, and one may run over several
                // measures or to the end of the melody, so the writer meets brackets that are
                // never closed.
                Add(melody::VoltaStart{Chance(2) ? u"1." : u"2, 3"});
                volta = true;
            }
            // The number of beats does not follow the time signature, and a beat can be a note of
            // up to four quarters. Measures therefore come out short, full or overfull, up to 16
            // quarters.
            const int beats = Pick(1, 4);
            for (int b = 0; b < beats; ++b) Beat();
            constexpr melody::BarKind BARS[] = {melody::BarKind::Single, melody::BarKind::Single, melody::BarKind::Double,
                                                melody::BarKind::RepeatEnd, melody::BarKind::RepeatBoth,
                                                melody::BarKind::RepeatStart, melody::BarKind::Final};
            // The last bar line is always Final. Earlier ones are drawn from the list, where
            // Single stands twice and so comes up two times in seven, and where Final can also
            // fall in the middle.
            Add(melody::Bar{m + 1 == measures ? melody::BarKind::Final : BARS[Pick(0, 6)]});
            if (volta && Chance(2)) {
                // The end of a bracket comes after the bar line, as in the typed songs, where "]"
                // follows the bar.
                Add(melody::VoltaEnd{});
                volta = false;
            }
        }
        return melody;
    }

private:
    // Both ends are included, so an index into an array of n entries needs n - 1 as `hi`.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    bool Chance(int oneIn) { return Pick(1, oneIn) == 1; }
    static melody::Key MajorKeyOf(int fifths) {
        constexpr melody::Key KEYS[] = {{'C', -1}, {'G', -1}, {'D', -1}, {'A', -1}, {'E', -1}, {'B', -1}, {'F', 0}, {'C', 0},
                                        {'G', 0}, {'D', 0}, {'A', 0}, {'E', 0}, {'B', 0}, {'F', 1}, {'C', 1}};
        // Takes fifths from -7 to 7: -3 is index 4, E flat; 0 is index 7, C; 7 is index 14, C
        // sharp.
        return KEYS[fifths + 7];
    }
    template <typename T>
    void Add(T event) { events_->emplace_back(std::move(event)); }

    // Draws a note, or a rest in one case of six, and also gives each verse a syllable for a note.
    // Callers that change the degree or make it a grace note have to deal with what was drawn
    // along with it.
    melody::Note Pitched(melody::Fraction written, int dots) {
        melody::Note note;
        note.degree = Chance(6) ? 0 : Pick(1, 7);
        note.unpitched = note.degree != 0 && Chance(12);
        note.octave = note.degree == 0 || note.unpitched ? 0 : Pick(-1, 1);
        // Chance counts as 0 or 1 in the product, so the accidental drawn from 0 to 3 is kept in
        // one case of three and is 0 otherwise.
        if (note.degree != 0 && !note.unpitched) note.accidental = melody::Accidental(Pick(0, 3) * Chance(3));
        note.written = written;
        note.dots = dots;
        // A rest gets no tie, fermata, breath, slur or syllable. It can still carry a chord, which
        // is drawn below for rests too.
        if (note.degree != 0) {
            note.tieToNext = Chance(8);
            note.fermata = Chance(10);
            note.breathAfter = Chance(10);
            if (Chance(6)) Slur(note);
            for (melody::Verse& verse : *verseOut_) {
                melody::Syllable syllable;
                syllable.text = Chance(5) ? u"" : std::u16string(1, char16_t(u'a' + Pick(0, 25))) + u"啦";
                // A hyphen needs a text before it, so an empty syllable never has one.
                syllable.hyphenAfter = !syllable.text.empty() && Chance(3);
                verse.syllables.push_back(syllable);
            }
        }
        if (Chance(5)) note.chords.push_back({Chord(), {0, 1}});
        return note;
    }

    // A note starts a slur or ends one, never both, and at most three are open at once. An end is
    // drawn only while one is open, but a slur may still be open when the melody stops.
    void Slur(melody::Note& note) {
        if (openSlurs_ > 0 && Chance(2)) {
            note.slurEnd = true;
            --openSlurs_;
        } else if (openSlurs_ < 3) {
            note.slurStart = true;
            ++openSlurs_;
        }
    }

    melody::ChordSymbol Chord() {
        constexpr const char16_t* NAMES[] = {u"C", u"Am7", u"F♯m7♭5", u"B♭maj7/D", u"G7(♭9)", u"N.C.", u"Dsus4", u"E♭aug"};
        return melody::ParseChordSymbol(NAMES[Pick(0, 7)]);
    }

    void Graces(bool after) {
        const int count = Pick(1, 2);
        for (int i = 0; i < count; ++i) {
            melody::Note grace = Pitched({1, Chance(2) ? 8 : 16}, 0);
            if (grace.degree == 0) grace.degree = 3;
            grace.grace = true;
            grace.graceAfter = after;
            // Ties, fermatas, breaths and chords are taken off grace notes. Slurs drawn in Pitched
            // stay, so a slur can begin or end on a grace note.
            grace.tieToNext = grace.fermata = grace.breathAfter = false;
            grace.chords.clear();
            for (melody::Verse& verse : *verseOut_)
                if (!verse.syllables.empty()) verse.syllables.pop_back();
            Add(std::move(grace));
        }
    }

    // One quarter's worth (or a longer note with dashes), sometimes a tuplet of eighths.
    void Beat() {
        // Each of the first three cases comes up once in six; the plain quarter takes the other
        // half.
        switch (Pick(0, 5)) {
        case 0: {   // a triplet, perhaps with a nested one
            Add(melody::TupletStart{3, 2});
            Add(Pitched({1, 8}, 0));
            if (Chance(3)) {
                // Three sixteenths in the time of two last 3/16 * 2/3 = 1/8, so the inner triplet
                // fills exactly the place of the middle eighth.
                Add(melody::TupletStart{3, 2});
                for (int i = 0; i < 3; ++i) Add(Pitched({1, 16}, 0));
                Add(melody::TupletEnd{});
            } else {
                Add(Pitched({1, 8}, 0));
            }
            Add(Pitched({1, 8}, 0));
            Add(melody::TupletEnd{});
            break;
        }
        case 1:
            // A dotted eighth and a sixteenth, 3/16 + 1/16, make one quarter.
            Add(Pitched({1, 8}, 1));
            Add(Pitched({1, 16}, 0));
            break;
        case 2: {   // a long note: a quarter and dashes, chords on them
            if (Chance(3)) Graces(false);
            melody::Note note = Pitched({1, 4}, 0);
            // A rest drawn here becomes degree 5, so that the dashes have a note to prolong.
            if (note.degree == 0) note.degree = 5, note.accidental = melody::Accidental::None;
            Add(std::move(note));
            const int dashes = Pick(1, 3);
            for (int i = 0; i < dashes; ++i) {
                melody::Dash dash;
                // The chord falls at the start of the dash, 0/8, or an eighth into it, 1/8.
                if (Chance(3)) dash.chords.push_back({Chord(), {Pick(0, 1), 8}});
                Add(std::move(dash));
            }
            break;
        }
        default:
            Add(Pitched({1, 4}, 0));
            if (Chance(5)) Graces(true);
            break;
        }
    }

    std::mt19937 random_;
    std::vector<melody::Event>* events_ = nullptr;
    std::vector<melody::Verse>* verseOut_ = nullptr;
    int verses_ = 0;
    // From 0 to 3; kept across beats and measures, so slurs can reach over bar lines.
    int openSlurs_ = 0;
};

// What a melody sounds, note by note: the property below compares it before and after.
std::vector<std::string> Sounds(const Melody& melody) {
    // The numbers run parallel to the events, one entry for each, so the same index serves both. A
    // quarter on middle C becomes "60/4.0" and a sixteenth grace note on it "60/16.0g". Dashes are
    // not part of the comparison.
    const std::vector<int> midi = melody::MidiNumbers(melody);
    std::vector<std::string> sounds;
    for (std::size_t i = 0; i < melody.events.size(); ++i)
        if (const auto* note = std::get_if<melody::Note>(&melody.events[i]))
            sounds.push_back(std::to_string(midi[i]) + "/" + std::to_string(note->written.den) + "." + std::to_string(note->dots) +
                             (note->grace ? "g" : ""));
    return sounds;
}

TEST(MusicXmlWriter, RandomMelodiesTheReaderGivesComeBack) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        const Melody random = RandomMelody(seed).Make();
        // The random melody may hold things the reader gives back in another form, so the first
        // trip is compared by sound alone. The melody read from it is then held to full equality.
        const MusicXmlRead first = ReadBack(WriteMusicXml(random));
        ASSERT_EQ(first.error, ReadError::None) << seed;
        // The notes sound as they did; what the reader gives then comes back exactly.
        EXPECT_EQ(Sounds(first.melody), Sounds(random)) << "seed " << seed << "\n" << Events(random);
        ExpectComesBack(first.melody, "seed " + std::to_string(seed));
        // Neither the check above nor a failure inside ExpectComesBack ends this loop, so it stops
        // here at the first failing seed.
        if (HasFailure()) break;
    }
}

// ---- The written file itself ---------------------------------------------------------------

// The MIDI numbers of the file's notes in order, from <pitch> alone.
std::vector<int> WrittenPitches(const QByteArray& xml) {
    std::vector<int> pitches;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // Rests and unpitched notes have no <pitch>, so they add nothing to the list.
        if (!reader.isStartElement() || reader.name() != u"pitch") continue;
        int step = 0, alter = 0, octave = 0;
        while (reader.readNextStartElement()) {
            // After readElementText the reader stands on the element's end tag, so name() below
            // still gives the element just read.
            const QString text = reader.readElementText();
            if (reader.name() == u"step") step = melody::LetterSemitone(char(text.at(0).toLatin1()));
            if (reader.name() == u"alter") alter = text.toInt();
            if (reader.name() == u"octave") octave = text.toInt();
        }
        // E flat 5 gives 12 * (5 + 1) + 4 - 1 = 75. Without an <alter> the alteration stays 0.
        pitches.push_back(12 * (octave + 1) + step + alter);
    }
    return pitches;
}

TEST(MusicXmlWriter, PitchesAreTheSoundingOnes) {
    for (const char* song : SONGS) {
        const Melody melody = shorthand::ReadShorthand(song).melody;
        const std::vector<int> midi = melody::MidiNumbers(melody);
        std::vector<int> sounding;
        for (std::size_t i = 0; i < melody.events.size(); ++i)
            if (midi[i] >= 0) sounding.push_back(midi[i]);
        // Every <pitch> in the file counts, so a long note split into tied notes would add a
        // number and fail here.
        EXPECT_EQ(WrittenPitches(WriteMusicXml(melody)), sounding) << song;
    }
}

TEST(MusicXmlWriter, KeyAndNestedTupletsAsStaffNotationSaysThem) {
    const Melody melody = shorthand::ReadShorthand("1=bE5 2/4\n3[ q1 3[ s2 s3 s4 ] q5 ] 1 |\n").melody;
    const QString xml = QString::fromUtf8(WriteMusicXml(melody));
    // The key of E flat major has three flats, hence -3.
    EXPECT_TRUE(xml.contains(u"<fifths>-3</fifths>"));
    EXPECT_TRUE(xml.contains(u"<mode>major</mode>"));
    // The inner notes take 9 in the time of 4; the outer brackets 3 in the time of 2.
    EXPECT_EQ(xml.count(u"<actual-notes>9</actual-notes>"), 3);
    // These are the first and last eighths, which stand in the outer triplet only.
    EXPECT_EQ(xml.count(u"<actual-notes>3</actual-notes>"), 2);
    EXPECT_TRUE(xml.contains(u"<tuplet type=\"start\" number=\"2\""));
    EXPECT_TRUE(xml.contains(u"<step>E</step>\n          <alter>-1</alter>\n          <octave>5</octave>"));
    // Each bracket says its own figures, so that the reader opens both as they were.
    ExpectComesBack(melody, "nested triplets");
}

// What the reader does not take back yet is written all the same: jumps as directions that
// tell a player with <sound> (one between a long note's dashes at its time in the note),
// texts above and below, extender lines, line breaks.
TEST(MusicXmlWriter, JumpsTextsAndExtendersAreWritten) {
    Melody melody = shorthand::ReadShorthand(
                        "1=C 4/4\n\\segno 1 2 3 4 | 5 - \\tocoda - - \\fine || \\break 6 ^\"rit.\" 5 _\"弱\" 4 3 \\ds | "
                        "\\coda 1 - - - \\dc |.\nL: 1. 啊 啊\n")
                        .melody;
    // The extender is set by hand on the second syllable, and the count of <extend/> at the end
    // checks that no other syllable gets one.
    melody.verses.at(0).syllables.at(1).extend = true;
    const QString xml = QString::fromUtf8(WriteMusicXml(melody));
    // The longer pieces include line breaks and indentation, so they also fix the order of the
    // elements and the writer's layout. The offset of 2 is the To Coda mark two quarters into the
    // 5, after the note and one dash.
    for (const char16_t* part :
         {u"<segno/>", u"<sound segno=\"segno\"/>", u"<coda/>", u"<sound coda=\"coda\"/>", u"<words>D.C.</words>",
          u"<sound dacapo=\"yes\"/>", u"<words>D.S.</words>", u"<sound dalsegno=\"segno\"/>", u"<words>Fine</words>",
          u"<sound fine=\"yes\"/>", u"<words>To Coda</words>\n        </direction-type>\n        <offset>2</offset>\n"
          u"        <sound tocoda=\"coda\"/>", u"<direction placement=\"above\">\n        <direction-type>\n          <words>rit.</words>",
          u"<direction placement=\"below\">\n        <direction-type>\n          <words>弱</words>",
          u"<text>啊</text>\n          <extend/>", u"<print new-system=\"yes\"/>", u"<type>whole</type>",
          u"<lyric number=\"1\" name=\"1.\">"})
        EXPECT_TRUE(xml.contains(QStringView(part))) << QString::fromUtf16(part).toStdString() << "\n" << xml.toStdString();
    EXPECT_EQ(xml.count(u"<extend/>"), 1);
    // The 5 held over the To Coda mark is one whole note.
    EXPECT_EQ(xml.count(u"<tie "), 0);
}

// Every file the writer gives is valid by the MusicXML 4.0 schema. xmllint reads only the
// local schema: its imports name the files beside it, and --nonet forbids the network.
TEST(MusicXmlWriter, FilesAreValidMusicXml40) {
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) GTEST_SKIP() << "xmllint (libxml2-utils) is not installed: the schema is not checked";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files;
    // The file closes when the lambda returns, so its content is on disk before xmllint starts.
    // The path joins the list only after a successful open, and the list's size gives each file a
    // name of its own.
    const auto write = [&](const Melody& melody) {
        const QString path = dir.filePath(QStringLiteral("song%1.musicxml").arg(files.size()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(WriteMusicXml(melody));
        files << path;
    };
    for (const auto& [what, melody] : FixtureMelodies()) write(melody);
    for (const char* song : SONGS) write(shorthand::ReadShorthand(song).melody);
    for (unsigned seed = 1; seed <= 20; ++seed) write(RandomMelody(seed).Make());
    // Texts XML cannot hold as they are: control characters, a lone surrogate, markup.
    Melody odd = shorthand::ReadShorthand("1=C 4/4\n\"C\" 1 2 3 4 |\nL: a b\n").melody;
    odd.header.title = u"a\u0001b <&> \"x\"";
    odd.header.composer = std::u16string(u"c") + char16_t(0xD800) + u"d";
    odd.verses.at(0).syllables.at(1).text = u"</lyric>&amp;\u001F";
    // The key and time go into the header, so the first event is the note that carries the typed
    // chord.
    std::get<melody::Note>(odd.events.at(0)).chords.at(0).symbol.quality = u"\"7<\u0002";
    write(odd);
    const MusicXmlRead oddRead = ReadBack(WriteMusicXml(odd));
    EXPECT_EQ(oddRead.error, ReadError::None);
    // Only the first eight characters, "</lyric>", are compared: they must come back as text and
    // not as markup. The control character at the end has no form in XML 1.0.
    EXPECT_EQ(oddRead.melody.verses.at(0).syllables.at(1).text.substr(0, 8), u"</lyric>");
    QProcess lint;
    lint.start(xmllint, QStringList{QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
                                    QStringLiteral(TONVELA_MUSICXML_SCHEMA)} + files);
    // Waits up to a minute; a false result also covers a program that could not be started.
    ASSERT_TRUE(lint.waitForFinished(60000));
    const QString errors = QString::fromUtf8(lint.readAllStandardError());
    EXPECT_EQ(lint.exitCode(), 0) << errors.toStdString();
    // xmllint reports each valid file on the error stream with a line ending in "validates", so
    // the count also catches a file it passed over without a verdict.
    EXPECT_EQ(errors.count(u" validates"), files.size()) << errors.toStdString();
}

}  // namespace
}  // namespace tonvela::musicxml
