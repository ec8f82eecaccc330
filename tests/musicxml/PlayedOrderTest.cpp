// MusicXML files as they are played: endings and jumps read from the file unroll in the
// order a player reads them.
#include <gtest/gtest.h>

#include <QFile>

#include <string>

#include "MusicXmlBuilders.h"
#include "musicxml/MusicXmlReader.h"
#include "performance/Performance.h"

namespace tonvela::musicxml {
namespace {

using namespace test;

// The played notes' letters and octaves, "C4 D4 ...".
std::string PlayedPitches(const melody::Melody& melody) {
    // Names for the remainder of a MIDI number by 12. Black keys are spelled with sharps alone, so
    // an expected string must say "A#" even where the file writes B flat.
    static constexpr const char* NAMES[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    std::string played;
    for (const performance::PlayedNote& note : performance::Perform(melody).notes) {
        if (!played.empty()) played += ' ';
        // MIDI 60 gives 60 % 12 = 0, "C", and 60 / 12 - 1 = 4, so "C4".
        played += NAMES[note.midi % 12] + std::to_string(note.midi / 12 - 1);
    }
    return played;
}

TEST(MusicXmlPlayedOrder, RepeatWithAlternativeEndings) {
    QFile file(QStringLiteral(TONVELA_MUSICXML_FIXTURES "/45b-RepeatWithAlternatives.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const MelodyRead read = MelodyOf(LoadMusicXml(file.readAll()), 0);
    ASSERT_EQ(read.error, ReadError::None);
    // Measures 1, 2 (the first ending), 1 again, 3 (the second) and 4: one note each.
    std::vector<std::size_t> events;
    // A played note keeps the index of the melody event it comes from, so a repeated note shows up
    // as the same index twice.
    for (const performance::PlayedNote& note : performance::Perform(read.melody).notes) events.push_back(note.event);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0], events[2]);
    EXPECT_LT(events[0], events[1]);
    EXPECT_LT(events[1], events[3]);
    EXPECT_LT(events[3], events[4]);
}

TEST(MusicXmlPlayedOrder, DalSegnoAlCodaFromSoundElements) {
    const auto direction = [](const std::string& inner) { return "<direction>" + inner + "</direction>"; };
    const std::string xml = Score({
        Measure(Note("C4", "1")),
        Measure(direction("<direction-type><segno/></direction-type><sound segno=\"s\"/>") + Note("D4", "1")),
        Measure(Note("E4", "1") + direction("<direction-type><words>To Coda</words><coda/></direction-type><sound tocoda=\"c\"/>")),
        Measure(Note("F4", "1") + direction("<direction-type><words>D.S. al Coda</words></direction-type><sound dalsegno=\"s\"/>")),
        Measure(direction("<direction-type><coda/></direction-type><sound coda=\"c\"/>") + Note("G4", "1")),
    });
    // The view only points at the bytes of `xml`, which therefore has to outlive the call.
    const MusicXmlRead read = ReadMusicXml(QByteArrayView(xml.data(), qsizetype(xml.size())));
    ASSERT_EQ(read.error, ReadError::None);
    // The first pass runs through F4, where dalsegno goes back to the segno at D4. The second pass
    // leaves after E4, at tocoda, and lands on G4, so F4 sounds once.
    EXPECT_EQ(PlayedPitches(read.melody), "C4 D4 E4 F4 D4 E4 G4");
}

}  // namespace
}  // namespace tonvela::musicxml
