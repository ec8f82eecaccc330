/*
 * Paints a set song as a column of page images. SetSong swaps in a score already laid out, takes
 * the page geometry from that layout and drops the old images; paintEvent renders pages as they
 * come into view. A resize leaves the shown song as it is and just signals that another page width
 * is wanted, which the owner answers with a new SetSong.
 */
#include "shell/JianpuPreview.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <utility>

#include "gfx/FontCache.h"
#include "view/PageRenderer.h"

namespace tonvela {

JianpuPreview::JianpuPreview(FontCache& fonts, QWidget* parent) : QWidget(parent), fonts_(fonts) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

std::unique_ptr<CVantoDoc> JianpuPreview::SetSong(std::unique_ptr<CVantoDoc> song) {
    // A new score each time: the old one goes whole, with everything it kept about its
    // objects.
    std::unique_ptr<CVantoDoc> old = std::exchange(song_, std::move(song));
    // The width comes from the song's own layout, not from the widget, so drawing and layout agree
    // while a resize waits for its new setting.
    geometry_ = PageGeometry::Compute(std::max(1, song_->layoutWidth), 1.0, song_->pageCount);
    pages_.clear();
    setMinimumHeight(geometry_.TotalHeight());
    updateGeometry();
    update();
    return old;
}

int JianpuPreview::heightForWidth(int width) const {
    return PageGeometry::Compute(std::max(1, width), 1.0, song_->pageCount).TotalHeight();
}

QSize JianpuPreview::sizeHint() const { return {320, heightForWidth(320)}; }

int JianpuPreview::WantedPageWidth() const { return PageGeometry::Compute(std::max(1, width()), 1.0, 1).pageWidth; }

void JianpuPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (WantedPageWidth() != geometry_.pageWidth) emit WidthChanged();
}

void JianpuPreview::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    const QRect shown = event->rect();
    const int first = std::max(0, shown.top() / geometry_.pageHeight);
    const int last = std::min(geometry_.pageCount - 1, shown.bottom() / geometry_.pageHeight);
    // Only pages near the shown ones stay: a long song costs the memory of a few pages.
    std::erase_if(pages_, [first, last](const auto& entry) { return entry.first < first - 1 || entry.first > last + 1; });
    for (int page = first; page <= last; ++page) {
        // The lookup adds a null image for a page not kept, and null is the mark that it must be
        // rendered.
        QImage& image = pages_[page];
        if (image.isNull()) {
            image = QImage(geometry_.pageWidth, geometry_.pageHeight, QImage::Format_RGB32);
            RenderPage(image, *song_, geometry_, page, false, fonts_);
        }
        painter.drawImage(0, page * geometry_.pageHeight, image);
    }
}

}  // namespace tonvela
