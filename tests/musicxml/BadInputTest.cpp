// What the reader refuses, with which message, and that compressed files read like plain
// ones: damaged zips, inflate bombs, entity declarations, oversized input.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <variant>

#include "MusicXmlBuilders.h"
#include "ShorthandCheck.h"
#include "melody/Fraction.h"
#include "melody/MelodyRules.h"
#include "musicxml/AttributeCount.h"
#include "musicxml/MusicXmlReader.h"
#include "musicxml/XmlScoreParser.h"

namespace tonvela::musicxml {
namespace {

using namespace test;

QByteArrayView View(const std::string& bytes) { return QByteArrayView(bytes.data(), qsizetype(bytes.size())); }

const std::string SONG = Score({Measure(Note("C4", "4") + Note("D4", "4") + Note("E4", "2"))});

// A zip file written by libzip; entries are (name, bytes) in order, deflated.
QByteArray Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.mxl"));
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        // libzip reads the buffer when the archive is closed: it must outlive this loop.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        EXPECT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

std::string Container(const std::string& rootfiles) {
    return "<?xml version=\"1.0\"?><container><rootfiles>" + rootfiles + "</rootfiles></container>";
}
const std::string CONTAINER = Container("<rootfile full-path=\"score/song.musicxml\" media-type=\"application/vnd.recordare.musicxml+xml\"/>");

ReadError ErrorOf(QByteArrayView bytes) { return ReadMusicXml(bytes).error; }

TEST(MusicXmlMxl, CompressedFileReadsAsItsRootFile) {
    const MusicXmlRead plain = ReadMusicXml(View(SONG));
    ASSERT_EQ(plain.error, ReadError::None);
    // The container may list a printed copy first; the score's media type picks the score.
    const std::string pdfFirst = Container("<rootfile full-path=\"song.pdf\" media-type=\"application/pdf\"/>"
                                           "<rootfile full-path=\"score/song.musicxml\"/>");
    for (const std::string& container : {CONTAINER, pdfFirst}) {
        const QByteArray mxl = Zip({{"mimetype", "application/vnd.recordare.musicxml"},
                                    {"META-INF/container.xml", container},
                                    {"song.pdf", "%PDF-1.4"},
                                    {"score/song.musicxml", SONG}});
        const MusicXmlRead read = ReadMusicXml(mxl);
        ASSERT_EQ(read.error, ReadError::None) << read.errorText.toStdString();
        EXPECT_EQ(read.melody, plain.melody);
    }
}

TEST(MusicXmlMxl, DamagedArchivesAreRefused) {
    const QByteArray good = Zip({{"META-INF/container.xml", CONTAINER}, {"score/song.musicxml", SONG}});
    ASSERT_EQ(ErrorOf(good), ReadError::None);

    const struct {
        const char* what;
        QByteArray bytes;
        ReadError error;
    } cases[] = {
        {"cut in half", good.left(good.size() / 2), ReadError::DamagedZip},
        {"cut before the end record", good.left(good.size() - 10), ReadError::DamagedZip},
        {"only the magic", QByteArray("PK\x03\x04", 4), ReadError::DamagedZip},
        {"no container", Zip({{"score/song.musicxml", SONG}}), ReadError::NoScoreInZip},
        {"container names no score", Zip({{"META-INF/container.xml", Container("")}, {"score/song.musicxml", SONG}}), ReadError::NoScoreInZip},
        {"container names a missing file", Zip({{"META-INF/container.xml", CONTAINER}}), ReadError::NoScoreInZip},
        {"root file is not MusicXML", Zip({{"META-INF/container.xml", CONTAINER}, {"score/song.musicxml", "<html/>"}}), ReadError::NotMusicXml},
        {"container declares an entity",
         Zip({{"META-INF/container.xml", "<!DOCTYPE c [<!ENTITY a \"b\">]><container/>"}, {"score/song.musicxml", SONG}}),
         ReadError::EntityDeclared},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.bytes), c.error) << c.what;

    // A flipped byte in the compressed score fails its checksum or its inflation.
    QByteArray flipped = Zip({{"META-INF/container.xml", CONTAINER}, {"score/song.musicxml", SONG + std::string(4000, ' ')}});
    const qsizetype middle = flipped.indexOf("score/song.musicxml") + 19 + 40;
    flipped[middle] = char(flipped[middle] ^ 0x5A);
    EXPECT_EQ(ErrorOf(flipped), ReadError::DamagedZip);
}

TEST(MusicXmlMxl, BytesBeforeTheArchiveArePassedOver) {
    // Every offset of the archive is off by what was put before it, as unzip ("extra bytes
    // at beginning or within zipfile") and Python's zipfile read it.
    const MusicXmlRead plain = ReadMusicXml(View(SONG));
    const QByteArray good = Zip({{"META-INF/container.xml", CONTAINER}, {"score/song.musicxml", SONG}});
    for (const QByteArray& before : {QByteArray("#!"), QByteArray(3, '\0'), QByteArray("PK\x03\x04junk", 8), QByteArray(70000, 'x')}) {
        const MusicXmlRead read = ReadMusicXml(before + good);
        ASSERT_EQ(read.error, ReadError::None) << before.size() << ": " << read.errorText.toStdString();
        EXPECT_EQ(read.melody, plain.melody) << before.size();
    }
    // A comment after the end record changes nothing.
    QByteArray commented = good;
    commented[commented.size() - 2] = 5;
    EXPECT_EQ(ErrorOf("junk" + commented + "hello"), ReadError::None);

    // The limits hold for the archive after the bytes: a bomb is still a bomb.
    const std::string padded = SONG + std::string(20 * 1024 * 1024, ' ');
    EXPECT_EQ(ErrorOf("junk" + Zip({{"META-INF/container.xml", CONTAINER}, {"score/song.musicxml", padded}})),
              ReadError::InflateTooLarge);
    // Bytes inserted inside the archive, before its central directory, move some offsets and
    // not others: no one shift undoes that, and the file is refused as damaged.
    QByteArray inside = good;
    inside.insert(inside.indexOf("PK\x01\x02"), "junk");
    EXPECT_EQ(ErrorOf(inside), ReadError::DamagedZip);
    // An end record alone, pointing before the file's start, is no zip: not XML either.
    EXPECT_EQ(ErrorOf(QByteArray("<score-partwise/>") + good.right(22)), ReadError::NotXml);
}

TEST(MusicXmlMxl, InflateBombsAreRefused) {
    // Twenty megabytes of spaces deflate to about twenty kilobytes: a thousand times.
    const std::string padded = SONG + std::string(20 * 1024 * 1024, ' ');
    EXPECT_EQ(ErrorOf(Zip({{"META-INF/container.xml", CONTAINER}, {"score/song.musicxml", padded}})), ReadError::InflateTooLarge);
    // Under a hundred times its size reads.
    const std::string modest = SONG + std::string(20 * 1024, ' ');
    EXPECT_EQ(ErrorOf(Zip({{"META-INF/container.xml", CONTAINER}, {"score/song.musicxml", modest}})), ReadError::None);
}

TEST(MusicXmlBadInput, RefusedWithTheProgramsMessage) {
    const std::string bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE score-partwise [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><score-partwise><work><work-title>&c;</work-title></work></score-partwise>";
    const std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE score-partwise [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><score-partwise>&x;</score-partwise>";
    // The usual DOCTYPE naming the public DTD is fine: it is not read.
    const std::string doctype =
        "<?xml version=\"1.0\"?><!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\" "
        "\"http://www.musicxml.org/dtds/partwise.dtd\">" + SONG.substr(SONG.find("<score-partwise"));
    const struct {
        const char* what;
        std::string bytes;
        ReadError error;
    } cases[] = {
        {"empty", "", ReadError::NotXml},
        {"text", "1 2 3 4 | 5 - - - |", ReadError::NotXml},
        {"binary", std::string("\x00\xff\x10\x80", 4), ReadError::NotXml},
        {"unclosed", SONG.substr(0, SONG.size() - 20), ReadError::NotXml},
        {"another XML", "<html><body/></html>", ReadError::NotMusicXml},
        {"an opus", "<opus><title>x</title></opus>", ReadError::NotMusicXml},
        {"entity bomb", bomb, ReadError::EntityDeclared},
        {"external entity", external, ReadError::EntityDeclared},
        {"undeclared entity", "<score-partwise>&nbsp;</score-partwise>", ReadError::NotXml},
        {"no parts", "<score-partwise/>", ReadError::NoNotes},
        {"only rests", Score({Measure(Note("r", "1"))}), ReadError::NoNotes},
        {"standard DOCTYPE", doctype, ReadError::None},
    };
    for (const auto& c : cases) {
        const MusicXmlRead read = ReadMusicXml(View(c.bytes));
        EXPECT_EQ(read.error, c.error) << c.what;
        EXPECT_EQ(read.errorText.isEmpty(), c.error == ReadError::None) << c.what;
    }
    EXPECT_EQ(ReadMusicXml(View("<score-partwise>\n  <part>\n</score-partwise>")).errorText.toStdString(),
              "文件不是有效的 XML，无法作为 MusicXML 乐谱读取。（第 3 行第 17 列）");
    EXPECT_EQ(ReadMusicXml(View(Score({Measure(Note("r", "1"))}))).errorText.toStdString(), "乐谱中没有音符。");
}

TEST(MusicXmlBadInput, SizeLimits) {
    // A file past a hundred megabytes is refused before it is parsed.
    const QByteArray huge(MAX_FILE_BYTES + 1, ' ');
    EXPECT_EQ(ErrorOf(huge), ReadError::TooLarge);
    // More items than the limit allows are refused as they are reached: here a part of
    // two measures, three notes, a key and a time signature.
    XmlScore score;
    const std::string many = Score({Measure(Note("C4", "4") + Note("C4", "4")), Measure(Note("C4", "4"))});
    ASSERT_EQ(ParseScoreXml(View(many), score).error, ReadError::None);
    XmlPart part = score.parts.at(0);
    EXPECT_EQ(ParsePartXml(part, 6).error, ReadError::TooManyItems);
    part = score.parts.at(0);
    EXPECT_EQ(ParsePartXml(part, 7).error, ReadError::None);
    EXPECT_EQ(part.measures.size(), 2u);
}

// The notes of one measure in a row, `count` of them, each `type` long.
std::string Notes(std::size_t count, const char* type) {
    std::string notes;
    const std::string note = Note("E4", type);
    notes.reserve(count * note.size());
    for (std::size_t i = 0; i < count; ++i) notes += note;
    return notes;
}

std::size_t NoteCount(const melody::Melody& melody) {
    return std::size_t(std::count_if(melody.events.begin(), melody.events.end(),
                                     [](const melody::Event& e) { return std::holds_alternative<melody::Note>(e); }));
}

TEST(MusicXmlBounds, AMeasurePastTheCapKeepsTheNotesThatFit) {
    // One measure holding more than a melody can: the parser keeps the melody's cap of notes,
    // and the mapper the first of them that fit with the bar line closing them. Quarters are
    // an event each, halves two (the note and its dash).
    const struct {
        const char* type;
        std::size_t notes;
        std::size_t eventsPerNote;
    } cases[] = {{"4", melody::MAX_EVENTS, 1}, {"4", melody::MAX_EVENTS + 5000, 1}, {"2", melody::MAX_EVENTS, 2}};
    for (const auto& c : cases) {
        const std::string xml = Score({Measure(Notes(c.notes, c.type))});
        const MusicXmlRead read = ReadMusicXml(View(xml));
        ASSERT_EQ(read.error, ReadError::None) << c.notes;
        EXPECT_LE(read.melody.events.size(), melody::MAX_EVENTS) << c.notes;
        EXPECT_GE(NoteCount(read.melody) * c.eventsPerNote, melody::MAX_EVENTS - 2 * c.eventsPerNote - 2) << c.notes;
        ASSERT_EQ(read.warnings.size(), 1) << c.notes;
        EXPECT_TRUE(read.warnings[0].contains(u"超出乐曲长度上限的小节中最后")) << read.warnings[0].toStdString();
        EXPECT_EQ(read.warnings[0].contains(u"声部中第 100000 个音符以后的部分"), c.notes > melody::MAX_EVENTS)
            << read.warnings[0].toStdString();
        EXPECT_TRUE(std::holds_alternative<melody::Bar>(read.melody.events.back()));
    }
}

TEST(MusicXmlBounds, APartStopsBeingKeptAtTheCap) {
    // Measures of four quarters: the melody ends with the last whole measure that fits, and the
    // parser keeps no more notes than the cap, nor any measure after the one that reaches it.
    const std::size_t measures = melody::MAX_EVENTS / 4 + 1000;
    std::vector<std::string> body(measures, Measure(Notes(4, "4")));
    const std::string xml = Score(body);
    LoadedScore loaded = LoadMusicXml(View(xml));
    ASSERT_EQ(loaded.error, ReadError::None);
    XmlPart part = loaded.score.parts.at(0);
    ASSERT_EQ(ParsePartXml(part).error, ReadError::None);
    EXPECT_TRUE(part.cut);
    EXPECT_EQ(part.measures.size(), melody::MAX_EVENTS / 4);
    std::size_t kept = 0;
    for (const XmlMeasure& measure : part.measures) kept += measure.notes.size();
    EXPECT_EQ(kept, melody::MAX_EVENTS);

    const MelodyRead read = MelodyOf(loaded);
    ASSERT_EQ(read.error, ReadError::None);
    EXPECT_LE(read.melody.events.size(), melody::MAX_EVENTS);
    EXPECT_EQ(NoteCount(read.melody) % 4, 0u);
    EXPECT_GT(NoteCount(read.melody), melody::MAX_EVENTS * 3 / 4);
    ASSERT_EQ(read.warnings.size(), 1);
    EXPECT_TRUE(read.warnings[0].contains(u"超出乐曲长度上限的最后")) << read.warnings[0].toStdString();
    EXPECT_TRUE(read.warnings[0].contains(u"声部中第 100000 个音符以后的部分")) << read.warnings[0].toStdString();
    // The same part, under the cap, is whole.
    body.resize(100);
    const MusicXmlRead small = ReadMusicXml(View(Score(body)));
    EXPECT_EQ(NoteCount(small.melody), 400u);
    EXPECT_TRUE(small.warnings.isEmpty());
}

// A note whose start tag holds `count` attributes, with `extra` put inside the tag.
std::string NoteWithAttributes(int count, const std::string& extra = "") {
    std::string tag = "<note" + extra;
    for (int i = 0; i < count; ++i) tag += " a" + std::to_string(i) + "=\"1\"";
    return tag + "><pitch><step>C</step><octave>4</octave></pitch><duration>24</duration><type>quarter</type></note>";
}

TEST(MusicXmlBounds, AttributesPerElementAreBounded) {
    const std::string many = std::string(5000, '=');
    const struct {
        const char* what;
        std::string measure;
        ReadError error;
    } cases[] = {
        {"a thousand", Measure(NoteWithAttributes(MAX_ATTRIBUTES)), ReadError::None},
        {"one more", Measure(NoteWithAttributes(MAX_ATTRIBUTES + 1)), ReadError::TooManyAttributes},
        {"a bomb", Measure(NoteWithAttributes(200000)), ReadError::TooManyAttributes},
        // Only the attributes of one tag count, and '=' is an attribute only outside quotes,
        // comments, CDATA sections, processing instructions and text.
        {"two full tags", Measure(NoteWithAttributes(MAX_ATTRIBUTES) + NoteWithAttributes(MAX_ATTRIBUTES)), ReadError::None},
        {"= in values", Measure(NoteWithAttributes(MAX_ATTRIBUTES - 2, " v=\"" + many + "\" w='" + many + "'")), ReadError::None},
        {"= in a comment", Measure("<!-- <a " + many + "> -->" + Note("C4", "4")), ReadError::None},
        {"= in CDATA", Measure("<words><![CDATA[<a " + many + ">]]></words>" + Note("C4", "4")), ReadError::None},
        {"= in an instruction", Measure("<?pi <a " + many + "?>" + Note("C4", "4")), ReadError::None},
        {"= in text", Measure("<words>" + many + "</words>" + Note("C4", "4")), ReadError::None},
        {"> in a value", Measure(NoteWithAttributes(MAX_ATTRIBUTES, " v=\">\"")), ReadError::TooManyAttributes},
    };
    for (const auto& c : cases) {
        const MusicXmlRead read = ReadMusicXml(View(Score({c.measure})));
        EXPECT_EQ(read.error, c.error) << c.what;
        if (c.error == ReadError::TooManyAttributes) {
            EXPECT_EQ(read.errorText.toStdString(), "文件中有元素带有超过 1000 个属性，不予读取。") << c.what;
        }
    }
    // The container of a compressed file is read by the same parser: bounded the same way.
    std::string rootfile = "<rootfile full-path=\"score/song.musicxml\"";
    for (int i = 0; i < 200000; ++i) rootfile += " a" + std::to_string(i) + "=\"1\"";
    EXPECT_EQ(ErrorOf(Zip({{"META-INF/container.xml", Container(rootfile + "/>")}, {"score/song.musicxml", SONG}})),
              ReadError::TooManyAttributes);
}

TEST(MusicXmlBounds, AnMxlInflatingToTensOfMegabytesReadsToTheCap) {
    // Thirty megabytes of measures with lyrics that do not repeat (so that they deflate less
    // than a hundred times): the score is read, its part only up to the melody's cap.
    std::vector<std::string> body;
    std::size_t size = 0;
    std::uint64_t seed = 12345;
    while (size < 30u * 1024 * 1024) {
        std::string notes;
        for (int i = 0; i < 4; ++i) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            notes += Note("E4", "4", "<lyric><text>" + std::to_string(seed >> 20) + "</text></lyric>");
        }
        body.push_back(Measure(notes));
        size += body.back().size();
    }
    const QByteArray mxl = Zip({{"META-INF/container.xml", CONTAINER}, {"score/song.musicxml", Score(body)}});
    ASSERT_GT(mxl.size() * MAX_INFLATE_RATIO, qint64(size));
    const MusicXmlRead read = ReadMusicXml(mxl);
    ASSERT_EQ(read.error, ReadError::None) << read.errorText.toStdString();
    EXPECT_LE(read.melody.events.size(), melody::MAX_EVENTS);
    EXPECT_GT(NoteCount(read.melody), melody::MAX_EVENTS * 3 / 4);
    ASSERT_EQ(read.warnings.size(), 1);
    EXPECT_TRUE(read.warnings[0].contains(u"声部中第 100000 个音符以后的部分")) << read.warnings[0].toStdString();
}

TEST(MusicXmlBadInput, AnErrorInAPartIsPlacedInTheFile) {
    const std::string xml = "<score-partwise>\n<part-list><score-part id=\"P1\"/></part-list>\n<part id=\"P1\">\n<measure>\n"
                            "<note><pitch></note>\n</measure></part></score-partwise>";
    EXPECT_EQ(ReadMusicXml(View(xml)).errorText.toStdString(), "文件不是有效的 XML，无法作为 MusicXML 乐谱读取。（第 5 行第 20 列）");
}

TEST(MusicXmlBadInput, AbsurdNumbersSaturate) {
    // Divisions of zero, durations and octaves out of range, alterations of 1e308: the
    // reader keeps going with values in range.
    const std::string xml =
        "<score-partwise><part-list><score-part id=\"P1\"/></part-list><part id=\"P1\"><measure>"
        "<attributes><divisions>0</divisions><key><fifths>1e308</fifths></key><time><beats>-3</beats><beat-type>7</beat-type></time></attributes>"
        "<note><pitch><step>Q</step><alter>1e308</alter><octave>-99</octave></pitch><duration>nan</duration><type>quarter</type></note>"
        "<note><pitch><step>C</step><octave>1e308</octave></pitch><duration>1e308</duration><type>bogus</type></note>"
        "<note><rest measure=\"yes\"/><duration>1e308</duration></note>"
        "<backup><duration>1e308</duration></backup><forward><duration>-1e308</duration></forward>"
        "</measure></part></score-partwise>";
    const MusicXmlRead read = ReadMusicXml(View(xml));
    ASSERT_EQ(read.error, ReadError::None) << read.errorText.toStdString();
    EXPECT_EQ(Header(read.melody.header), "1=#C free");
    EXPECT_FALSE(read.melody.events.empty());
    ExpectSameFromShorthand(read.melody, xml);
}

// The written length of the melody: its main notes, dashes and rests as printed.
melody::Fraction WrittenLength(const melody::Melody& melody) {
    melody::Fraction total{0, 1};
    for (const melody::Event& event : melody.events) {
        std::optional<melody::Fraction> length;
        if (const auto* note = std::get_if<melody::Note>(&event); note != nullptr && !note->grace)
            length = melody::DottedLength(*note);
        else if (std::holds_alternative<melody::Dash>(event))
            length = melody::DASH_LENGTH;
        if (!length) continue;
        const std::optional<melody::Fraction> sum = melody::Add(total, *length);
        EXPECT_TRUE(sum.has_value());
        total = sum.value_or(total);
    }
    return total;
}

TEST(MusicXmlBadInput, LengthsSaturateAndNeverWrap) {
    const auto note = [](const std::string& body, const std::string& duration, const std::string& type, int dots = 0) {
        std::string xml = "<note>" + body + "<duration>" + duration + "</duration><voice>1</voice>";
        if (!type.empty()) xml += "<type>" + type + "</type>";
        for (int d = 0; d < dots; ++d) xml += "<dot/>";
        return xml + "</note>";
    };
    const std::string c4 = "<pitch><step>C</step><octave>4</octave></pitch>";
    const struct {
        const char* what;
        std::string content;
        melody::Fraction length;
    } cases[] = {
        // Durations are read up to 64 whole notes: a bar's rest of that many quarters ...
        {"bar rest", note("<rest measure=\"yes\"/>", "1e308", "") + note(c4, "24", "quarter"), {257, 4}},
        // ... and a note without a type as the longest value that fits: a maxima, three dots.
        {"untyped note", note(c4, "1e308", ""), {15, 1}},
        {"divisions near zero", "<attributes><divisions>1e-300</divisions></attributes>" + note(c4, "24", ""), {15, 1}},
        // Too short to measure: a quarter.
        {"vanishing note", note(c4, "1e-300", ""), {1, 4}},
        // The longest written value there is: a maxima with three dots (a fourth is left out).
        {"dotted maxima", note(c4, "744", "maxima", 4), {15, 1}},
        // A tuplet counted in dotted maximas, 32 of them, with a 16th in it.
        {"tuplet of maximas", note(c4, "1", "maxima", 3) + "<note>" + c4 +
                                  "<duration>1</duration><voice>1</voice><type>16th</type><time-modification>"
                                  "<actual-notes>32</actual-notes><normal-notes>1</normal-notes><normal-type>maxima</normal-type>"
                                  "<normal-dot/><normal-dot/><normal-dot/></time-modification></note>",
         {241, 16}},
    };
    for (const auto& c : cases) {
        const std::string xml = Score({Measure(c.content)});
        const MusicXmlRead read = ReadMusicXml(View(xml));
        ASSERT_EQ(read.error, ReadError::None) << c.what;
        EXPECT_EQ(WrittenLength(read.melody), c.length) << c.what << "\n" << Events(read.melody);
        ExpectSameFromShorthand(read.melody, c.what);
    }
}

}  // namespace
}  // namespace tonvela::musicxml
