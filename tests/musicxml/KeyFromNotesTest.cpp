// The key of a part written without a signature, read off its notes: the shares that
// decide (95% in the scale, 10% altered against C) at and around their borders, the scale of
// fewest accidentals among several, and parts whose signature is left as written.
#include <gtest/gtest.h>

#include "MusicXmlBuilders.h"
#include "ShorthandCheck.h"
#include "musicxml/KeyFromNotes.h"
#include "musicxml/MusicXmlReader.h"

namespace tonvela::musicxml {
namespace {

using namespace test;

// `counts` notes of each pitch, as "Bb" (a step and its signs).
std::vector<WrittenPitch> Pitches(std::initializer_list<std::pair<const char*, int>> counts) {
    std::vector<WrittenPitch> notes;
    for (const auto& [name, count] : counts) {
        WrittenPitch pitch{name[0], 0};
        for (const char* sign = name + 1; *sign != '\0'; ++sign) pitch.alter += *sign == '#' ? 1 : -1;
        notes.insert(notes.end(), static_cast<std::size_t>(count), pitch);
    }
    return notes;
}

struct ScaleCase {
    const char* what;
    std::vector<WrittenPitch> notes;
    std::optional<int> fifths;
    int percentIn = 0;
};

class ScaleTable : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleTable, IsTheKeyOnlyWhenTheNotesPlainlyLieInIt) {
    const ScaleCase& c = GetParam();
    const std::optional<KeyFromNotes> key = ScaleOfNotes(c.notes);
    ASSERT_EQ(key.has_value(), c.fifths.has_value()) << c.what;
    if (!key) return;
    EXPECT_EQ(key->fifths, *c.fifths) << c.what;
    EXPECT_EQ(key->percentIn, c.percentIn) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Notes, ScaleTable,
    ::testing::Values(
        ScaleCase{"every B flat: F", Pitches({{"F", 4}, {"G", 2}, {"A", 3}, {"Bb", 3}, {"C", 4}}), -1, 100},
        ScaleCase{"every F sharp: G", Pitches({{"G", 4}, {"A", 2}, {"B", 3}, {"F#", 3}, {"D", 4}}), 1, 100},
        // C D E G A B♭ fit F and B♭ alike (no E, no F): the one flat wins.
        ScaleCase{"fewest accidentals", Pitches({{"C", 3}, {"D", 3}, {"G", 3}, {"A", 3}, {"Bb", 3}}), -1, 100},
        ScaleCase{"A major", Pitches({{"A", 3}, {"B", 2}, {"C#", 3}, {"D", 2}, {"E", 3}, {"F#", 2}, {"G#", 1}}), 3, 100},
        ScaleCase{"E flat major", Pitches({{"Eb", 3}, {"F", 2}, {"G", 3}, {"Ab", 2}, {"Bb", 3}, {"C", 2}, {"D", 1}}), -3, 100},
        // 19 of 20 in F is 95%, enough; 47 of 50 is 94%, not.
        ScaleCase{"95% in F", Pitches({{"F", 10}, {"Bb", 9}, {"B", 1}}), -1, 95},
        ScaleCase{"94% in F", Pitches({{"F", 38}, {"Bb", 9}, {"B", 3}}), std::nullopt},
        ScaleCase{"no note outside the scale but C's", Pitches({{"C", 10}, {"E", 5}}), std::nullopt},
        // 10% altered is enough, just under it is not.
        ScaleCase{"10% altered", Pitches({{"F", 9}, {"Bb", 1}}), -1, 100},
        ScaleCase{"9% altered", Pitches({{"F", 10}, {"Bb", 1}}), std::nullopt},
        ScaleCase{"double sharps lie in no scale", Pitches({{"F##", 5}, {"G", 5}}), std::nullopt},
        ScaleCase{"chromatic", Pitches({{"C", 1}, {"C#", 1}, {"D", 1}, {"Eb", 1}, {"E", 1}, {"F#", 1}}), std::nullopt},
        ScaleCase{"no notes", {}, std::nullopt}));

// The melody read, which the shorthand says as it is.
MusicXmlRead ReadXml(const std::string& xml) {
    MusicXmlRead read = ReadMusicXml(QByteArrayView(xml.data(), qsizetype(xml.size())));
    ExpectSameFromShorthand(read.melody, xml);
    return read;
}

std::string InF() {
    return Measure(Note("F4", "4") + Note("G4", "4") + Note("A4", "4") + Note("Bb4", "4")) +
           Measure(Note("C5", "4") + Note("Bb4", "4") + Note("A4", "4") + Note("F4", "4"));
}

TEST(MusicXmlKeyFromNotes, APartWithoutASignatureIsSetInTheKeyOfItsNotesAndSaysSo) {
    const char* const time = "<time><beats>4</beats><beat-type>4</beat-type></time>";
    for (const std::string& attributes : {std::string(time), "<key><fifths>0</fifths></key>" + std::string(time)}) {
        const MusicXmlRead read = ReadXml(Score({InF()}, attributes));
        ASSERT_EQ(read.error, ReadError::None);
        EXPECT_EQ(Header(read.melody.header), "1=F 4/4") << attributes;
        // B flat is plain four: no sign throughout.
        EXPECT_EQ(Events(read.melody), "1 2 3 4 | 5 4 3 1 |") << attributes;
        ASSERT_EQ(read.warnings.size(), 1);
        EXPECT_EQ(read.warnings[0], QStringLiteral("声部没有写调号，但 100% 的音符都在 1=F 的音阶内：按 1=F 记谱。"));
    }
}

TEST(MusicXmlKeyFromNotes, AGivenSignatureOrAPlainCPartStaysAsWritten) {
    const struct {
        const char* what;
        std::string measures;
        std::string attributes;
        const char* header;
        const char* events;
    } cases[] = {
        {"a signature of one sharp", InF(), "<key><fifths>1</fifths></key>", "1=G 4/4", "b7, 1 2 b3 | 4 b3 2 b7, |"},
        {"a later signature", InF() + Measure("<attributes><key><fifths>-1</fifths></key></attributes>" + Note("F4", "1")),
         "<key><fifths>0</fifths></key>", "1=C 4/4", "4 5 6 b7 | 1' b7 6 4 | 1=F 1 - - - |"},
        // F and F sharp: neither C nor G holds 95% of the notes.
        {"F and F sharp", Measure(Note("C4", "4") + Note("F4", "4") + Note("F#4", "4") + Note("G4", "4")), "", "1=C 4/4",
         "1 4 #4 5 |"},
    };
    for (const auto& c : cases) {
        const MusicXmlRead read =
            ReadXml(Score({c.measures}, c.attributes + "<time><beats>4</beats><beat-type>4</beat-type></time>"));
        ASSERT_EQ(read.error, ReadError::None) << c.what;
        EXPECT_EQ(Header(read.melody.header), c.header) << c.what;
        EXPECT_EQ(Events(read.melody), c.events) << c.what;
        EXPECT_TRUE(read.warnings.isEmpty()) << c.what << ": " << read.warnings.join(u' ').toStdString();
    }
}

}  // namespace
}  // namespace tonvela::musicxml
