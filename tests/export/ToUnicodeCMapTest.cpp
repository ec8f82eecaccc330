/*
 * Checks the reader and the writer of ToUnicode CMaps, the tables in a PDF that say which text a
 * character code stands for. The reading tests wrap a body in HEAD and TAIL and expect either a
 * map from code to UTF-16 text or an empty optional. The last test goes the other way, writing a
 * map and reading it back. HEAD and TAIL serve both directions, so a change to the frame the
 * writer emits has to be made here as well.
 */
#include <gtest/gtest.h>

#include "export/ToUnicodeCMap.h"

namespace tonvela {
namespace {

// The codespace range declares two-byte codes from 0000 to FFFF. The writer's output must start
// with exactly these bytes, line breaks included.
constexpr std::string_view HEAD =
    "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
constexpr std::string_view TAIL = "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

// TAIL follows directly, so a string or hex text left open in the body runs on into it instead of
// meeting the end of input.
std::string CMap(std::string_view body) { return std::string(HEAD) + std::string(body) + std::string(TAIL); }

TEST(ToUnicodeCMap, ReadsTheBlocksWritersUse) {
    struct Case {
        const char* what;
        std::string body;
        // Compared as a whole, so surplus entries fail too. Text consisting of U+0000 needs the
        // constructor with a length, since a literal would end at the null and give an empty
        // string.
        ToUnicodeMap want;
    };
    // A range takes either a bracketed list with one text per code or a single text that counts
    // up: <00FE> <0100> <0030> gives FE "0", FF "1" and 100 "2", across the change of the high
    // byte. Texts are UTF-16, so <D834DD1E> is the one character U+1D11E.
    const Case cases[] = {
        {"ranges of one code, as Qt writes them", "2 beginbfrange\n<0000> <0000> <0000>\n<0001> <0001> <2F00>\nendbfrange\n",
         {{0, std::u16string(1, u'\0')}, {1, u"\u2F00"}}},
        {"a range with one text per code", "1 beginbfrange\n<0002> <0004> [<4E00> <957F> <0041>]\nendbfrange\n",
         {{2, u"一"}, {3, u"长"}, {4, u"A"}}},
        {"a range whose text counts up", "1 beginbfrange\n<00FE> <0100> <0030>\nendbfrange\n",
         {{0xFE, u"0"}, {0xFF, u"1"}, {0x100, u"2"}}},
        {"single codes, texts of several units and a surrogate pair",
         "3 beginbfchar\n<0005> <00660069>\n<0006><D834DD1E>\n<ffff> <4e00>\nendbfchar\n",
         {{5, u"fi"}, {6, u"\U0001D11E"}, {0xFFFF, u"一"}}},
        {"comments, nested strings and spread-out hex", "% a comment <0009> <0041>\n(a (nested) \\) string)\n"
                                                        "1 beginbfchar <00 07> < 4E 00 > endbfchar\n",
         {{7, u"一"}}},
        {"a later entry replaces an earlier one", "1 beginbfchar\n<0001> <2F00>\nendbfchar\n1 beginbfchar\n<0001> <4E00>\nendbfchar\n",
         {{1, u"一"}}},
    };
    for (const Case& c : cases) {
        const std::optional<ToUnicodeMap> got = ParseToUnicodeCMap(CMap(c.body));
        // Has to stop the test on failure, because the next line dereferences the optional.
        ASSERT_TRUE(got.has_value()) << c.what;
        EXPECT_EQ(*got, c.want) << c.what;
    }
}

TEST(ToUnicodeCMap, RefusesWhatItCannotFollow) {
    // One bad entry makes the reader refuse the whole map; it does not skip the entry and keep the
    // rest.
    const char* bodies[] = {
        "1 beginbfchar\n<0001> <41>\nendbfchar\n",              // half a UTF-16 unit
        "1 beginbfchar\n<000001> <0041>\nendbfchar\n",          // a three-byte code
        "1 beginbfchar\n<0001> <>\nendbfchar\n",                // no text
        "1 beginbfchar\n<0001> <00G1>\nendbfchar\n",            // not hex
        "1 beginbfchar\n<0001> <0041\n",                        // unterminated
        "1 beginbfchar\n<0001>\nendbfchar\n",                   // a code without its text
        "1 beginbfrange\n<0005> <0004> <0041>\nendbfrange\n",   // a range running backwards
        "1 beginbfrange\n<0001> <0003> [<0041> <0042>]\nendbfrange\n",            // too few texts
        "1 beginbfrange\n<0001> <0002> [<0041> <0042> <0043>]\nendbfrange\n",     // too many
        "1 begincidrange\n<0001> <0002> 5\nendcidrange\n",      // not a text map's block
        "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n",  // one-byte codes
        "(an unterminated string",
    };
    for (const char* body : bodies) EXPECT_FALSE(ParseToUnicodeCMap(CMap(body)).has_value()) << body;
}

// What is written reads back the same, over several blocks of at most 100 entries; empty
// texts name nothing and are left out.
TEST(ToUnicodeCMap, WrittenMapsReadBack) {
    ToUnicodeMap map;
    // 250 codes here and two more below make 252 entries, which fill two blocks of 100 and one of
    // 52.
    for (std::uint16_t code = 1; code <= 250; ++code) map[code] = std::u16string(1, static_cast<char16_t>(0x4E00 + code));
    map[0x1234] = u"ffi";
    map[0xFFFF] = u"\U0001F3B5";
    // The empty text goes into a copy, so that map stays the expected result of reading back.
    ToUnicodeMap withEmpty = map;
    withEmpty[0x2000] = u"";
    const std::string text = WriteToUnicodeCMap(withEmpty);
    EXPECT_TRUE(text.starts_with(HEAD)) << text.substr(0, 300);
    EXPECT_TRUE(text.ends_with(TAIL));
    EXPECT_NE(text.find("100 beginbfchar\n<0001> <4E01>\n"), std::string::npos);
    // An empty text that was counted but not written would make this 53.
    EXPECT_NE(text.find("52 beginbfchar\n"), std::string::npos);
    EXPECT_EQ(text.find("<2000>"), std::string::npos);
    EXPECT_EQ(ParseToUnicodeCMap(text), std::optional<ToUnicodeMap>(map));
    // No entries still make a valid CMap, read as an empty map and not as a refusal.
    EXPECT_EQ(ParseToUnicodeCMap(WriteToUnicodeCMap({})), std::optional<ToUnicodeMap>(ToUnicodeMap{}));
}

}  // namespace
}  // namespace tonvela
