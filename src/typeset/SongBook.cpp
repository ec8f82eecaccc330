#include "typeset/SongBook.h"

#include <algorithm>
#include <cmath>

#include "melody/Diagnostic.h"
#include "typeset/Metrics.h"
#include "typeset/TextRun.h"
#include "typeset/Typesetter.h"

namespace tonvela::typeset {

using namespace metrics;

namespace {

// The page a position lies on, counted from 0.
int PageOf(double y, double pageHeight) { return std::max(0, static_cast<int>(std::floor(y / pageHeight))); }

int RowsPerPage(const LayoutSettings& s, bool first) {
    const double room = s.pageHeight - s.marginTop - s.marginBottom - (first ? CONTENTS_TITLE_PITCH : 0);
    return std::max(1, static_cast<int>(std::floor(room / CONTENTS_PITCH)));
}

int ContentsPages(std::size_t entries, const LayoutSettings& s) {
    const int first = RowsPerPage(s, true), later = RowsPerPage(s, false);
    if (entries <= std::size_t(first)) return 1;
    return 1 + static_cast<int>((entries - std::size_t(first) + std::size_t(later) - 1) / std::size_t(later));
}

// One line of the contents: the title at the left (cut to leave room for the leader), the
// page number at the right, dots between them.
void AddContentsRow(CMuList& objects, const std::u16string& title, int page, double left, double right, double y) {
    const std::u16string number = NumberText(page);
    const double numberLeft = right - TextWidth(number, CONTENTS_H);
    AddText(objects, number, numberLeft, y, CONTENTS_H);
    const double room = std::max(0.0, numberLeft - left - CONTENTS_LEADER_ROOM);
    const FittedText fitted = FitText(title, CONTENTS_H, room);
    AddText(objects, fitted.text, left, y, CONTENTS_H);
    const double dotWidth = CharWidth(u'.', CONTENTS_H);
    // The dots stand on a grid of the leader's pitch, so that the leaders of all rows line up.
    double x = left + std::ceil((fitted.width + CONTENTS_LEADER_GAP) / CONTENTS_LEADER_PITCH) * CONTENTS_LEADER_PITCH;
    for (; x + dotWidth <= numberLeft - CONTENTS_LEADER_GAP; x += CONTENTS_LEADER_PITCH) AddText(objects, u".", x, y, CONTENTS_H);
}

}  // namespace

std::u16string SongTitle(const Melody& melody, std::u16string fallback) {
    if (!melody.header.title.empty()) return melody.header.title;
    if (!melody.header.subtitle.empty()) return melody.header.subtitle;
    return fallback;
}

SetBook SetSongBook(const std::vector<BookSong>& songs, const LayoutSettings& settings) {
    SetBook book;
    const double left = settings.marginLeft, right = 1.0 - settings.marginRight;
    book.contentsPages = ContentsPages(songs.size(), settings);
    int page = book.contentsPages;
    for (const BookSong& entry : songs) {
        LayoutSettings at = settings;
        at.top = page * settings.pageHeight + settings.marginTop;
        SetSong song = SetMelody(*entry.melody, at);
        book.firstPages.push_back(page + 1);
        for (const SetWarning& warning : song.warnings) book.warnings.push_back(entry.title + u"：" + warning.message);
        for (auto& object : song.objects.ReleaseAll()) book.objects.Append(std::move(object));
        book.bottom = std::max(book.bottom, song.bottom);
        // The next song starts on the page after this one's last.
        page = std::max(page, PageOf(song.bottom - 1e-9, settings.pageHeight)) + 1;
    }

    CMuList contents;
    const std::u16string heading = u"目录";
    AddText(contents, heading, (left + right - TextWidth(heading, TITLE_H)) / 2, settings.marginTop, TITLE_H);
    std::size_t row = 0;
    for (int p = 0; p < book.contentsPages && row < songs.size(); ++p) {
        double y = p * settings.pageHeight + settings.marginTop + (p == 0 ? CONTENTS_TITLE_PITCH : 0);
        for (int r = 0; r < RowsPerPage(settings, p == 0) && row < songs.size(); ++r, ++row, y += CONTENTS_PITCH)
            AddContentsRow(contents, songs[row].title, book.firstPages[row], left, right, y);
    }
    book.bottom = std::max(book.bottom, book.contentsPages * settings.pageHeight - settings.marginBottom);
    // The contents come first in the objects, as they come first in the book.
    for (auto& object : book.objects.ReleaseAll()) contents.Append(std::move(object));
    book.objects = std::move(contents);
    return book;
}

}  // namespace tonvela::typeset
