// Real MusicXML files, kept as fixtures (fixtures/README.md says whose they are): each reads
// without an error, with its parts, and its melody carries every note of the part's melody
// voice, counted here from the file itself, sounding the pitch the file writes, and reads
// back the same from its shorthand text.
#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <climits>
#include <cmath>
#include <variant>
#include <vector>

#include "ShorthandCheck.h"
#include "melody/ChordSymbol.h"
#include "melody/Pitch.h"
#include "musicxml/MusicXmlReader.h"
#include "musicxml/MxlContainer.h"

namespace tonvela::musicxml {
namespace {

struct NoteCount {
    int main = 0;
    int grace = 0;
    friend bool operator==(const NoteCount&, const NoteCount&) = default;
    friend std::ostream& operator<<(std::ostream& os, const NoteCount& c) {
        return os << c.main << " main, " << c.grace << " grace";
    }
};

// The notes of part `index` (partwise), by the file's elements alone, in the part's lowest
// voice: what the reader must take from them is decided below, apart from the reader.
struct FileNote {
    bool grace = false, hidden = false, chord = false, rest = false, cue = false, pitched = false;
    int midi = -1;   // the top note's of a chord; -1 for a double sharp or flat (see below)
};

std::vector<FileNote> NotesInFile(const QByteArray& xml, int index) {
    std::vector<std::pair<int, FileNote>> notes;   // with its voice
    std::size_t head = 0;                           // the last note that is not a chord note
    QXmlStreamReader reader(xml);
    int part = -1;
    bool inPart = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == u"part") inPart = false;
        if (!reader.isStartElement()) continue;
        if (reader.name() == u"part" && reader.attributes().hasAttribute(QLatin1String("id"))) inPart = ++part == index;
        if (!inPart || reader.name() != u"note") continue;
        int voice = 1;
        FileNote note;
        note.hidden = reader.attributes().value(QLatin1String("print-object")) == u"no";
        while (reader.readNextStartElement()) {
            const QStringView name = reader.name();
            if (name == u"voice") {
                voice = reader.readElementText().toInt();
            } else if (name == u"pitch") {
                int step = 0, alter = 0, octave = 0;
                while (reader.readNextStartElement()) {
                    const QString text = reader.readElementText();
                    if (reader.name() == u"step" && !text.isEmpty()) step = melody::LetterSemitone(char(text.at(0).toLatin1()));
                    if (reader.name() == u"alter") alter = int(std::lround(text.toDouble()));
                    if (reader.name() == u"octave") octave = text.toInt();
                }
                note.pitched = true;
                note.midi = alter > 1 || alter < -1 ? -1 : 12 * (octave + 1) + step + alter;
            } else {
                note.grace = note.grace || name == u"grace";
                note.chord = note.chord || name == u"chord";
                note.rest = note.rest || name == u"rest";
                note.cue = note.cue || name == u"cue";
                reader.skipCurrentElement();
            }
        }
        // A chord note sounds with the note before it: the melody takes the top one.
        if (note.chord && !notes.empty()) {
            FileNote& top = notes[head].second;
            if (note.pitched && top.midi >= 0 && note.midi > top.midi) top.midi = note.midi;
        } else {
            head = notes.size();
        }
        notes.push_back({voice, note});
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    int lowest = INT_MAX;
    for (const auto& [voice, note] : notes) lowest = std::min(lowest, voice);
    std::vector<FileNote> kept;
    for (const auto& [voice, note] : notes)
        if (voice == lowest && !note.hidden && !note.chord && !note.rest && !note.cue) kept.push_back(note);
    return kept;
}

// What the melody takes of the part: every such note, chord notes, rests, cue and hidden
// notes left out.
NoteCount CountInFile(const QByteArray& xml, int index) {
    NoteCount count;
    for (const FileNote& note : NotesInFile(xml, index)) ++(note.grace ? count.grace : count.main);
    return count;
}

NoteCount CountInMelody(const melody::Melody& melody) {
    NoteCount count;
    for (const melody::Event& event : melody.events) {
        const auto* note = std::get_if<melody::Note>(&event);
        if (note == nullptr || (note->degree == 0 && !note->unpitched)) continue;
        ++(note->grace ? count.grace : count.main);
    }
    return count;
}

struct Fixture {
    const char* file;
    std::size_t parts;
    std::vector<int> partsWithNotes;
    NoteCount notes;   // of the first part with notes, as counted in the file
};

TEST(MusicXmlFixtures, RealFilesReadWithEveryNote) {
    const Fixture fixtures[] = {
        {"01a-Pitches-Pitches.xml", 1, {0}, {110, 0}},
        {"03ab-Rhythm-Durations.xml", 1, {0}, {14, 0}},
        {"13a-KeySignatures.xml", 1, {0}, {30, 0}},
        {"23a-Tuplets.xml", 1, {0}, {31, 0}},
        {"24a-GraceNotes.xml", 1, {0}, {12, 15}},
        {"41a-MultiParts-Partorder.xml", 4, {0, 1, 2, 3}, {1, 0}},
        {"42a-MultiVoice-TwoVoicesOnStaff-Lyrics.xml", 1, {0}, {6, 0}},
        {"45b-RepeatWithAlternatives.xml", 1, {0}, {4, 0}},
        {"61b-MultipleLyrics.xml", 1, {0}, {8, 0}},
        {"90a-Compressed-MusicXML.mxl", 1, {0}, {4, 0}},
    };
    for (const Fixture& fixture : fixtures) {
        QFile file(QStringLiteral(TONVELA_MUSICXML_FIXTURES "/") + QLatin1String(fixture.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << fixture.file;
        const QByteArray bytes = file.readAll();
        const QByteArray xml = LooksLikeZip(bytes) ? ExtractMxlScore(bytes).xml : bytes;
        ASSERT_EQ(CountInFile(xml, fixture.partsWithNotes.front()), fixture.notes) << fixture.file;

        const LoadedScore loaded = LoadMusicXml(bytes);
        ASSERT_EQ(loaded.error, ReadError::None) << fixture.file << ": " << loaded.ErrorText().toStdString();
        EXPECT_EQ(loaded.Parts().size(), fixture.parts) << fixture.file;
        EXPECT_EQ(loaded.PartsWithNotes(), fixture.partsWithNotes) << fixture.file;
        for (const int part : fixture.partsWithNotes) {
            const MelodyRead read = MelodyOf(loaded, part);
            ASSERT_EQ(read.error, ReadError::None) << fixture.file << " part " << part;
            EXPECT_EQ(CountInMelody(read.melody), CountInFile(xml, part)) << fixture.file << " part " << part;
            test::ExpectSameFromShorthand(read.melody, std::string(fixture.file) + " part " + std::to_string(part));
        }
    }
}

// The MIDI numbers of the main pitched notes of part `index`, a chord by its top note, as the
// file writes them; -1 for a double sharp or flat, which the melody shows with one sign (and
// a warning) and so sounds a semitone off.
std::vector<int> PitchesInFile(const QByteArray& xml, int index) {
    std::vector<int> pitches;
    for (const FileNote& note : NotesInFile(xml, index))
        if (!note.grace && note.pitched) pitches.push_back(note.midi);
    return pitches;
}

TEST(MusicXmlFixtures, RealFilesSoundThePitchesTheyWrite) {
    for (const char* name : {"01a-Pitches-Pitches.xml", "03ab-Rhythm-Durations.xml", "13a-KeySignatures.xml",
                             "23a-Tuplets.xml", "24a-GraceNotes.xml", "42a-MultiVoice-TwoVoicesOnStaff-Lyrics.xml",
                             "45b-RepeatWithAlternatives.xml", "61b-MultipleLyrics.xml", "90a-Compressed-MusicXML.mxl"}) {
        QFile file(QStringLiteral(TONVELA_MUSICXML_FIXTURES "/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        const QByteArray xml = LooksLikeZip(bytes) ? ExtractMxlScore(bytes).xml : bytes;
        const MelodyRead read = MelodyOf(LoadMusicXml(bytes), 0);
        ASSERT_EQ(read.error, ReadError::None) << name;
        const std::vector<int> inFile = PitchesInFile(xml, 0);
        std::vector<int> sounding;
        const std::vector<int> midi = melody::MidiNumbers(read.melody);
        for (std::size_t i = 0; i < read.melody.events.size(); ++i) {
            const auto* note = std::get_if<melody::Note>(&read.melody.events[i]);
            if (note == nullptr || note->grace || note->unpitched || note->degree == 0) continue;
            sounding.push_back(sounding.size() < inFile.size() && inFile[sounding.size()] < 0 ? -1 : midi[i]);
        }
        EXPECT_EQ(sounding, inFile) << name;
    }
}

}  // namespace
}  // namespace tonvela::musicxml
