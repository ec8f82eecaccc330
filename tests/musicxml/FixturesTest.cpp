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

// The notes of part `index` (partwise) that the melody takes, by the file's elements alone:
// in the part's lowest voice, neither chord notes nor rests, cue or hidden notes.
NoteCount CountInFile(const QByteArray& xml, int index) {
    struct FileNote {
        int voice = 1;
        bool grace = false, left = false;
    };
    std::vector<FileNote> notes;
    QXmlStreamReader reader(xml);
    int part = -1;
    bool inPart = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == u"part") inPart = false;
        if (!reader.isStartElement()) continue;
        if (reader.name() == u"part" && reader.attributes().hasAttribute(QLatin1String("id"))) inPart = ++part == index;
        if (!inPart || reader.name() != u"note") continue;
        FileNote note;
        note.left = reader.attributes().value(QLatin1String("print-object")) == u"no";
        while (reader.readNextStartElement()) {
            const QStringView name = reader.name();
            if (name == u"voice") {
                note.voice = reader.readElementText().toInt();
                continue;
            }
            if (name == u"grace") note.grace = true;
            if (name == u"chord" || name == u"rest" || name == u"cue") note.left = true;
            reader.skipCurrentElement();
        }
        notes.push_back(note);
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    int lowest = INT_MAX;
    for (const FileNote& note : notes) lowest = std::min(lowest, note.voice);
    NoteCount count;
    for (const FileNote& note : notes) {
        if (note.voice != lowest || note.left) continue;
        ++(note.grace ? count.grace : count.main);
    }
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

// The MIDI numbers of the main notes of part `index` in its lowest voice, a chord by its top
// note, as the file writes them; -1 for a double sharp or flat, which the melody shows with
// one sign (and a warning) and so sounds a semitone off.
std::vector<int> PitchesInFile(const QByteArray& xml, int index) {
    struct FileNote {
        int voice = 1;
        bool main = true;
        int midi = -1;
    };
    std::vector<FileNote> notes;
    QXmlStreamReader reader(xml);
    int part = -1;
    bool inPart = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == u"part") inPart = false;
        if (!reader.isStartElement()) continue;
        if (reader.name() == u"part" && reader.attributes().hasAttribute(QLatin1String("id"))) inPart = ++part == index;
        if (!inPart || reader.name() != u"note") continue;
        FileNote note;
        bool chord = false, pitched = false;
        note.main = reader.attributes().value(QLatin1String("print-object")) != u"no";
        while (reader.readNextStartElement()) {
            const QStringView name = reader.name();
            if (name == u"voice") {
                note.voice = reader.readElementText().toInt();
                continue;
            }
            if (name == u"pitch") {
                int step = 0, alter = 0, octave = 0;
                while (reader.readNextStartElement()) {
                    const QString text = reader.readElementText();
                    if (reader.name() == u"step" && !text.isEmpty()) step = melody::LetterSemitone(char(text.at(0).toLatin1()));
                    if (reader.name() == u"alter") alter = int(std::lround(text.toDouble()));
                    if (reader.name() == u"octave") octave = text.toInt();
                }
                pitched = true;
                note.midi = alter > 1 || alter < -1 ? -1 : 12 * (octave + 1) + step + alter;
                continue;
            }
            if (name == u"chord") chord = true;
            if (name == u"grace" || name == u"rest" || name == u"cue" || name == u"unpitched") note.main = false;
            reader.skipCurrentElement();
        }
        if (chord) {
            if (!notes.empty() && pitched && notes.back().midi >= 0 && note.midi > notes.back().midi) notes.back().midi = note.midi;
            continue;
        }
        notes.push_back(note);
    }
    int lowest = INT_MAX;
    for (const FileNote& note : notes) lowest = std::min(lowest, note.voice);
    std::vector<int> pitches;
    for (const FileNote& note : notes)
        if (note.voice == lowest && note.main) pitches.push_back(note.midi);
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
