// The MusicXML files of the tests, set as jianpu, read back as set.
#include <gtest/gtest.h>

#include <QFile>

#include "musicxml/MusicXmlReader.h"
#include "readback/PrintedForm.h"
#include "readback/ReadSupport.h"

namespace tonvela::readback::testing {
namespace {

// Each file goes through the MusicXML reader, the typesetter and the song reader in turn. The
// result is compared with the printed form of the melody, not with the melody as first read,
// because the objects on a page are all the reader has to go by.
TEST(FixtureRoundTrip, MusicXmlFilesReadBackAsSet) {
    for (const char* name : {"01a-Pitches-Pitches.xml", "03ab-Rhythm-Durations.xml", "13a-KeySignatures.xml",
                             "23a-Tuplets.xml", "24a-GraceNotes.xml", "41a-MultiParts-Partorder.xml",
                             "42a-MultiVoice-TwoVoicesOnStaff-Lyrics.xml", "45b-RepeatWithAlternatives.xml",
                             "61b-MultipleLyrics.xml", "90a-Compressed-MusicXML.mxl"}) {
        QFile file(QStringLiteral(TONVELA_MUSICXML_FIXTURES "/") + QLatin1String(name));
        // A failed ASSERT leaves the whole test, so the names after this one are not tried; the
        // EXPECT checks below let the loop go on.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const musicxml::MusicXmlRead read = musicxml::ReadMusicXml(file.readAll());
        ASSERT_EQ(read.error, musicxml::ReadError::None) << name;
        const typeset::SetSong set = typeset::SetMelody(read.melody, {});
        const ReadResult back = ReadBack(set.objects);
        // Written out before the count is checked, so that the message can show how the page was
        // divided when it did not read as one song.
        std::string songs;
        for (const ReadSong& song : back.songs) songs += shorthand::WriteShorthand(song.melody) + "\n--\n";
        ASSERT_EQ(back.songs.size(), 1u) << name << "\n" << songs;
        const Melody expected = PrintedForm(read.melody);
        EXPECT_EQ(back.songs[0].melody, expected) << name << "\n" << Both(back.songs[0].melody, expected);
        // Lists each unread object as class@y,cx, enough to find it on the page.
        std::string unread;
        for (std::size_t i : back.unread)
            ((((unread += ' ') += set.objects[i]->GetRuntimeClass().name) += '@') += std::to_string(set.objects[i]->y)) +=
                ',' + std::to_string(set.objects[i]->cx);
        EXPECT_TRUE(back.unread.empty()) << name << ":" << unread;
    }
}

}  // namespace
}  // namespace tonvela::readback::testing
