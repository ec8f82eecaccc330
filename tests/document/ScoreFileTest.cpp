/*
 * Checks the score format byte for byte in both directions. The write tests build a CVantoDoc in
 * memory, pass it to WriteScore and compare the result with bytes stated independently, as hex or
 * through FileBytes. The read tests hand such bytes to ReadScore, and several then write the
 * document back. Much of the arithmetic rests on one numbering: class records and objects draw
 * their indexes from the same counter, starting at 1, so a class tag depends on how many objects
 * came before its class. The tests of damaged input expect an error code and an empty one-page
 * document. The last part reads from a ByteSource instead of a span to bound how much input is
 * consumed.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "document/ScoreFile.h"
#include "model/Cloning.h"
#include "model/KindTable.h"
#include "model/LineObjects.h"
#include "model/MuChar.h"
#include "document/ScoreFileBytes.h"

namespace tonvela {
namespace {

using testing::FileBytes;
using testing::FromHex;
using Bytes = std::vector<std::uint8_t>;

// The three-object score of the format description: "1" and "2" in the default face and
// one bar line, on one page.
const Bytes WORKED_EXAMPLE = FromHex(
    "03 00  01 00 00 00  03 00"
    "FF FF  00 00  07 00  43 4D 75 43 68 61 72"
    "00 00  00 00 00 00  9A 99 99 99 99 99 B9 3F  9A 99 99 99 99 99 B9 3F"
    "9A 99 99 99 99 99 89 3F  9A 99 99 99 99 99 99 3F"
    "00 00  31 00  FF FE FF  03  B0 65 8B 5B 53 4F"
    "01 80"
    "00 00  00 00 00 00  33 33 33 33 33 33 C3 3F  9A 99 99 99 99 99 B9 3F"
    "9A 99 99 99 99 99 89 3F  9A 99 99 99 99 99 99 3F"
    "00 00  32 00  FF FE FF  03  B0 65 8B 5B 53 4F"
    "FF FF  00 00  06 00  43 4D 75 42 61 72"
    "00 00  01 00 00 00  9A 99 99 99 99 99 C9 3F  9A 99 99 99 99 99 B9 3F"
    "9A 99 99 99 99 99 79 3F  B8 1E 85 EB 51 B8 9E 3F"
    "00 00");

// The position and size match FileBytes::CharPayload and the hex of WORKED_EXAMPLE, so changing a
// number here breaks the byte comparisons. Kind and face name keep their defaults, which those
// bytes also contain. The document owns the object after Append; the returned pointer lets a
// caller alter it in place, as FaceLengthEscapes does with the face name.
CMuChar* AddChar(CVantoDoc& doc, char16_t glyph, double x) {
    auto obj = std::make_unique<CMuChar>();
    obj->glyph = glyph;
    obj->x = x;
    obj->y = 0.1;
    obj->cx = 0.0125;
    obj->cy = 0.025;
    return static_cast<CMuChar*>(doc.objects.Append(std::move(obj)));
}

// Uses the same y, cx and cy as FileBytes::BarPayload, so equal x gives the same 40 payload bytes:
// a zero word, the kind, four doubles and the closing level word.
void AddBar(CVantoDoc& doc, double x) {
    auto bar = std::make_unique<CMuBar>();
    bar->x = x;
    bar->y = 0.1;
    bar->cx = 0.00625;
    bar->cy = 0.03;
    doc.objects.Append(std::move(bar));
}

// EXPECT is used because gtest's ASSERT macros need a function returning void. After a failed
// write the test therefore goes on with whatever bytes WriteScore left.
Bytes Write(const CVantoDoc& doc) {
    Bytes bytes;
    EXPECT_EQ(WriteScore(doc, bytes), ScoreError::None);
    return bytes;
}

// Appends `count` objects of `kind` at distinct places.
void AddMany(CVantoDoc& doc, int kind, std::size_t count) {
    // x restarts at 0 with each call, so the second object of a batch has x 1.0.
    // LargeClassIndexesUseTheDwordTag relies on that to recognise the second line.
    for (std::size_t i = 0; i < count; ++i) {
        auto obj = CreateByKind(kind);
        obj->x = static_cast<double>(i);
        doc.objects.Append(std::move(obj));
    }
}

// Doubles are compared as bits because NaN is unequal to itself and -0.0 equals 0.0, so a plain
// comparison would reject a good copy or accept a changed one.
std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The state expected after a failed read and after reading zero bytes. The page count belongs to
// it, so a count of 3 kept from a half-read file fails the check even when the objects are gone.
bool IsEmptyScore(const CVantoDoc& doc) { return doc.objects.empty() && doc.pageCount == 1; }

// ---- writing -------------------------------------------------------------------------

TEST(ScoreFileWrite, WorkedExampleGivesItsBytesExactly) {
    // The second character reuses the class record of the first: its tag 01 80 is 0x8001 in
    // little-endian order, the class bit 0x8000 plus class index 1. The bar is the first of its
    // class and needs a record of its own.
    CVantoDoc doc;
    AddChar(doc, u'1', 0.1);
    AddChar(doc, u'2', 0.15);
    AddBar(doc, 0.2);
    EXPECT_EQ(Write(doc), WORKED_EXAMPLE);
}

TEST(ScoreFileWrite, EmptyScoreIsEightBytes) {
    // Two bytes of header word, four of page count and two of object count; with a count of zero
    // nothing follows.
    CVantoDoc doc;
    EXPECT_EQ(Write(doc), FromHex("03 00 01 00 00 00 00 00"));
}

TEST(ScoreFileWrite, ClassIndexesCountTheObjectsWrittenBeforeTheClass) {
    CVantoDoc doc;
    doc.pageCount = 7;
    AddChar(doc, u'a', 0.5);  // class 1, object 2
    AddBar(doc, 0.1);         // class 3, object 4
    AddChar(doc, u'b', 0.5);  // object 5
    AddBar(doc, 0.2);         // object 6
    doc.objects.Append(std::make_unique<CMuDot>());  // class 7, object 8
    AddBar(doc, 0.3);         // object 9

    // A default-constructed dot supplies the expected coordinates, so the test does not depend on
    // what the default position and size are. Its kind 21 and closing zero word are stated
    // outright.
    CMuDot dot;
    FileBytes expected;
    expected.Header(7, 6);
    expected.NewClass("CMuChar").CharPayload(0, 0.5, u'a', u"新宋体");
    expected.NewClass("CMuBar").BarPayload(0.1);
    // The bar's class is tagged 0x8003 rather than 0x8002 because the first character object took
    // index 2 between the two class records.
    expected.Word(0x8001).CharPayload(0, 0.5, u'b', u"新宋体");
    expected.Word(0x8003).BarPayload(0.2);
    expected.NewClass("CMuDot").BasePart(21, dot.x, dot.y, dot.cx, dot.cy).Word(0);
    expected.Word(0x8003).BarPayload(0.3);
    EXPECT_EQ(Write(doc), expected.bytes);
}

// Class indexes from 0x7FFF on need the DWORD tag. The writer only writes class tags, so
// this needs a class introduced after that many objects of another class.
TEST(ScoreFileWrite, LargeClassIndexesUseTheDwordTag) {
    struct Case {
        std::size_t barsBefore;   // objects of the first class before the line's class record
        std::uint32_t lineClass;  // the index the line's class receives
        std::vector<std::uint8_t> secondLineTag;
    };
    // The first class takes index 1 and its n bars take 2 to n + 1, so the line's class gets n +
    // 2: 0x7FFC bars give 0x7FFE. That fits the WORD tag as 0x8000 | 0x7FFE = 0xFFFE. Index 0x7FFF
    // would come out as 0xFFFF, the mark of a new class, so the tag becomes the word 0x7FFF
    // followed by a DWORD with its top bit set, 0x80007FFF.
    const Case cases[] = {
        {0x7FFC, 0x7FFE, FromHex("FE FF")},
        {0x7FFD, 0x7FFF, FromHex("FF 7F  FF 7F 00 80")},
        {0x7FFE, 0x8000, FromHex("FF 7F  00 80 00 80")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barsBefore);
        CVantoDoc doc;
        AddMany(doc, 1, c.barsBefore);
        AddMany(doc, 2, 2);
        AddMany(doc, 1, 1);
        const Bytes bytes = Write(doc);

        // Bar records (after the first) are 2 + 40 bytes, line records the same.
        const std::size_t firstBar = 8 + 2 + 4 + 6;
        // Offset of the first line's tag. The first bar's payload starts at 20, after the header
        // and its class record, and takes 40 bytes; the other bars take 42 each, tag included.
        const std::size_t firstLine = firstBar + 40 + (c.barsBefore - 1) * 42;
        // Skips the first line's new-class tag (2), schema and name length (4), name (7) and
        // payload (40).
        const std::size_t secondLine = firstLine + 2 + 4 + 7 + 40;
        ASSERT_GT(bytes.size(), secondLine + c.secondLineTag.size());
        EXPECT_EQ(Bytes(bytes.begin() + firstLine, bytes.begin() + firstLine + 2), FromHex("FF FF"));
        EXPECT_EQ(Bytes(bytes.begin() + secondLine, bytes.begin() + secondLine + c.secondLineTag.size()),
                  c.secondLineTag);
        // The last bar still refers to class 1 with the WORD tag.
        const std::size_t lastBar = secondLine + c.secondLineTag.size() + 40;
        EXPECT_EQ(Bytes(bytes.begin() + lastBar, bytes.begin() + lastBar + 2), FromHex("01 80"));
        EXPECT_EQ(bytes.size(), lastBar + 42);

        CVantoDoc back;
        ASSERT_EQ(ReadScore(bytes, back), ScoreError::None);
        ASSERT_EQ(back.objects.size(), doc.objects.size());
        // The object at barsBefore is the first line; the next one carries the tag under test. Its
        // kind and x would come out wrong if the reader took the wrong number of tag bytes.
        EXPECT_EQ(back.objects[c.barsBefore + 1]->kind, 2);
        EXPECT_EQ(back.objects[c.barsBefore + 1]->x, 1.0);
        EXPECT_EQ(back.objects.back()->kind, 1);
    }
}

TEST(ScoreFileWrite, CountEscapeFrom0xFFFFObjects) {
    // 0xFFFE is the largest count the word can hold itself, since 0xFFFF in that place announces a
    // DWORD count.
    for (const std::size_t count : {std::size_t{0xFFFE}, std::size_t{0xFFFF}}) {
        SCOPED_TRACE(count);
        CVantoDoc doc;
        AddMany(doc, 21, count);
        const Bytes bytes = Write(doc);
        // The object count starts at byte 6, after the header word and the page count. Six bytes
        // are enough for the escape word and its DWORD.
        const Bytes head(bytes.begin() + 6, bytes.begin() + 12);
        if (count < 0xFFFF)
            EXPECT_EQ(Bytes(head.begin(), head.begin() + 4), FromHex("FE FF FF FF"));  // count, new class
        else
            EXPECT_EQ(head, FromHex("FF FF FF FF 00 00"));
        CVantoDoc back;
        ASSERT_EQ(ReadScore(bytes, back), ScoreError::None);
        EXPECT_EQ(back.objects.size(), count);
    }
}

TEST(ScoreFileWrite, FaceLengthEscapes) {
    struct Case {
        std::size_t length;
        std::vector<std::uint8_t> escape;  // after the FF FE FF marker
    };
    // The length counts UTF-16 code units. Up to 0xFE it is one byte; 0xFF there announces a WORD,
    // and 0xFFFF in the WORD announces a DWORD. The WORD form ends at 0xFFFD because 0xFFFE in
    // that place marks a Unicode string, so length 0xFFFE is written as FF, FF FF, FE FF 00 00.
    const Case cases[] = {
        {0, FromHex("00")},
        {0xFE, FromHex("FE")},
        {0xFF, FromHex("FF FF 00")},
        {0xFFFD, FromHex("FF FD FF")},
        {0xFFFE, FromHex("FF FF FF FE FF 00 00")},
        {0x10000, FromHex("FF FF FF 00 00 01 00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CVantoDoc doc;
        AddChar(doc, u'x', 0.1)->faceName = std::u16string(c.length, u'字');
        const Bytes bytes = Write(doc);
        // Offset 63, where the string begins: 8 header bytes, 2 of tag, 4 of schema and name
        // length, 7 of class name, 38 of base part, then 4 for the zero word and the glyph.
        const std::size_t marker = 8 + 2 + 4 + 7 + 38 + 4;
        // Asserted before slicing, because the iterator ranges below would run past the end of a
        // shorter buffer.
        ASSERT_EQ(bytes.size(), marker + 3 + c.escape.size() + 2 * c.length);
        EXPECT_EQ(Bytes(bytes.begin() + marker, bytes.begin() + marker + 3), FromHex("FF FE FF"));
        EXPECT_EQ(Bytes(bytes.begin() + marker + 3, bytes.begin() + marker + 3 + c.escape.size()), c.escape);

        CVantoDoc back;
        ASSERT_EQ(ReadScore(bytes, back), ScoreError::None);
        EXPECT_EQ(static_cast<const CMuChar*>(back.objects[0])->faceName, std::u16string(c.length, u'字'));
    }
}

TEST(ScoreFileWrite, IndexLimitIsAFormatErrorAndLeavesNoBytes) {
    CVantoDoc doc;
    AddChar(doc, u'1', 0.1);
    AddChar(doc, u'2', 0.15);
    AddBar(doc, 0.2);  // indexes 1 to 5
    // Prefilled so that the failed write is seen to clear the buffer. Index 5 is in use, so limit
    // 5 fails and 6 passes: the limit must be greater than the highest index given out.
    Bytes bytes{1, 2, 3};
    EXPECT_EQ(WriteScore(doc, bytes, 5), ScoreError::UnexpectedFormat);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(WriteScore(doc, bytes, 6), ScoreError::None);
    EXPECT_EQ(bytes, WORKED_EXAMPLE);
}

// ---- reading -------------------------------------------------------------------------

TEST(ScoreFileRead, WorkedExampleReadsBackToTheSameScore) {
    CVantoDoc doc;
    ASSERT_EQ(ReadScore(WORKED_EXAMPLE, doc), ScoreError::None);
    ASSERT_EQ(doc.objects.size(), 3u);
    EXPECT_EQ(doc.pageCount, 1);
    // The cast would also accept a class derived from CMuChar, which is why the class name is
    // checked separately.
    const auto* two = dynamic_cast<const CMuChar*>(doc.objects[1]);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->GetRuntimeClass().name, "CMuChar");
    EXPECT_EQ(two->glyph, u'2');
    EXPECT_EQ(two->faceName, u"新宋体");
    EXPECT_EQ(two->x, 0.15);
    EXPECT_EQ(doc.objects[2]->GetRuntimeClass().name, "CMuBar");
    EXPECT_EQ(doc.objects[2]->cy, 0.03);
    // Loaded objects enter the document like any other, with their identity stamps.
    EXPECT_NE(doc.objects[0]->serial, 0u);
    EXPECT_NE(doc.objects[0]->serial, doc.objects[1]->serial);
    EXPECT_EQ(Write(doc), WORKED_EXAMPLE);
}

TEST(ScoreFileRead, EmptyFileIsAnEmptyOnePageScore) {
    CVantoDoc doc;
    // The document starts with other content, so the read has to replace it and not merely leave
    // an empty document alone. Zero bytes are a success, while a single byte is already an error,
    // as EveryTruncationOfTheWorkedExample shows.
    doc.pageCount = 4;
    doc.objects.Append(std::make_unique<CMuBar>());
    EXPECT_EQ(ReadScore({}, doc), ScoreError::None);
    EXPECT_TRUE(IsEmptyScore(doc));
}

TEST(ScoreFileRead, EveryClassRoundTripsWithBitIdenticalFields) {
    // Coordinates are stored without validation, so these must survive as they are. The signalling
    // NaN has its quiet bit clear; a route that turned it into a quiet NaN would change the bits.
    const double oddValues[] = {std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::infinity(),
                                1e308,
                                -0.0,
                                std::numeric_limits<double>::denorm_min(),
                                std::bit_cast<double>(std::uint64_t{0x7FF4000000000123}),  // signalling NaN
                                0.1};
    CVantoDoc doc;
    doc.pageCount = 0x7FFFFFFF;
    for (std::size_t i = 0; i < AllClassRecords().size(); ++i) {
        std::unique_ptr<CMuObj> obj = AllClassRecords()[i].create();
        // The growing offset gives the four fields of an object different values, so swapped
        // fields are noticed. For i = 6, x is the signalling NaN, y is 0.1, cx the quiet NaN and
        // cy minus infinity.
        obj->x = oddValues[i % 8];
        obj->y = oddValues[(i + 1) % 8];
        obj->cx = oddValues[(i + 2) % 8];
        obj->cy = oddValues[(i + 3) % 8];
        if (auto* glyph = dynamic_cast<CMuChar*>(obj.get())) {
            glyph->glyph = static_cast<char16_t>(0xD800 + i);  // any code unit, even a lone surrogate
            // The length is 8 + 20 * i code units, the character outside the basic plane counting
            // as two. 0xFFFF as text must not be mistaken for one of the format's escapes.
            glyph->faceName = u"Face \U0001D11E " + std::u16string(i * 20, u'\uFFFF');
        }
        doc.objects.Append(std::move(obj));
    }
    doc.objects.back()->kind = -7;  // a foreign kind code is kept as it is

    const Bytes bytes = Write(doc);
    CVantoDoc back;
    ASSERT_EQ(ReadScore(bytes, back), ScoreError::None);
    EXPECT_EQ(back.pageCount, doc.pageCount);
    ASSERT_EQ(back.objects.size(), doc.objects.size());
    for (std::size_t i = 0; i < doc.objects.size(); ++i) {
        const CMuObj& a = *doc.objects[i];
        const CMuObj& b = *back.objects[i];
        SCOPED_TRACE(std::string(a.GetRuntimeClass().name));
        // Comparing addresses demands the very same class record, not just an equal name.
        EXPECT_EQ(&b.GetRuntimeClass(), &a.GetRuntimeClass());
        EXPECT_EQ(b.kind, a.kind);
        EXPECT_EQ(Bits(b.x), Bits(a.x));
        EXPECT_EQ(Bits(b.y), Bits(a.y));
        EXPECT_EQ(Bits(b.cx), Bits(a.cx));
        EXPECT_EQ(Bits(b.cy), Bits(a.cy));
        if (const auto* glyph = dynamic_cast<const CMuChar*>(&a)) {
            const auto& read = static_cast<const CMuChar&>(b);
            EXPECT_EQ(read.glyph, glyph->glyph);
            EXPECT_EQ(read.faceName, glyph->faceName);
        }
    }
    // The byte comparison also covers what the field checks above leave out, such as tags and
    // class indexes.
    EXPECT_EQ(Write(back), bytes);
}

TEST(ScoreFileRead, ToleratedDeviations) {
    FileBytes file;
    // A header word other than 3 is accepted. The count of 2 decides where reading stops, which is
    // why the text after the second record does no harm.
    file.Word(0x1234).Dword(5).Word(2);
    file.Word(0xFFFF).Word(0).Word(6).Raw("CMuBar");
    // The words before and after the base fields, which the writer sets to zero, hold 0xBEEF and
    // 0xFFFF and are ignored. The class comes from the tag and the kind from the payload, and the
    // two need not agree: this stays a CMuBar with kind 0.
    file.Word(0xBEEF).Dword(0).Double(0.2).Double(0.3).Double(0.4).Double(0.5).Word(0xFFFF);  // kind 0
    // A class tag in the DWORD form although the index is small.
    file.Word(0x7FFF).Dword(0x80000001).BasePart(28, 0.6, 0.7, 0.8, 0.9).Word(7);
    file.Raw("trailing bytes are not read");

    CVantoDoc doc;
    ASSERT_EQ(ReadScore(file.bytes, doc), ScoreError::None);
    EXPECT_EQ(doc.pageCount, 5);
    ASSERT_EQ(doc.objects.size(), 2u);
    EXPECT_EQ(doc.objects[0]->GetRuntimeClass().name, "CMuBar");
    EXPECT_EQ(doc.objects[0]->kind, 0);
    EXPECT_EQ(doc.objects[0]->cy, 0.5);
    EXPECT_EQ(doc.objects[1]->GetRuntimeClass().name, "CMuBar");
    EXPECT_EQ(doc.objects[1]->kind, 28);

    // Written back, the deviations disappear.
    FileBytes canonical;
    // The header word is 3 again, the ignored words are zero and the class tag has its short form.
    // Page count and kinds are content and keep their stored values.
    canonical.Header(5, 2).NewClass("CMuBar").BasePart(0, 0.2, 0.3, 0.4, 0.5).Word(0);
    canonical.Word(0x8001).BasePart(28, 0.6, 0.7, 0.8, 0.9).Word(0);
    EXPECT_EQ(Write(doc), canonical.bytes);
}

TEST(ScoreFileRead, PageCountBelowOneBecomesOne) {
    // The stored DWORD is taken as signed, so FF FF FF FF is -1 and becomes 1. Large counts are
    // kept: EveryClassRoundTripsWithBitIdenticalFields uses 0x7FFFFFFF.
    for (const std::int32_t stored : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
        FileBytes file;
        file.Header(stored, 0);
        CVantoDoc doc;
        ASSERT_EQ(ReadScore(file.bytes, doc), ScoreError::None);
        EXPECT_EQ(doc.pageCount, 1) << stored;
    }
}

// A file holding one CMuChar whose face string is given as raw bytes after the glyph.
Bytes CharWithFace(const Bytes& faceBytes) {
    FileBytes file;
    file.Header(1, 1).NewClass("CMuChar").BasePart(0, 0.1, 0.1, 0.0125, 0.025).Word(0).Word(u'1');
    // Appended unchecked, so a caller can pass a string that is cut short or states more than it
    // holds. As the string ends the file, an overlong length runs out of data instead of
    // swallowing a following record.
    file.bytes.insert(file.bytes.end(), faceBytes.begin(), faceBytes.end());
    return file.bytes;
}

TEST(ScoreFileRead, EveryStringLengthEscape) {
    const std::u16string wide300(300, u'宋');
    // 150 two-byte characters. The single-byte length counts bytes and the Unicode length counts
    // code units, so the same stored 2C 01 (300) gives 150 characters in one case and 300 in the
    // other.
    const Bytes gbk300 = [] {
        Bytes b;
        for (int i = 0; i < 150; ++i) b.insert(b.end(), {0xCB, 0xCE});
        return b;
    }();
    struct Case {
        const char* name;
        Bytes face;
        std::u16string expected;
    };
    // Units returns a reference to the temporary FileBytes, but the lambda returns by value, so
    // the bytes are copied before the temporary is gone.
    auto units = [](std::u16string_view s) { return FileBytes().Units(s).bytes; };
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes b;
        for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
        return b;
    };
    // Each wider length is reached through the all-ones value of the narrower one: FF, then FF FF,
    // then FF FF FF FF, then eight bytes of length. A leading FF FE FF switches to UTF-16, and the
    // steps start afresh with a byte. Small values in wide forms, such as 2 in a DWORD, are
    // accepted although the writer picks the shortest form.
    const Case cases[] = {
        {"single-byte BYTE", FromHex("04 41 72 69 61"), u"Aria"},
        {"single-byte empty", FromHex("00"), u""},
        {"single-byte WORD", cat({FromHex("FF 2C 01"), gbk300}), std::u16string(150, u'宋')},
        {"single-byte DWORD", FromHex("FF FF FF 02 00 00 00 4F 4B"), u"OK"},
        {"single-byte QWORD", FromHex("FF FF FF FF FF FF FF 01 00 00 00 00 00 00 00 5A"), u"Z"},
        {"Unicode BYTE", cat({FromHex("FF FE FF 02"), units(u"宋体")}), u"宋体"},
        {"Unicode WORD", cat({FromHex("FF FE FF FF 2C 01"), units(wide300)}), wide300},
        {"Unicode DWORD", cat({FromHex("FF FE FF FF FF FF 01 00 00 00"), units(u"x")}), u"x"},
        {"Unicode QWORD", cat({FromHex("FF FE FF FF FF FF FF FF FF FF 01 00 00 00 00 00 00 00"), units(u"y")}), u"y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVantoDoc doc;
        ASSERT_EQ(ReadScore(CharWithFace(c.face), doc), ScoreError::None);
        const auto* glyph = static_cast<const CMuChar*>(doc.objects[0]);
        EXPECT_EQ(glyph->faceName, c.expected);
        EXPECT_EQ(glyph->glyph, u'1');
    }
}

TEST(ScoreFileRead, SingleByteFacesAreGbkAndComeBackAsUnicode) {
    struct Case {
        Bytes gbk;
        std::u16string expected;
    };
    // FF cannot begin a GBK character, so it is replaced alone and the 42 after it still reads as
    // B. The lead byte 81 at the end of the string gives one replacement and must not reach beyond
    // the string for its second byte.
    const Case cases[] = {
        {FromHex("CB CE CC E5"), u"宋体"},
        {FromHex("B0 A1"), u"啊"},
        {FromHex("D0 C2 CB CE CC E5"), u"新宋体"},
        {FromHex("80"), u"€"},
        {FromHex("41 FF 42"), u"A\uFFFDB"},  // not GBK: one replacement per bad byte
        {FromHex("43 81"), u"C\uFFFD"},      // a lead byte with nothing after it
    };
    for (const Case& c : cases) {
        // One length byte is enough because the samples are far shorter than 0xFF bytes.
        Bytes face{static_cast<std::uint8_t>(c.gbk.size())};
        face.insert(face.end(), c.gbk.begin(), c.gbk.end());
        CVantoDoc doc;
        ASSERT_EQ(ReadScore(CharWithFace(face), doc), ScoreError::None);
        EXPECT_EQ(static_cast<const CMuChar*>(doc.objects[0])->faceName, c.expected);
        EXPECT_EQ(Write(doc), CharWithFace(FileBytes().UnicodeString(c.expected).bytes));
    }
}

// Face names of any length the escapes allow read, the DWORD escape from 65,534 code units
// on included, in a file that goes on after them: the Unicode form is written back byte for
// byte, the single-byte form comes back as the same text in the Unicode form.
TEST(ScoreFileRead, LongFaceNamesReadAndWriteBackByteForByte) {
    struct Case {
        std::size_t length;
        bool unicode;
    };
    // In the Unicode form 0xFFFD is the last length with the WORD escape and 0xFFFE the first with
    // the DWORD one. The single-byte cases are written with the DWORD escape below.
    for (const Case& c : {Case{0xFFFD, true}, Case{0xFFFE, true}, Case{0x10001, true}, Case{0x30000, true},
                          Case{0xFFFF, false}, Case{0x20001, false}}) {
        // The leading :: is needed: inside tonvela, plain testing finds tonvela::testing, which
        // holds FileBytes and not gtest's Message.
        SCOPED_TRACE(::testing::Message() << c.length << (c.unicode ? " code units" : " bytes"));
        std::u16string face(c.length, u'宋');
        // Letters at regular places, chosen by position, help to show pieces of a long string
        // joined in the wrong order.
        for (std::size_t i = 0; i < face.size(); i += 7) face[i] = static_cast<char16_t>(u'A' + i % 26);
        FileBytes file;
        file.Header(2, 3).NewClass("CMuChar").CharPayload(0, 0.1, u'1', u"宋体");
        file.Word(0x8001).BasePart(0, 0.2, 0.1, 0.0125, 0.025).Word(0).Word(u'2');
        if (c.unicode) {
            file.UnicodeString(face);
        } else {
            // Folds the text into the letters a to z, one byte each in GBK, so the length in bytes
            // equals the length in code units and face remains the expected text.
            for (char16_t& unit : face) unit = static_cast<char16_t>(u'a' + unit % 26);
            file.Byte(0xFF).Word(0xFFFF).Dword(static_cast<std::uint32_t>(c.length));
            for (char16_t unit : face) file.Byte(static_cast<std::uint8_t>(unit));
        }
        file.NewClass("CMuBar").BarPayload(0.3);

        CVantoDoc doc;
        ASSERT_EQ(ReadScore(file.bytes, doc), ScoreError::None);
        ASSERT_EQ(doc.objects.size(), 3u);
        EXPECT_EQ(doc.pageCount, 2);
        EXPECT_EQ(static_cast<const CMuChar*>(doc.objects[1])->faceName, face);
        EXPECT_EQ(static_cast<const CMuChar*>(doc.objects[1])->glyph, u'2');
        EXPECT_EQ(doc.objects[2]->x, 0.3);  // the record after the long string is where it belongs

        FileBytes unicode;
        unicode.Header(2, 3).NewClass("CMuChar").CharPayload(0, 0.1, u'1', u"宋体");
        unicode.Word(0x8001).CharPayload(0, 0.2, u'2', face).NewClass("CMuBar").BarPayload(0.3);
        EXPECT_EQ(Write(doc), unicode.bytes);
        // Unicode input was already in the writer's own form, so it must match as well;
        // single-byte input is expected to change.
        if (c.unicode) {
            EXPECT_EQ(unicode.bytes, file.bytes);
        }
    }
}

TEST(ScoreFileRead, IndexLimitIsAFormatError) {
    CVantoDoc doc;
    // The same boundary as in the writer: the example uses indexes 1 to 5, so the limit has to be
    // 6. The second read also shows that a document can be read into again after a failure.
    EXPECT_EQ(ReadScore(WORKED_EXAMPLE, doc, 5), ScoreError::UnexpectedFormat);
    EXPECT_TRUE(IsEmptyScore(doc));
    EXPECT_EQ(ReadScore(WORKED_EXAMPLE, doc, 6), ScoreError::None);
    EXPECT_EQ(doc.objects.size(), 3u);
}

// ---- damaged files -------------------------------------------------------------------

TEST(ScoreFileDamaged, EveryTruncationOfTheWorkedExample) {
    // Starts at 1 because zero bytes are a valid empty score, and stops one byte short of the
    // whole file. The bar added to the document must be gone after the failure too.
    for (std::size_t length = 1; length < WORKED_EXAMPLE.size(); ++length) {
        CVantoDoc doc;
        doc.objects.Append(std::make_unique<CMuBar>());
        const ScoreError error = ReadScore(std::span(WORKED_EXAMPLE).first(length), doc);
        EXPECT_EQ(error, ScoreError::UnexpectedFormat) << length;
        EXPECT_TRUE(IsEmptyScore(doc)) << length;
    }
}

TEST(ScoreFileDamaged, TableOfBadFiles) {
    // Starts a file with one well-formed record when the name is CMuBar and the schema 0: its
    // class gets index 1 and its object index 2. The cases with count 2 append a second record
    // whose tag is the bad part. There 0x8003 is an index not yet given out, 0x8002 names an
    // object where a class is needed, and 1 or 2 without the class bit is a back-reference.
    auto barFile = [](std::uint32_t count, std::string_view name, std::uint16_t schema = 0) {
        FileBytes f;
        f.Header(1, count).NewClass(name, schema).BarPayload(0.1);
        return f;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        ScoreError expected;
    };
    // Both long names begin with a real class name, so a lookup that compared just the beginning
    // would be caught.
    const std::string name63 = "CMuBar" + std::string(57, 'x');
    // Two error codes are told apart. Data that ends too early is UnexpectedFormat, even when a
    // QWORD states a length of 0x7FFFFFFF. A length of 0x80000000 gives ReadFailed although the
    // data ends just as early, so the length has to be judged before its bytes are looked for.
    const Case cases[] = {
        {"unknown class", barFile(1, "CMuFoo").bytes, ScoreError::UnexpectedFormat},
        {"class name in other case", barFile(1, "cmubar").bytes, ScoreError::UnexpectedFormat},
        {"the document class", barFile(1, "CVantoDoc").bytes, ScoreError::UnexpectedFormat},
        {"name of 63 bytes", barFile(1, name63).bytes, ScoreError::UnexpectedFormat},
        {"name of 64 bytes", barFile(1, name63 + "x").bytes, ScoreError::UnexpectedFormat},
        {"name longer than the file", FileBytes().Header(1, 1).Word(0xFFFF).Word(0).Word(40).Raw("CMuBar").bytes,
         ScoreError::UnexpectedFormat},
        {"schema 1", barFile(1, "CMuBar", 1).bytes, ScoreError::UnexpectedFormat},
        {"class tag index 0", barFile(2, "CMuBar").Word(0x8000).BarPayload(0.2).bytes, ScoreError::UnexpectedFormat},
        {"class tag unassigned", barFile(2, "CMuBar").Word(0x8003).BarPayload(0.2).bytes,
         ScoreError::UnexpectedFormat},
        {"class tag at an object", barFile(2, "CMuBar").Word(0x8002).BarPayload(0.2).bytes,
         ScoreError::UnexpectedFormat},
        {"DWORD class tag at an object", barFile(2, "CMuBar").Word(0x7FFF).Dword(0x80000002).BarPayload(0.2).bytes,
         ScoreError::UnexpectedFormat},
        {"DWORD class tag index 0", barFile(2, "CMuBar").Word(0x7FFF).Dword(0x80000000).BarPayload(0.2).bytes,
         ScoreError::UnexpectedFormat},
        {"DWORD back-reference", barFile(2, "CMuBar").Word(0x7FFF).Dword(2).BarPayload(0.2).bytes,
         ScoreError::UnexpectedFormat},
        {"DWORD tag cut short", barFile(2, "CMuBar").Word(0x7FFF).Word(1).bytes, ScoreError::UnexpectedFormat},
        {"null tag", barFile(2, "CMuBar").Word(0).BarPayload(0.2).bytes, ScoreError::UnexpectedFormat},
        {"back-reference", barFile(2, "CMuBar").Word(2).BarPayload(0.2).bytes, ScoreError::UnexpectedFormat},
        {"back-reference to a class", barFile(2, "CMuBar").Word(1).BarPayload(0.2).bytes,
         ScoreError::UnexpectedFormat},
        {"more objects than records", barFile(2, "CMuBar").bytes, ScoreError::UnexpectedFormat},
        {"4 billion objects in 20 bytes",
         FileBytes().Header(1, 0xFFFFFFFF).Word(0xFFFF).Word(0).Word(6).Raw("CM").bytes,
         ScoreError::UnexpectedFormat},
        {"count escape cut short", FromHex("03 00 01 00 00 00 FF FF 00"), ScoreError::UnexpectedFormat},
        {"Unicode DWORD length past the end", CharWithFace(FromHex("FF FE FF FF FF FF 00 00 01 00 41 00")),
         ScoreError::UnexpectedFormat},
        {"single-byte DWORD length past the end", CharWithFace(FromHex("FF FF FF 00 00 01 00 41")),
         ScoreError::UnexpectedFormat},
        {"QWORD length past the end",
         CharWithFace(FromHex("FF FE FF FF FF FF FF FF FF FF 00 00 01 00 00 00 00 00 41 00")),
         ScoreError::UnexpectedFormat},
        // The longest lengths each escape can say, with their bytes absent: the data ends
        // first (what that costs in memory is bounded in ScoreStringMemoryTest).
        {"Unicode DWORD length of 4 billion past the end",
         CharWithFace(FromHex("FF FE FF FF FF FF FE FF FF FF 41 00")), ScoreError::UnexpectedFormat},
        {"single-byte DWORD length of 4 billion past the end", CharWithFace(FromHex("FF FF FF 00 00 00 F0 41")),
         ScoreError::UnexpectedFormat},
        {"QWORD length at the escape's limit past the end",
         CharWithFace(FromHex("FF FE FF FF FF FF FF FF FF FF FF FF FF 7F 00 00 00 00 41 00")),
         ScoreError::UnexpectedFormat},
        {"Unicode QWORD length over the limit",
         CharWithFace(FromHex("FF FE FF FF FF FF FF FF FF FF 00 00 00 80 00 00 00 00 41 00")),
         ScoreError::ReadFailed},
        {"single-byte QWORD length over the limit",
         CharWithFace(FromHex("FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 41")), ScoreError::ReadFailed},
        {"string marker cut short", CharWithFace(FromHex("FF FE")), ScoreError::UnexpectedFormat},
    };
    for (const Case& c : cases) {
        CVantoDoc doc;
        EXPECT_EQ(ReadScore(c.bytes, doc), c.expected) << c.name;
        EXPECT_TRUE(IsEmptyScore(doc)) << c.name;
    }
}

TEST(ScoreFileDamaged, ObjectsReadBeforeTheFailureAreDiscarded) {
    FileBytes file;
    // Two good bars are read before the third record names an unknown class. Neither they nor the
    // page count of 3 may reach the document.
    file.Header(3, 3).NewClass("CMuBar").BarPayload(0.1).Word(0x8001).BarPayload(0.2).NewClass("CMuNope");
    CVantoDoc doc;
    EXPECT_EQ(ReadScore(file.bytes, doc), ScoreError::UnexpectedFormat);
    EXPECT_TRUE(IsEmptyScore(doc));
}

TEST(ScoreFileErrors, Messages) {
    // The exact wording is fixed here. None has an empty text, so success has nothing to show.
    EXPECT_EQ(ScoreErrorText(ScoreError::UnexpectedFormat), "Unexpected file format.");
    EXPECT_EQ(ScoreErrorText(ScoreError::ReadFailed), "Failed to open document.");
    EXPECT_EQ(ScoreErrorText(ScoreError::WriteFailed), "Failed to save document.");
    EXPECT_TRUE(ScoreErrorText(ScoreError::None).empty());
}

}  // namespace
}  // namespace tonvela

// ---- reading from a byte source --------------------------------------------------------

namespace tonvela {
namespace {

// A source that serves `head`, then `fill` bytes without end, at most `piece` per read,
// and counts what it served.
class EndlessSource final : public ByteSource {
public:
    // The piece size must be above zero, or Read would serve nothing.
    EndlessSource(std::vector<std::uint8_t> head, std::uint8_t fill, std::size_t piece)
        : head_(std::move(head)), fill_(fill), piece_(piece) {}
    // The served counter doubles as the read position: below the size of head_ it indexes head_,
    // and from there on fill_ is given. With a nonzero piece and buffer the result is at least 1,
    // so the end of data is never signalled and the reader has to stop by itself.
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        const std::size_t n = std::min(buffer.size(), piece_);
        for (std::size_t i = 0; i < n; ++i, ++served) buffer[i] = served < head_.size() ? head_[served] : fill_;
        return n;
    }
    // Counts bytes handed over, including those the reader buffered but did not need.
    std::uint64_t served = 0;

private:
    std::vector<std::uint8_t> head_;
    std::uint8_t fill_;
    std::size_t piece_;
};

// The reader takes what the score needs and no more than one buffer beyond, whatever
// follows and however the source cuts its pieces.
TEST(ScoreFileSource, OnlyTheBytesTheScoreNeedsAreTaken) {
    const std::vector<std::uint8_t> example(WORKED_EXAMPLE.begin(), WORKED_EXAMPLE.end());
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
        // Pieces of 1 and 3 bytes split words and doubles between reads. With 1 MiB the reader's
        // own buffer can set the size of a read.
        EndlessSource source(example, 0xAB, piece);
        CVantoDoc doc;
        EXPECT_EQ(ReadScore(source, doc), ScoreError::None) << piece;
        EXPECT_EQ(doc.objects.size(), 3u);
        EXPECT_LE(source.served, example.size() + 4096) << piece;

        // Endless zeros: header 0, page count 0 (taken as 1), no objects.
        EndlessSource zeros({}, 0, piece);
        // The document still holds the three objects of the first read, so finding it empty shows
        // that they were replaced.
        EXPECT_EQ(ReadScore(zeros, doc), ScoreError::None);
        EXPECT_TRUE(IsEmptyScore(doc));
        EXPECT_LE(zeros.served, 4096u);
    }
}

// A face name whose stated length goes on beyond the byte limit: the read stops at the
// limit as a read failure, having held no more than what arrived.
TEST(ScoreFileSource, AScoreLargerThanTheLimitIsAReadFailure) {
    FileBytes head;
    head.Header(1, 1).NewClass("CMuChar").BasePart(0, 0, 0, 0, 0).Word(0).Word(u'1');
    // The Unicode marker, then the BYTE and WORD escapes leading to a DWORD length of 0x10000 code
    // units. That is 128 KiB of text against a limit of 64 KiB.
    head.Byte(0xFF).Word(0xFFFE).Byte(0xFF).Word(0xFFFF).Dword(0x10000);
    constexpr std::uint64_t LIMIT = 64 * 1024;
    EndlessSource source(head.bytes, 'A', 4096);
    CVantoDoc doc;
    EXPECT_EQ(ReadScore(source, doc, SCORE_INDEX_LIMIT, LIMIT), ScoreError::ReadFailed);
    EXPECT_TRUE(IsEmptyScore(doc));
    // Equality checks both sides: the reader uses up the allowance before giving up, and takes no
    // byte beyond it although the source would go on.
    EXPECT_EQ(source.served, LIMIT);

    // The same file ending early is merely damaged.
    EXPECT_EQ(ReadScore(head.bytes, doc), ScoreError::UnexpectedFormat);
    // A score that fits the limit exactly reads.
    SpanByteSource exact(WORKED_EXAMPLE);
    // Reaching the limit is not a failure in itself; needing a byte beyond it is.
    EXPECT_EQ(ReadScore(exact, doc, SCORE_INDEX_LIMIT, WORKED_EXAMPLE.size()), ScoreError::None);
}

}  // namespace
}  // namespace tonvela
