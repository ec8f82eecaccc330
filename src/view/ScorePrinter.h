#pragma once
// Printing a score: one score page per sheet, scaled so that the page width fills the
// sheet's printable width, with a footer line naming the product and the page number. One
// function prints one page on any paint device in that device's own pixels (printer, PDF
// writer, preview, image); printing, preview, printing from the command line and PDF
// export all go through it.

#include <QPainter>
#include <QPagedPaintDevice>
#include <QString>

#include <functional>

#include "document/VantoDoc.h"
#include "gfx/FontCache.h"

namespace tonvela {

inline constexpr double FOOTER_FONT_FRACTION = 0.025 / 1.4;  // of the printable width
inline constexpr double FOOTER_TOP_FRACTION = 0.97;          // of the printable height
inline constexpr double FOOTER_LEFT_FRACTION = 0.02;
inline constexpr double FOOTER_RIGHT_FRACTION = 0.9;

// The footer of sheet `page` of `pageCount` on a sheet W x H device pixels: both texts have
// their top-left corner at their point.
struct Footer {
    int fontHeight;
    int top;
    int leftX;
    int rightX;
    QString leftText;   // "欢迎使用《Tonvela》"
    QString rightText;  // "p / N"
    static Footer Of(int w, int h, int page, int pageCount);
};

// The rows of the whole score, laid out at printable width `w`, that score page `page`
// (from 1) covers: [top, bottom).
struct PageBand {
    int top;
    int bottom;
    static PageBand Of(int w, int page);
};

// Called before each sheet with the sheet's place in the job (from 1) and the job's size;
// answers false to stop the job there.
using PrintProgress = std::function<bool(int sheet, int sheets)>;

// One print job of one score. While it lives the score is laid out at the sheets' printable
// width; when it ends, however it ends (done, cancelled, failed), the score is laid out
// again at the width it had, so every view finds its own layout. The score's data is the
// same, bit for bit, afterwards.
class ScorePrinter {
public:
    ScorePrinter(CVantoDoc& document, FontCache& fonts);
    ~ScorePrinter();
    ScorePrinter(const ScorePrinter&) = delete;
    ScorePrinter& operator=(const ScorePrinter&) = delete;

    // The number of the last page: the page count, at least 1.
    int PageCount() const;

    // Prints score page `page` (from 1) on the painter's device, whose width and height are
    // the printable width W and height H: every object whose rect meets the page's band, in
    // drawing order, moved up by the pages above it, drawn the paper way; then the footer.
    void PrintPage(QPainter& painter, int page);

    // Prints pages `first` to `last`, one per sheet, on `device`, which `painter` paints on.
    // Returns the number of sheets printed; fewer than asked when `progress` stopped the job.
    int PrintPages(QPagedPaintDevice& device, QPainter& painter, int first, int last,
                   const PrintProgress& progress = {});
    // The same for `sheets` sheets, sheet i (from 0) showing page `pageOf(i)`: copies
    // repeat pages.
    int PrintSheets(QPagedPaintDevice& device, QPainter& painter, int sheets, const std::function<int(int)>& pageOf,
                    const PrintProgress& progress = {});

private:
    CVantoDoc& document_;
    FontCache& fonts_;
    int screenWidth_;  // the layout width found, put back at the end
};

}  // namespace tonvela
