// The melody read from MusicXML sounds the pitches the file writes: the reference octave the
// reader chose, the key, degrees, octave dots and signs give back every note's MIDI number.
#include <gtest/gtest.h>

#include <variant>

#include "MusicXmlBuilders.h"
#include "melody/Pitch.h"
#include "musicxml/MusicXmlReader.h"

namespace tonvela::musicxml {
namespace {

using namespace test;

struct PitchCase {
    const char* feature;
    std::string attributes;
    std::vector<std::vector<std::string>> measures;   // pitches, quarter notes ("r" a rest)
    std::vector<int> midi;                            // of the pitched notes, in order
};

class SoundingPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(SoundingPitch, IsThePitchTheFileWrites) {
    const PitchCase& c = GetParam();
    std::vector<std::string> measures;
    for (const auto& pitches : c.measures) {
        std::string content;
        for (const std::string& pitch : pitches) content += Note(pitch, "4");
        measures.push_back(Measure(content));
    }
    const std::string xml = Score(measures, c.attributes);
    const MusicXmlRead read = ReadMusicXml(QByteArrayView(xml.data(), qsizetype(xml.size())));
    ASSERT_EQ(read.error, ReadError::None) << read.errorText.toStdString();
    std::vector<int> sounding;
    for (const int midi : melody::MidiNumbers(read.melody))
        if (midi >= 0) sounding.push_back(midi);
    EXPECT_EQ(sounding, c.midi) << c.feature;
}

const std::string C_MAJOR = "<key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>";
const std::string B_FLAT = "<key><fifths>-2</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>";
const std::string E_MAJOR = "<key><fifths>4</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>";

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundingPitch,
    ::testing::Values(
        PitchCase{"around middle C", C_MAJOR, {{"C4", "E4", "G4", "C5"}, {"B3", "D5", "r", "C6"}}, {60, 64, 67, 72, 59, 74, 84}},
        PitchCase{"a low melody", C_MAJOR, {{"C2", "G2", "E2", "C2"}}, {36, 43, 40, 36}},
        PitchCase{"a flat key with its signs", B_FLAT, {{"Bb3", "Eb4", "E4", "Eb4"}, {"F#4", "F4", "Bb4", "A5"}},
                  {58, 63, 64, 63, 66, 65, 70, 81}},
        // A sign held to the bar line and one taken back in the same bar.
        PitchCase{"accidentals in a bar", C_MAJOR, {{"F#4", "F#4", "F4", "F#4"}, {"F4", "C#5", "C#4", "C5"}},
                  {66, 66, 65, 66, 65, 73, 61, 72}},
        PitchCase{"a sharp key high up", E_MAJOR, {{"E5", "G#5", "B5", "D#6"}, {"E6", "D6", "E4", "B5"}},
                  {76, 80, 83, 87, 88, 86, 64, 83}}));

}  // namespace
}  // namespace tonvela::musicxml
