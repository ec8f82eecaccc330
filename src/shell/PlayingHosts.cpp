/*
 * Lets playback mark the sounding note on either a score view or a jianpu preview through one
 * interface. Both hosts hold their widget in a QPointer, so once it is destroyed Surface gives
 * null and Shows gives false. Area and Follow mostly use the widget unchecked, so ask those two
 * first.
 */
#include "shell/PlayingHosts.h"

#include "shell/JianpuPreview.h"
#include "view/VantoView.h"

namespace tonvela {

namespace {

// QRect's two-corner constructor includes the bottom-right point, hence the minus one: left 10 and
// right 30 cover x from 10 to 29, a width of 20.
QRect ToQRect(const Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

class ViewHost final : public PlayingMarkHost {
public:
    explicit ViewHost(CVantoView& view) : view_(&view) {}
    QWidget* Surface() const override { return view_ ? view_->viewport() : nullptr; }
    bool Shows(const CMuObj* object) const override { return view_ && view_->GetDocument().objects.Contains(object); }
    QRect Area(const CMuObj& object) const override {
        // Only the top-left corner goes through the placement; width and height are added to it
        // unscaled.
        const PagePlacement placement = view_->Placement();
        const Point topLeft = placement.PageToClient({object.rect.left, object.rect.top});
        return ToQRect({topLeft.x, topLeft.y, topLeft.x + object.rect.Width(), topLeft.y + object.rect.Height()});
    }
    void Follow(const CMuObj& object) override { view_->ScrollIntoView(object.rect); }

private:
    QPointer<CVantoView> view_;
};

class PreviewHost final : public PlayingMarkHost {
public:
    PreviewHost(JianpuPreview& preview, QScrollArea& area) : preview_(&preview), area_(&area) {}
    QWidget* Surface() const override { return preview_ && area_ ? preview_.data() : nullptr; }
    bool Shows(const CMuObj* object) const override { return preview_ && preview_->Song().objects.Contains(object); }
    // The preview paints its pages at the song's own page pixels.
    QRect Area(const CMuObj& object) const override { return ToQRect(object.rect); }
    void Follow(const CMuObj& object) override {
        // The centre is what must come into sight, with a margin of 40 pixels on each side.
        const QPoint centre = ToQRect(object.rect).center();
        area_->ensureVisible(centre.x(), centre.y(), 40, 40);
    }

private:
    QPointer<JianpuPreview> preview_;
    QPointer<QScrollArea> area_;
};

}  // namespace

std::unique_ptr<PlayingMarkHost> MarkInView(CVantoView& view) { return std::make_unique<ViewHost>(view); }

std::unique_ptr<PlayingMarkHost> MarkInPreview(JianpuPreview& preview, QScrollArea& area) {
    return std::make_unique<PreviewHost>(preview, area);
}

}  // namespace tonvela
