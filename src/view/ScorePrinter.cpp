#include "view/ScorePrinter.h"

#include <QFontMetrics>

#include <algorithm>

#include "gfx/QtDrawContext.h"

namespace tonvela {

namespace {

// Whether `r` and the band's rectangle (0, top, w, bottom) share a pixel.
bool MeetsBand(const Rect& r, int w, const PageBand& band) {
    return std::max(r.left, 0) < std::min(r.right, w) && std::max(r.top, band.top) < std::min(r.bottom, band.bottom);
}

// Moves an object up by `shift` page widths and lays it out for the sheet; puts back the
// exact `y` it had and its layout in the whole score when it ends, even by an exception.
class SheetPlacement {
public:
    SheetPlacement(CMuObj& obj, double shift, int width) : obj_(obj), y_(obj.y), width_(width) {
        obj_.y -= shift;
        obj_.Layout(width_);
    }
    ~SheetPlacement() {
        obj_.y = y_;
        obj_.Layout(width_);
    }
    SheetPlacement(const SheetPlacement&) = delete;
    SheetPlacement& operator=(const SheetPlacement&) = delete;

private:
    CMuObj& obj_;
    double y_;
    int width_;
};

}  // namespace

Footer Footer::Of(int w, int h, int page, int pageCount) {
    return {ToPixel(w * FOOTER_FONT_FRACTION),
            ToPixel(h * FOOTER_TOP_FRACTION),
            ToPixel(w * FOOTER_LEFT_FRACTION),
            ToPixel(w * FOOTER_RIGHT_FRACTION),
            QStringLiteral("欢迎使用《%1》").arg(QStringLiteral("Tonvela")),
            QStringLiteral("%1 / %2").arg(page).arg(pageCount)};
}

PageBand PageBand::Of(int w, int page) {
    return {ToPixel((page - 1.0) * w * PAGE_ASPECT), ToPixel(static_cast<double>(page) * w * PAGE_ASPECT)};
}

ScorePrinter::ScorePrinter(CVantoDoc& document, FontCache& fonts)
    : document_(document), fonts_(fonts), screenWidth_(document.layoutWidth) {}

ScorePrinter::~ScorePrinter() {
    if (document_.layoutWidth != screenWidth_) document_.LayoutAll(screenWidth_);
}

int ScorePrinter::PageCount() const { return std::max(1, document_.pageCount); }

void ScorePrinter::PrintPage(QPainter& painter, int page) {
    const int w = painter.device()->width();
    const int h = painter.device()->height();
    // Laid out at the printable width once per job: a view repainting while the job runs
    // may have laid the score out at its own width in between.
    if (document_.layoutWidth != w) document_.LayoutAll(w);

    const PageBand band = PageBand::Of(w, page);
    const double shift = (page - 1) * PAGE_ASPECT;
    {
        // Black text in opaque white cells, the base pen and brush, no scaling.
        QtDrawContext dc(painter, fonts_);
        dc.SelectPen(Pen{});
        dc.SelectBrush(Brush{});
        dc.SetTextBackground(TextBackground::Opaque);
        for (CMuObj* obj : document_.ObjectsReaching(band.top, band.bottom)) {
            if (!MeetsBand(obj->rect, w, band)) continue;
            const SheetPlacement onSheet(*obj, shift, w);
            obj->Draw(dc, true);
        }
    }

    const Footer footer = Footer::Of(w, h, page, PageCount());
    const FontCache::Entry& font = fonts_.Get(DEFAULT_FACE, footer.fontHeight);
    painter.save();
    painter.setFont(font.font);
    painter.setPen(QColor(0, 0, 0));
    const QFontMetrics metrics(font.font, painter.device());
    for (const auto& [x, text] : {std::pair{footer.leftX, footer.leftText}, std::pair{footer.rightX, footer.rightText}}) {
        // Plain text in an opaque white cell, its top-left corner at the point.
        painter.fillRect(QRect(x, footer.top, metrics.horizontalAdvance(text), footer.fontHeight), QColor(255, 255, 255));
        painter.drawText(QPoint(x, footer.top + font.ascent), text);
    }
    painter.restore();
}

int ScorePrinter::PrintPages(QPagedPaintDevice& device, QPainter& painter, int first, int last,
                             const PrintProgress& progress) {
    first = std::max(first, 1);
    last = std::min(last, PageCount());
    return PrintSheets(device, painter, std::max(0, last - first + 1), [first](int sheet) { return first + sheet; },
                       progress);
}

int ScorePrinter::PrintSheets(QPagedPaintDevice& device, QPainter& painter, int sheets,
                              const std::function<int(int)>& pageOf, const PrintProgress& progress) {
    int printed = 0;
    for (; printed < sheets; ++printed) {
        if (progress && !progress(printed + 1, sheets)) break;
        if (printed > 0 && !device.newPage()) break;
        PrintPage(painter, pageOf(printed));
    }
    return printed;
}

}  // namespace tonvela
