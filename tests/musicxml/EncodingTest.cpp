// Documents in another character encoding than UTF-8 read as the same document in UTF-8
// does: every part with its text, whichever part the text is in, errors placed alike; an
// encoding that cannot be decoded is refused by name.
#include <gtest/gtest.h>

#include <QStringEncoder>

#include "MusicXmlBuilders.h"
#include "musicxml/MusicXmlReader.h"

namespace tonvela::musicxml {
namespace {

using namespace test;

QByteArrayView View(const std::string& bytes) { return QByteArrayView(bytes.data(), qsizetype(bytes.size())); }

struct Encoding {
    const char* declared;   // what the declaration says
    const char* codec;      // how the bytes are written
    bool bom;
    const char* text;       // characters of the encoding beyond ASCII
    const char* syllable;   // the text as a syllable: double quotes as single ones, as the
                            // shorthand can quote it; null when the same
};

constexpr Encoding ENCODINGS[] = {
    {"ISO-8859-1", "ISO-8859-1", false, "Grüß Gott, Ærø", nullptr},
    {"iso-8859-1", "ISO-8859-1", false, "Été", nullptr},
    {"windows-1252", "windows-1252", false, "“Ça” – 5 €", "‘Ça’ – 5 €"},
    {"GBK", "GBK", false, "小河淌水", nullptr},
    {"Shift_JIS", "Shift_JIS", false, "ソプラノ", nullptr},   // ソ ends in 0x5C, a backslash
    {"UTF-16", "UTF-16LE", true, "小河 Grüß", nullptr},
    {"UTF-16", "UTF-16BE", true, "小河 Grüß", nullptr},
    {"UTF-16LE", "UTF-16LE", false, "小河 Grüß", nullptr},
};

// `xml`, written in UTF-8 and declaring UTF-8 or nothing, in the case's encoding and
// declaring it.
QByteArray Encoded(std::string xml, const Encoding& encoding) {
    const std::string declared = std::string("encoding=\"") + encoding.declared + "\"";
    if (const auto at = xml.find("encoding=\"UTF-8\""); at != std::string::npos)
        xml.replace(at, 16, declared);
    else
        xml.insert(0, "<?xml version=\"1.0\" " + declared + "?>\n");
    QStringEncoder encoder(encoding.codec, encoding.bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    EXPECT_TRUE(encoder.isValid()) << encoding.codec;
    QByteArray bytes = encoder(QString::fromStdString(xml));
    EXPECT_FALSE(encoder.hasError()) << encoding.codec;
    return bytes;
}

std::string Lyric(const std::string& text) { return "<lyric number=\"1\"><text>" + text + "</text></lyric>"; }

TEST(MusicXmlEncoding, DeclaredEncodingsReadAsUtf8Does) {
    for (const Encoding& encoding : ENCODINGS) {
        const std::string text = encoding.text;
        const std::string first = Measure(Note("C4", "2", Lyric(text)) + Note("D4", "2", Lyric("la")));
        const std::string second = Measure(Note("G3", "1"));
        const std::string onePart = Score({first}, "<key><fifths>0</fifths></key>", "<work><work-title>" + text + "</work-title></work>");
        const std::string twoParts = MultiPartScore({{"Stimme " + text, {first}}, {"Bass", {second}}});
        for (const std::string& xml : {onePart, twoParts}) {
            const MusicXmlRead utf8 = ReadMusicXml(View(xml));
            ASSERT_EQ(utf8.error, ReadError::None);
            ASSERT_EQ(Verses(utf8.melody), "L: " + std::string(encoding.syllable ? encoding.syllable : encoding.text) + " la\n");
            const QByteArray bytes = Encoded(xml, encoding);
            ASSERT_NE(bytes, QByteArray::fromStdString(xml)) << encoding.codec;
            const MusicXmlRead read = ReadMusicXml(bytes);
            ASSERT_EQ(read.error, ReadError::None) << encoding.codec << ": " << read.errorText.toStdString();
            // The first part, not the next, with its lyric and title as written.
            EXPECT_EQ(Events(read.melody), "1 - 2 - |") << encoding.codec;
            EXPECT_EQ(read.melody, utf8.melody) << encoding.codec;
            EXPECT_TRUE(read.warnings.isEmpty()) << encoding.codec;
        }
        const LoadedScore loaded = LoadMusicXml(Encoded(twoParts, encoding));
        ASSERT_EQ(loaded.error, ReadError::None) << encoding.codec;
        ASSERT_EQ(loaded.Parts().size(), 2u) << encoding.codec;
        EXPECT_EQ(loaded.Parts()[0].name.toStdString(), "Stimme " + text);
        EXPECT_EQ(loaded.PartsWithNotes(), (std::vector<int>{0, 1})) << encoding.codec;
        EXPECT_EQ(Events(MelodyOf(loaded, 1).melody), "5 - - - |") << encoding.codec;
    }
}

TEST(MusicXmlEncoding, ErrorsArePlacedAsInTheFile) {
    for (const Encoding& encoding : ENCODINGS) {
        // A broken note in a part on the seventh line, after a line of text in the encoding.
        const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise>\n<work><work-title>" +
                                std::string(encoding.text) + "</work-title></work>\n"
                                "<part-list><score-part id=\"P1\"/></part-list>\n<part id=\"P1\">\n<measure>\n"
                                "<note><pitch></note>\n</measure></part></score-partwise>";
        const std::string expected = "文件不是有效的 XML，无法作为 MusicXML 乐谱读取。（第 7 行第 20 列）";
        ASSERT_EQ(ReadMusicXml(View(xml)).errorText.toStdString(), expected);
        EXPECT_EQ(ReadMusicXml(Encoded(xml, encoding)).errorText.toStdString(), expected) << encoding.codec;
    }
}

TEST(MusicXmlEncoding, UndecodableDocumentsAreRefused) {
    const std::string song = Score({Measure(Note("C4", "1", Lyric("la")))});
    const auto declaring = [&](const std::string& encoding) {
        std::string xml = song;
        return xml.replace(xml.find("UTF-8"), 5, encoding);
    };
    // An encoding no decoder knows is named in the message, a very long name cut short.
    const MusicXmlRead unknown = ReadMusicXml(View(declaring("x-no-such-encoding")));
    EXPECT_EQ(unknown.error, ReadError::UnknownEncoding);
    EXPECT_EQ(unknown.errorText.toStdString(), "文件的字符编码“x-no-such-encoding”无法识别，不予读取。");
    const LoadedScore loaded = LoadMusicXml(View(declaring(std::string(5000, 'x'))));
    EXPECT_EQ(loaded.error, ReadError::UnknownEncoding);
    EXPECT_LT(loaded.ErrorText().size(), 80);
    EXPECT_EQ(ReadErrorText(ReadError::UnknownEncoding).toStdString(), "文件的字符编码无法识别，不予读取。");

    // Bytes that are no text in the declared encoding are refused where they stand.
    std::string badShiftJis = declaring("Shift_JIS");
    badShiftJis.replace(badShiftJis.find(">la<") + 1, 2, "\x81\x20");
    const MusicXmlRead bad = ReadMusicXml(View(badShiftJis));
    EXPECT_EQ(bad.error, ReadError::NotXml);
    EXPECT_TRUE(bad.errorText.contains(u"第 2 行")) << bad.errorText.toStdString();
}

}  // namespace
}  // namespace tonvela::musicxml
