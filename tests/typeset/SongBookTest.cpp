// A song book: the contents list each song on the page it starts, every song starts at the
// top of a page of its own, and the contents' own pages are counted.
#include <gtest/gtest.h>

#include <cmath>

#include "typeset/SetSupport.h"
#include "typeset/SongBook.h"

namespace tonvela::typeset::testing {
namespace {

// Sets small books of songs and compares the page numbers they report with what is printed.
// MakeBook reads the texts into melodies and pairs each with a title; SetSongBook sets the pairs,
// and ContentsRows reads the contents back from the placed characters, so the tests see the rows
// as a reader would. The songs hold pointers into the melodies beside them, so a Book must outlive
// the setting, and its melodies must not grow once the songs are made.
struct Book {
    std::vector<Melody> melodies;
    std::vector<BookSong> songs;
};

Book MakeBook(const std::vector<std::string>& texts) {
    Book book;
    book.melodies.reserve(texts.size());
    for (const std::string& text : texts) book.melodies.push_back(ReadClean(text));
    // Addresses are taken in a second loop, when the vector has its final size and no push can
    // move the melodies.
    for (std::size_t i = 0; i < texts.size(); ++i)
        book.songs.push_back({&book.melodies[i], SongTitle(book.melodies[i], u"song " + Utf8ToUtf16(std::to_string(i + 1)))});
    return book;
}

// The contents as read from the page: each row's text left of its leader and its number.
std::vector<std::pair<std::string, int>> ContentsRows(const SetBook& set, const LayoutSettings& s) {
    std::vector<const CMuChar*> chars;
    // Objects lie on one continuous y axis, page after page, so the bound keeps out characters of
    // the songs' pages that happen to have the same height.
    for (const auto& o : set.objects)
        if (const CMuChar* c = AsPlainChar(*o); c != nullptr && c->cy == metrics::CONTENTS_H && c->y < set.contentsPages * s.pageHeight)
            chars.push_back(c);
    std::sort(chars.begin(), chars.end(), [](const CMuChar* a, const CMuChar* b) { return a->y != b->y ? a->y < b->y : a->x < b->x; });
    std::vector<std::pair<std::string, int>> rows;
    // -1 stands for no row begun, so the first flush adds nothing and a book without contents
    // characters gives no rows.
    double y = -1;
    std::string title, number;
    // A row without a number gets -1, which matches no page, instead of making stoi throw on an
    // empty string.
    const auto flush = [&] {
        if (y >= 0) rows.push_back({title, number.empty() ? -1 : std::stoi(number)});
        title.clear();
        number.clear();
    };
    for (const CMuChar* c : chars) {
        if (c->y != y) {
            flush();
            y = c->y;
        }
        if (c->glyph == u'.') continue;
        // Digits right of the leader are the page number.
        if (c->glyph >= u'0' && c->glyph <= u'9' && c->x > 0.8) number += char(c->glyph);
        else title += Utf8(std::u16string(1, c->glyph));
    }
    // Rows are stored when the next one begins, so the last needs a flush of its own.
    flush();
    return rows;
}

TEST(SongBook, TheContentsListEachSongOnThePageItStarts) {
    const std::string longSong = "title=Long\n" + [] {
        std::string music;
        for (int bar = 0; bar < 160; ++bar) music += "1 2 3 4 |\n";
        return music;
    }();
    const Book book = MakeBook({"title=小河淌水\n1 2 3 4 |", longSong, "5 6 7 1' |", "subtitle=Only a subtitle\n1 |"});
    const LayoutSettings settings;
    const SetBook set = SetSongBook(book.songs, settings);
    EXPECT_EQ(set.contentsPages, 1);
    ASSERT_EQ(set.firstPages.size(), 4u);
    EXPECT_EQ(set.firstPages[0], 2);
    EXPECT_EQ(set.firstPages[1], 3);
    // The long song starts on page 3; if it took a single page, the next would start on 4.
    EXPECT_GT(set.firstPages[2], 4) << "the long song takes more than one page";
    EXPECT_EQ(set.firstPages[3], set.firstPages[2] + 1);
    EXPECT_EQ(ContentsRows(set, settings),
              (std::vector<std::pair<std::string, int>>{{"小河淌水", 2}, {"Long", 3}, {"song 3", set.firstPages[2]},
                                                        {"Only a subtitle", set.firstPages[3]}}));
    // Every song's first object stands at the top of its first page.
    for (std::size_t i = 0; i < book.songs.size(); ++i) {
        // Pages count from 1: page 3 begins two page heights down.
        const double pageTop = (set.firstPages[i] - 1) * settings.pageHeight;
        // Stays this large if the page holds no object, so an empty page fails the check below.
        double highest = 1e9;
        for (const auto& o : set.objects)
            if (o->y >= pageTop && o->y < pageTop + settings.pageHeight) highest = std::min(highest, o->y);
        EXPECT_NEAR(highest, pageTop + settings.marginTop, 0.03) << i;
    }
}

TEST(SongBook, ManySongsTakeSeveralPagesOfContentsAndAreCountedAfterThem) {
    std::vector<std::string> texts;
    for (int i = 0; i < 70; ++i) texts.push_back("title=Song " + std::to_string(i + 1) + "\n1 2 3 4 |");
    const Book book = MakeBook(texts);
    const LayoutSettings settings;
    const SetBook set = SetSongBook(book.songs, settings);
    EXPECT_GE(set.contentsPages, 2);
    EXPECT_EQ(set.firstPages.front(), set.contentsPages + 1);
    // Each song fills one page: after two pages of contents, the first would start on 3 and the
    // seventieth on 72.
    EXPECT_EQ(set.firstPages.back(), set.contentsPages + 70);
    const auto rows = ContentsRows(set, settings);
    // Stops the test here on a wrong count, before the loop indexes firstPages by row.
    ASSERT_EQ(rows.size(), 70u);
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].second, set.firstPages[i]);
    // No contents row runs past a page's bottom margin.
    for (const auto& o : set.objects) {
        if (o->y >= set.contentsPages * settings.pageHeight) continue;
        const double inPage = std::fmod(o->y + o->cy, settings.pageHeight);
        EXPECT_LE(inPage, settings.pageHeight - settings.marginBottom + 1e-9);
    }
}

TEST(SongBook, ALongTitleIsCutAndKeepsItsLeaderAndNumber) {
    const Book book = MakeBook({"title=" + std::string(90, 'W') + "\n1 |"});
    const SetBook set = SetSongBook(book.songs, {});
    const auto rows = ContentsRows(set, {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].second, 2);
    EXPECT_LT(rows[0].first.size(), 90u);
    for (const auto& o : set.objects) EXPECT_LE(Right(*o), 0.92 + 1e-9);
}

}  // namespace
}  // namespace tonvela::typeset::testing
