// Scores placed by hand, object by object: other sizes and spacings than the typesetter's,
// rows a little out of line, underlines per note or per group, dots a little off; and what
// cannot be placed in the music named as a warning, never turned into notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "model/GlyphObjects.h"
#include "model/LineObjects.h"
#include "model/CurveObjects.h"
#include "model/Cloning.h"
#include "readback/ReadSupport.h"

namespace tonvela::readback::testing {
namespace {

// A page built by hand, as a person places it with the editor's tools.
class Page {
public:
    // A glyph with its box.
    std::size_t Char(char16_t glyph, double x, double y, double h, double w = 0) {
        auto c = std::make_unique<CMuChar>();
        c->glyph = glyph;
        return Put(std::move(c), x, y, w > 0 ? w : h / 2, h);
    }
    std::size_t Text(std::u16string_view text, double x, double y, double h) {
        std::size_t first = 0;
        for (std::size_t k = 0; k < text.size(); ++k) {
            const std::size_t i = Char(text[k], x, y, h, h * 0.6);
            if (k == 0) first = i;
            x += h * 0.6;
        }
        return first;
    }
    template <class T>
    std::size_t Add(double x, double y, double cx, double cy) {
        return Put(std::make_unique<T>(), x, y, cx, cy);
    }
    const CMuList& Objects() const { return objects_; }

private:
    std::size_t Put(std::unique_ptr<CMuObj> object, double x, double y, double cx, double cy) {
        object->x = x, object->y = y, object->cx = cx, object->cy = cy;
        objects_.Append(std::move(object));
        return objects_.size() - 1;
    }
    CMuList objects_;
};

// The header of a hand-made song: a title and "1=D 3/4" at the left below it.
void Header(Page& page, double y) {
    page.Text(u"小曲", 0.4, y, 0.05);
    page.Text(u"1=D", 0.1, y + 0.07, 0.022);
    page.Text(u"3/4", 0.2, y + 0.07, 0.022);
}

// A bar of "1 2. 3 | 5, - - |" in digits twice the bar's size, a few pixels out of line,
// with one underline per note, a dot a little off, and an octave dot below: at sizes and
// spacings of a person's, not the typesetter's.
TEST(HandPlaced, ReadsAtAnySizeAndSpacing) {
    for (const double h : {0.02, 0.035}) {
        Page page;
        Header(page, 0.05);
        const double y = 0.2, w = h / 2;
        page.Char(u'1', 0.10, y, h);
        page.Char(u'2', 0.16, y + 0.002, h);                                  // a little low
        page.Add<CMuDot>(0.16 + w + 0.002, y + h * 0.4, h * 0.35, h * 0.35);  // its augmentation dot
        page.Char(u'3', 0.24, y - 0.001, h);
        page.Add<CMuLine>(0.24, y + h * 1.05, w, 0.004);                      // an eighth, its own line
        page.Add<CMuBar>(0.30, y - 0.003, 0.005, h * 1.3);
        page.Char(u'5', 0.34, y, h);
        page.Add<CMuDot>(0.34 + w * 0.4, y + h * 1.15, h * 0.3, h * 0.3);     // an octave below
        page.Add<CMuHoldline>(0.41, y + h * 0.3, 0.02, h * 0.4);
        page.Add<CMuHoldline>(0.47, y + h * 0.3, 0.02, h * 0.4);
        page.Add<CMuBar>(0.53, y - 0.003, 0.005, h * 1.3);
        const ReadResult read = ReadBack(page.Objects());
        ASSERT_EQ(read.songs.size(), 1u) << h;
        const Melody expected = ParseClean("title=小曲\n1=D 3/4\n1 2. q3 | 5, - - |");
        EXPECT_EQ(read.songs[0].melody, expected) << h << "\n" << Both(read.songs[0].melody, expected);
        EXPECT_TRUE(read.unread.empty()) << h;
    }
}

// A header typed as one text, "1=G 2/4 ♩=80", under a title.
TEST(HandPlaced, HeaderTypedAsOneText) {
    Page page;
    page.Text(u"歌", 0.4, 0.05, 0.05);
    page.Text(u"1=G 2/4 \u2669=80", 0.1, 0.12, 0.02);
    page.Char(u'3', 0.1, 0.2, 0.025);
    page.Char(u'2', 0.15, 0.2, 0.025);
    page.Add<CMuBar>(0.2, 0.197, 0.005, 0.03);
    const ReadResult read = ReadBack(page.Objects());
    ASSERT_EQ(read.songs.size(), 1u);
    const Melody expected = ParseClean("title=歌\n1=G 2/4 4=80\n3 2 |");
    EXPECT_EQ(read.songs[0].melody, expected) << Both(read.songs[0].melody, expected);
    EXPECT_TRUE(read.unread.empty());
}

// Underlines drawn one per group or one per note read alike.
TEST(HandPlaced, UnderlinesPerGroupOrPerNote) {
    for (const bool perGroup : {true, false}) {
        Page page;
        Header(page, 0.05);
        const double y = 0.2, h = 0.03;
        for (int k = 0; k < 4; ++k) page.Char(static_cast<char16_t>(u'1' + k), 0.1 + k * 0.03, y, h);
        page.Char(u'5', 0.24, y, h);
        page.Char(u'6', 0.30, y, h);
        if (perGroup) {
            page.Add<CMuLine>(0.1, y + h * 1.02, 0.105, 0.003);   // 1 2 3 4: eighths, two groups in one line
            page.Add<CMuLine>(0.16, y + h * 1.15, 0.045, 0.003);  // 3 4: sixteenths
        } else {
            for (int k = 0; k < 4; ++k) page.Add<CMuLine>(0.1 + k * 0.03, y + h * 1.02, h / 2, 0.003);
            for (int k = 2; k < 4; ++k) page.Add<CMuLine>(0.1 + k * 0.03, y + h * 1.15, h / 2, 0.003);
        }
        page.Add<CMuBar>(0.36, y - 0.003, 0.005, h * 1.3);
        const ReadResult read = ReadBack(page.Objects());
        ASSERT_EQ(read.songs.size(), 1u);
        const Melody expected = ParseClean("title=小曲\n1=D 3/4\nq1 q2 s3 s4 5 6 |", true);
        EXPECT_EQ(read.songs[0].melody, expected) << perGroup << "\n" << Both(read.songs[0].melody, expected);
    }
}

// A stray glyph, a dot of no digit, a bar too long for its time: warnings that name the
// objects; the stray ones are left unread and no note is made of them.
TEST(HandPlaced, WhatCannotBePlacedIsNamed) {
    Page page;
    Header(page, 0.05);
    const double y = 0.2, h = 0.025;
    const auto bar = [&page, y, h](double x) { page.Add<CMuBar>(x, y - 0.003, 0.005, h * 1.2); };
    page.Char(u'1', 0.10, y, h);
    page.Char(u'2', 0.15, y, h);
    page.Char(u'3', 0.20, y, h);
    bar(0.25);
    const std::size_t longBar = page.Char(u'5', 0.29, y, h);   // four beats in 3/4
    page.Char(u'6', 0.34, y, h);
    page.Char(u'7', 0.39, y, h);
    page.Char(u'1', 0.44, y, h);
    bar(0.49);
    page.Char(u'1', 0.53, y, h);
    bar(0.58);
    const std::size_t dot = page.Add<CMuDot>(0.365, y + 2.2 * h, 0.012, 0.012);   // under no digit, far below the row
    const std::size_t accent = page.Add<CMuAccent>(0.7, y, 0.02, 0.02);            // a mark no song holds
    const ReadResult read = ReadBack(page.Objects());
    ASSERT_EQ(read.songs.size(), 1u);
    const Melody expected = ParseClean("title=小曲\n1=D 3/4\n1 2 3 | 5 6 7 1 | 1 |", true);
    EXPECT_EQ(read.songs[0].melody, expected) << Both(read.songs[0].melody, expected);
    const auto named = [&read](std::size_t object, std::u16string_view words) {
        for (const ReadWarning& warning : read.warnings)
            if (warning.message.find(words) != std::u16string::npos &&
                std::find(warning.objects.begin(), warning.objects.end(), object) != warning.objects.end())
                return true;
        return false;
    };
    EXPECT_TRUE(named(longBar, u"第 2 小节"));
    EXPECT_TRUE(named(dot, u"不能放入"));
    EXPECT_TRUE(named(accent, u"不能放入"));
    for (const std::size_t stray : {dot, accent})
        EXPECT_NE(std::find(read.unread.begin(), read.unread.end(), stray), read.unread.end());
}

// Nothing but scattered objects, or objects with boxes of any double: no song, no crash.
TEST(HandPlaced, ObjectsWithoutMusicReadAsNoSong) {
    Page page;
    page.Text(u"一段说明文字", 0.1, 0.1, 0.03);
    page.Add<CMuDot>(0.5, 0.5, 0.01, 0.01);
    const std::size_t odd = page.Add<CMuBar>(std::numeric_limits<double>::quiet_NaN(), 1e308, -1e308, 0);
    const ReadResult read = ReadBack(page.Objects());
    EXPECT_TRUE(read.songs.empty());
    EXPECT_EQ(read.unread.size(), page.Objects().size());
    EXPECT_NE(std::find(read.unread.begin(), read.unread.end(), odd), read.unread.end());
}

}  // namespace
}  // namespace tonvela::readback::testing

namespace tonvela::readback::testing {
namespace {

// A glyph placed by hand far below a set song is no part of it (no second verse): the song
// leaves it unread, and an edit of the song as jianpu leaves it where it stands.
TEST(HandPlaced, AGlyphFarFromASongIsNotTheSongs) {
    typeset::SetSong song = typeset::SetMelody(ParseClean("title=歌\n1=C 4/4\n1 2 3 4 | 5 6 7 1' |\nL: 一 二 三 四 五 六 七 八"), {});
    const double bottom = song.bottom;
    for (const auto& [x, y] : {std::pair{0.5, bottom + 0.15}, std::pair{0.5, bottom + 0.4}}) {
        CMuList objects;
        for (const auto& object : song.objects) objects.Append(Clone(*object));
        auto star = std::make_unique<CMuChar>();
        star->glyph = u'★';
        star->x = x, star->y = y, star->cx = 0.025, star->cy = 0.025;
        objects.Append(std::move(star));
        const std::size_t starIndex = objects.size() - 1;
        const ReadResult read = ReadBack(objects);
        ASSERT_EQ(read.songs.size(), 1u);
        EXPECT_NE(std::find(read.unread.begin(), read.unread.end(), starIndex), read.unread.end()) << y;
        const std::vector<std::size_t>& taken = read.songs[0].objects;
        EXPECT_EQ(std::find(taken.begin(), taken.end(), starIndex), taken.end()) << y;
    }
}

}  // namespace
}  // namespace tonvela::readback::testing
