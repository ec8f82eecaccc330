// Songs in the shorthand on disk: how their text is read (UTF-8 or GBK, bounded in size),
// and the new score a song is set as.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

#include "files/SongFileIo.h"
#include "files/SongSetting.h"
#include "shorthand/Shorthand.h"
#include "typeset/Typesetter.h"

#include "files/ScratchFolderTest.h"

namespace tonvela {
namespace {

using SongFileIo = testing::ScratchFolderTest;

TEST_F(SongFileIo, Utf8IsKeptAndGbkIsConverted) {
    Put(QStringLiteral("utf8.jianpu"), QByteArray("title=小河\n1 2"));
    // The four escaped bytes are the two characters of the title in GBK, two bytes each; after
    // conversion both files must give identical UTF-8.
    Put(QStringLiteral("gbk.jianpu"), QByteArray("title=\xD0\xA1\xBA\xD3\n1 2"));
    for (const char* name : {"utf8.jianpu", "gbk.jianpu"}) {
        const SongFileText text = ReadSongFile(Path(QString::fromUtf8(name)));
        EXPECT_EQ(text.error, QString()) << name;
        EXPECT_EQ(text.utf8, QByteArray("title=小河\n1 2")) << name;
    }
}

TEST_F(SongFileIo, BytesThatAreNeitherAreLeftForTheReaderToPointOut) {
    // A lone lead byte of GBK at the end: not UTF-8, not GBK.
    const QByteArray bytes("1 2 \x81");
    // Bytes that fit neither encoding come back unchanged, so the error surfaces later, as a
    // diagnostic with a position.
    EXPECT_EQ(SongTextToUtf8(bytes), bytes);
    const SongScore score = SetSongAsScore(bytes);
    EXPECT_EQ(score.document, nullptr);
    ASSERT_EQ(score.diagnostics.size(), 1u);
    // Columns count from 1: "1 2 " takes four, so the stray byte is at 5.
    EXPECT_EQ(score.diagnostics[0].column, 5);
}

TEST_F(SongFileIo, ATooLargeOrMissingFileIsAMessage) {
    // One byte over the limit, the smallest size that must be refused.
    Put(QStringLiteral("huge.jianpu"), QByteArray(MAX_SONG_FILE_BYTES + 1, '1'));
    EXPECT_EQ(ReadSongFile(Path(QStringLiteral("huge.jianpu"))).error, QStringLiteral("huge.jianpu 太大：简谱文本最多 16 MB。"));
    const SongFileText missing = ReadSongFile(Path(QStringLiteral("missing.jianpu")));
    EXPECT_TRUE(missing.error.endsWith(QStringLiteral("was not found."))) << missing.error.toStdString();
    EXPECT_TRUE(missing.utf8.isEmpty());
}

TEST_F(SongFileIo, ASongIsSetOnEveryPageItReaches) {
    QByteArray text("title=长歌\n");
    for (int bar = 0; bar < 200; ++bar) text += "1 q2 q3 5 5 | ";
    const SongScore score = SetSongAsScore(text);
    ASSERT_NE(score.document, nullptr);
    EXPECT_FALSE(score.document->IsModified());
    EXPECT_TRUE(score.document->GetPathName().empty());
    // The same text is set a second time on its own, to give the number of objects the score must
    // hold.
    const typeset::SetSong song = typeset::SetMelody(shorthand::ReadShorthand(text.toStdString()).melody, {});
    ASSERT_EQ(score.document->objects.size(), song.objects.size());
    double bottom = 0;
    for (const auto& object : score.document->objects) bottom = std::max(bottom, object->y + object->cy);
    // Together the two bounds make the page count exact: it covers the lowest edge of any object,
    // and one page fewer would not.
    EXPECT_GE(score.document->pageCount * PAGE_ASPECT, bottom);
    EXPECT_LT((score.document->pageCount - 1) * PAGE_ASPECT, bottom);
    EXPECT_GT(score.document->pageCount, 1);
}

// A part page counts as a whole one, so just over PAGE_ASPECT gives 2. Zero, negative and NaN
// heights give the minimum of 1, and huge ones stop at 1,000,000, since converting a double such
// as 1e300 to int is undefined.
TEST(PagesReaching, CountsPartPagesAndGuardsOddValues) {
    EXPECT_EQ(PagesReaching(0), 1);
    EXPECT_EQ(PagesReaching(PAGE_ASPECT), 1);
    EXPECT_EQ(PagesReaching(PAGE_ASPECT + 0.001), 2);
    EXPECT_EQ(PagesReaching(std::nan("")), 1);
    EXPECT_EQ(PagesReaching(-5), 1);
    EXPECT_EQ(PagesReaching(1e300), 1000000);
}

}  // namespace
}  // namespace tonvela
