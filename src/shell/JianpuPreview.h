#pragma once
// The jianpu panel's preview: the set song on pages as wide as the widget, painted by the
// same page drawing as the score windows. Pages are rendered when first shown and kept
// until the song or the width changes.

#include <QImage>
#include <QWidget>

#include <map>
#include <memory>

#include "document/VantoDoc.h"
#include "view/PageGeometry.h"

namespace tonvela {

class FontCache;

class JianpuPreview : public QWidget {
    Q_OBJECT
public:
    JianpuPreview(FontCache& fonts, QWidget* parent = nullptr);

    // Shows `song`, a score of its own (positions in page widths), in place of the last;
    // laid out again unless it already is at this preview's page width.
    void SetSong(std::unique_ptr<CVantoDoc> song);
    const CVantoDoc& Song() const { return *song_; }
    int PageWidth() const { return geometry_.pageWidth; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Relayout();

    FontCache& fonts_;
    std::unique_ptr<CVantoDoc> song_ = std::make_unique<CVantoDoc>();
    PageGeometry geometry_;
    std::map<int, QImage> pages_;
};

}  // namespace tonvela
