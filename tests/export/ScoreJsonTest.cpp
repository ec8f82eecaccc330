/*
 * Checks the JSON text that JsonNumber and ScoreToJson produce, mostly by parsing it back with
 * Qt's JSON reader and comparing values. The number tests pin the exact text or the exact bits of
 * single doubles. The score tests build a document in memory, hand its objects over to the list,
 * and look up the resulting keys by object position. One test searches the raw text instead,
 * because a reader would already have decoded the escapes.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "export/ScoreJson.h"
#include "model/GlyphObjects.h"
#include "model/LineObjects.h"

namespace tonvela {
namespace {

// A syntax error is recorded as a failure together with the text, but the test goes on: the root
// object is then empty and lookups in it give default values.
QJsonObject Parse(const std::string& json) {
    QJsonParseError error{};
    const QJsonDocument parsed = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << json;
    return parsed.object();
}

TEST(ConvertJson, NumbersReadBackToTheSameDouble) {
    // Edge cases for shortest-digit output: fractions without an exact binary form, both zeros,
    // the lowest finite double, the smallest subnormal and normal ones, and an integer above 2^53,
    // where doubles no longer hold every whole number.
    const double values[] = {0.1,
                             0.15,
                             1.0 / 3,
                             0.025 / 1.7,
                             -0.0,
                             0.0,
                             1e308,
                             -1.7976931348623157e308,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::min(),
                             123456789012345680.0};
    for (const double value : values) {
        const std::string text = JsonNumber(value);
        double back = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(result.ec, std::errc()) << text;
        // from_chars stops at the first character it cannot use, so without this check trailing
        // junk after a good number would pass.
        EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
        // Compared as bits because 0.0 == -0.0 holds, which would hide a lost minus sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value)) << text;
        // A JSON reader takes it as the same number too.
        EXPECT_EQ(Parse("{\"v\": " + text + "}")[QStringLiteral("v")].toDouble(), value) << text;
    }
}

TEST(ConvertJson, NonFiniteNumbersAreStrings) {
    // JSON has no literal for these values, so the quotes are part of the expected text.
    EXPECT_EQ(JsonNumber(std::numeric_limits<double>::quiet_NaN()), "\"NaN\"");
    // Negating a NaN changes at most its sign bit, and that must not show in the text.
    EXPECT_EQ(JsonNumber(-std::numeric_limits<double>::quiet_NaN()), "\"NaN\"");
    EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "\"Infinity\"");
    EXPECT_EQ(JsonNumber(-std::numeric_limits<double>::infinity()), "\"-Infinity\"");
}

TEST(ConvertJson, ScoreStructure) {
    CVantoDoc doc;
    doc.pageCount = 3;
    auto text = std::make_unique<CMuChar>();
    text->glyph = u'宋';
    // A quote, a backslash, two control characters and a character outside the BMP (a surrogate
    // pair in UTF-16) must all survive the trip.
    text->faceName = u"a\"b\\c\x01\n\U0001D11E";
    doc.objects.Append(std::move(text));
    auto bar = std::make_unique<CMuBar>();
    bar->x = std::numeric_limits<double>::quiet_NaN();
    bar->y = -std::numeric_limits<double>::infinity();
    bar->kind = 99;
    doc.objects.Append(std::move(bar));
    doc.objects.Append(std::make_unique<CMuNote>());

    const QJsonObject root = Parse(ScoreToJson(doc));
    // keys() returns sorted names, so this says nothing about their order in the text, but it does
    // rule out further top-level keys.
    EXPECT_EQ(root.keys(), (QStringList{QStringLiteral("objects"), QStringLiteral("pageCount")}));
    EXPECT_EQ(root[QStringLiteral("pageCount")].toInt(), 3);
    const QJsonArray objects = root[QStringLiteral("objects")].toArray();
    ASSERT_EQ(objects.size(), 3);

    const QJsonObject first = objects[0].toObject();
    EXPECT_EQ(first[QStringLiteral("class")].toString(), QStringLiteral("CMuChar"));
    EXPECT_EQ(first[QStringLiteral("kind")].toInt(), 0);
    EXPECT_EQ(first[QStringLiteral("glyph")].toInt(), 0x5B8B);
    EXPECT_EQ(first[QStringLiteral("face")].toString(), QString::fromStdU16String(u"a\"b\\c\x01\n\U0001D11E"));
    // The test never set cx, so 0.025 is the default of a new CMuChar.
    EXPECT_EQ(first[QStringLiteral("cx")].toDouble(), 0.025);

    const QJsonObject second = objects[1].toObject();
    EXPECT_EQ(second[QStringLiteral("class")].toString(), QStringLiteral("CMuBar"));
    EXPECT_EQ(second[QStringLiteral("kind")].toInt(), 99);
    // toString() gives an empty string for a JSON number, so this also proves that the value was
    // written as a string.
    EXPECT_EQ(second[QStringLiteral("x")].toString(), QStringLiteral("NaN"));
    EXPECT_EQ(second[QStringLiteral("y")].toString(), QStringLiteral("-Infinity"));
    // Keys that do not apply to a class are left out, not written as null.
    EXPECT_FALSE(second.contains(QStringLiteral("glyph")));
    EXPECT_FALSE(second.contains(QStringLiteral("face")));

    const QJsonObject third = objects[2].toObject();
    EXPECT_EQ(third[QStringLiteral("class")].toString(), QStringLiteral("CMuNote"));
    // Nothing was set on the note, so its glyph (U+266A, ♪) and face are defaults.
    EXPECT_EQ(third[QStringLiteral("glyph")].toInt(), 0x266A);
    EXPECT_EQ(third[QStringLiteral("face")].toString(), QString::fromStdU16String(u"新宋体"));
}

TEST(ConvertJson, UnpairedSurrogatesInAFaceAreEscaped) {
    CVantoDoc doc;
    auto text = std::make_unique<CMuChar>();
    text->faceName = std::u16string{u'A', char16_t{0xD800}, u'B', char16_t{0xDC00}};
    doc.objects.Append(std::move(text));
    const std::string json = ScoreToJson(doc);
    // The raw text also pins the lower-case hex digits and the space after the colon.
    EXPECT_NE(json.find(R"("face": "A\ud800B\udc00")"), std::string::npos) << json;
}

TEST(ConvertJson, EmptyScore) {
    CVantoDoc doc;
    const QJsonObject root = Parse(ScoreToJson(doc));
    EXPECT_EQ(root[QStringLiteral("pageCount")].toInt(), 1);
    // toArray() gives an empty array for a missing key too, so the type is checked first.
    EXPECT_TRUE(root[QStringLiteral("objects")].isArray());
    EXPECT_TRUE(root[QStringLiteral("objects")].toArray().isEmpty());
}

}  // namespace
}  // namespace tonvela
