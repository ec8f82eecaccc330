// The one road from a song to score objects: what it reads, what it sets, and the new score
// it makes, as the panel, song files and MusicXML files take it.
#include <gtest/gtest.h>

#include <algorithm>

#include "document/ScoreFile.h"
#include "files/SongSetting.h"
#include "model/MuChar.h"
#include "shorthand/Shorthand.h"

namespace tonvela {
namespace {

std::vector<std::uint8_t> Bytes(const CVantoDoc& doc) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(WriteScore(doc, bytes), ScoreError::None);
    return bytes;
}

// Errors or not, what reads is set, for the panel's preview; the errors say whether it may
// go into a score.
TEST(SongSetting, WhatReadsIsSetAndTheErrorsSayWhetherItMayBePlaced) {
    struct Case {
        const char* text;
        bool errors;
        bool warnings;
        std::size_t digits;  // notes set
    };
    for (const Case& c : {Case{"1 2 3", false, false, 3}, Case{"1 2 3 4 5 |", false, true, 5},
                          Case{"1 2 ( 3", true, false, 3}, Case{"1 2z 3", true, false, 2}, Case{"", false, false, 0}}) {
        SCOPED_TRACE(c.text);
        const SongSetting setting = SetSongText(c.text);
        EXPECT_EQ(setting.HasErrors(), c.errors);
        const bool warned = std::any_of(setting.diagnostics.begin(), setting.diagnostics.end(),
                                        [](const auto& d) { return d.severity == melody::Severity::Warning; });
        EXPECT_EQ(warned, c.warnings);
        EXPECT_EQ(setting.melody, shorthand::ReadShorthand(c.text).melody);
        std::size_t digits = 0;  // outside the header, which has "1=C" and "4/4"
        for (const typeset::SetBlock& block : setting.song.blocks) {
            for (std::size_t i = block.firstObject; i < block.endObject && !block.header; ++i) {
                const auto* glyph = dynamic_cast<const CMuChar*>(setting.song.objects[i]);
                if (glyph && glyph->glyph >= u'1' && glyph->glyph <= u'7') ++digits;
            }
        }
        EXPECT_EQ(digits, c.digits);
    }
}

// The settings reach the typesetter: the panel places a song below what a score holds.
TEST(SongSetting, TheSettingsPlaceTheSong) {
    typeset::LayoutSettings low;
    low.top = 0.9;
    const SongSetting top = SetSongText("1 2 3");
    const SongSetting below = SetSongText("1 2 3", low);
    ASSERT_FALSE(below.song.objects.empty());
    double highest = 1e9;
    for (const auto& object : below.song.objects) highest = std::min(highest, object->y);
    EXPECT_GE(highest, 0.9);
    EXPECT_GT(below.song.bottom, top.song.bottom);
}

// A typed song and the same melody set as it is (as a MusicXML part is) give one score.
TEST(SongSetting, TextAndMelodyGiveTheSameScore) {
    const char* text = "title=长歌\n1=D 3/4\n1 q2 q3 5 | 6 - 5 |\nL: 长 歌 一 曲 唱 不 完\n";
    const std::unique_ptr<CVantoDoc> typed = ScoreOfSong(SetSongText(text).song);
    const std::unique_ptr<CVantoDoc> given = ScoreOfSong(SetSongMelody(shorthand::ReadShorthand(text).melody).song);
    EXPECT_GT(typed->objects.size(), 10u);
    EXPECT_EQ(Bytes(*typed), Bytes(*given));
    EXPECT_FALSE(typed->IsModified());
    EXPECT_TRUE(typed->GetPathName().empty());
    EXPECT_TRUE(typed->GetTitle().empty());
}

// A song of many lines goes on over every page it reaches, and no further.
TEST(SongSetting, TheScoreHasEveryPageTheSongReaches) {
    std::string text;
    for (int bar = 0; bar < 300; ++bar) text += "1 q2 q3 5 5 | ";
    const SongSetting setting = SetSongText(text);
    double bottom = 0;
    for (const auto& object : setting.song.objects) bottom = std::max(bottom, object->y + object->cy);
    const std::unique_ptr<CVantoDoc> doc = ScoreOfSong(SetSongText(text).song);
    EXPECT_GT(doc->pageCount, 1);
    EXPECT_GE(doc->pageCount * PAGE_ASPECT, bottom);
    EXPECT_LT((doc->pageCount - 1) * PAGE_ASPECT, bottom);
}

// What the page cannot show as asked (a chord without a diagram) is a warning where the text
// first names that chord, among the reader's own in text order.
TEST(SongSetting, TheTypesettersWarningsStandWhereTheTextSaysWhatTheyAreAbout) {
    const SongSetting setting = SetSongText("diagrams=guitar\n\"C\" 1 2 3 4 5 |\n\"C13#11\" 1 - - - |");
    EXPECT_FALSE(setting.HasErrors());
    std::vector<std::u16string> described;
    for (const melody::Diagnostic& d : setting.diagnostics) described.push_back(melody::Describe(d));
    EXPECT_EQ(described, (std::vector<std::u16string>{u"第 2 行第 15 列：警告：这一小节有 5 拍，4/4 拍的小节应有 4 拍",
                                                       u"第 3 行第 10 列：警告：和弦图：没有「C13♯11」的指法，只写了和弦名"}));
}

}  // namespace
}  // namespace tonvela
