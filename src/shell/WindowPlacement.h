#pragma once
// Where a new score window opens in the window area, and how large: three quarters of the
// area, or wider where that shows the page's whole width (never wider than the area),
// cascaded below and right of the windows already open. A window made before the area has
// its size (at start-up, before the main window shows and the window manager maximises
// it) is placed once it has, and again as that size settles, until the user moves or
// resizes it.

#include <QObject>
#include <QPointer>
#include <QRect>

#include <vector>

class QMdiArea;

namespace tonvela {

class CChildFrame;

class WindowPlacement : public QObject {
public:
    explicit WindowPlacement(QMdiArea& area);

    // Sizes, places and shows `frame`, a window just added to the area.
    void Place(CChildFrame& frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // `cascade`: the window's step down the cascade, from 0.
    void PlaceNow(CChildFrame& frame, int cascade);

    QMdiArea& area_;
    QWidget* viewport_;  // the area's, where windows live
    struct Pending {
        QPointer<CChildFrame> frame;
        int cascade;
        QRect placed;  // where it was put last; elsewhere, the user has moved it
    };
    std::vector<Pending> pending_;  // shown before the area had its size
};

}  // namespace tonvela
