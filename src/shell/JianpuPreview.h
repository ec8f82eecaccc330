#pragma once
// The jianpu panel's preview: the set song on pages as wide as the widget, painted by the
// same page drawing as the score windows. Pages are rendered when first shown and kept
// until the song changes. The preview lays nothing out itself: a long song takes longer
// than a frame, so whoever sets the song lays it out, at the width the preview asks for.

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

    // Shows `song`, a score of its own (positions in page widths) laid out at the width it is
    // to be shown (CVantoDoc::LayoutAll), in place of the last, which it hands back.
    [[nodiscard]] std::unique_ptr<CVantoDoc> SetSong(std::unique_ptr<CVantoDoc> song);
    const CVantoDoc& Song() const { return *song_; }
    // The page width the song shown is laid out at, and the one the preview's width calls
    // for; they differ from a resize until the song comes laid out again.
    int PageWidth() const { return geometry_.pageWidth; }
    int WantedPageWidth() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // The preview's width calls for the song laid out at WantedPageWidth().
    void WidthChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    FontCache& fonts_;
    std::unique_ptr<CVantoDoc> song_ = std::make_unique<CVantoDoc>();
    PageGeometry geometry_;
    std::map<int, QImage> pages_;
};

}  // namespace tonvela
