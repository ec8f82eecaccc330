// MusicXML files read from disk: with the size limit, and the messages.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "files/MusicXmlFile.h"

namespace tonvela {
namespace {

TEST(MusicXmlFile, ReadsLoadsAndRefuses) {
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("歌.musicxml"));
    {
        // The inner scope closes the file, which flushes its buffer before the loader opens it.
        QFile file(song);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A minimal score with one part and one note, without attributes such as clef, key or
        // divisions.
        file.write("<score-partwise><part-list><score-part id=\"P1\"><part-name>Voice</part-name></score-part></part-list>"
                   "<part id=\"P1\"><measure><note><pitch><step>G</step><octave>4</octave></pitch><duration>4</duration>"
                   "<type>whole</type></note></measure></part></score-partwise>");
    }
    const MusicXmlFileLoad loaded = LoadMusicXmlFile(song);
    ASSERT_TRUE(loaded.error.isEmpty()) << loaded.error.toStdString();
    ASSERT_EQ(loaded.score.Parts().size(), 1u);
    EXPECT_EQ(loaded.score.Parts()[0].name, QStringLiteral("Voice"));

    // Too large: refused by its size, without being read (the file is sparse).
    const QString huge = dir.filePath(QStringLiteral("huge.xml"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the limit.
        ASSERT_TRUE(file.resize(musicxml::MAX_FILE_BYTES + 1));
    }
    // The message names the file without its folder, although the full path was passed in.
    EXPECT_EQ(LoadMusicXmlFile(huge).error.toStdString(), "无法打开 MusicXML 文件“huge.xml”：文件超过 100 MB，不予读取。");

    const QString text = dir.filePath(QStringLiteral("notes.xml"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Well-formed XML, so the root element is what gets it refused, not the syntax.
        file.write("<html/>");
    }
    EXPECT_EQ(LoadMusicXmlFile(text).error.toStdString(),
              "无法打开 MusicXML 文件“notes.xml”：文件不是 MusicXML 乐谱（应以 score-partwise 或 score-timewise 开始）。");
    // A missing file gets the file layer's message.
    EXPECT_FALSE(LoadMusicXmlFile(dir.filePath(QStringLiteral("none.mxl"))).error.isEmpty());
    // A folder in place of a file must give an error too; its wording is left open here.
    EXPECT_FALSE(LoadMusicXmlFile(dir.path()).error.isEmpty());
}

}  // namespace
}  // namespace tonvela
