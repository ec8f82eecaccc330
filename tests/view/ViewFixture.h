#pragma once
// A page view on its own document, shown on the offscreen platform with a client area of
// an exact size (no frame, no scroll bars taking room).

#include <QApplication>
#include <QFrame>

#include <gtest/gtest.h>

#include <memory>

#include "model/LineObjects.h"
#include "view/VantoView.h"

namespace tonvela::test {

struct ShownView {
    FontCache fonts;
    std::shared_ptr<CVantoDoc> document = std::make_shared<CVantoDoc>();
    std::unique_ptr<CVantoView> view;

    explicit ShownView(int clientWidth, int clientHeight, int pageCount = 1) {
        document->pageCount = pageCount;
        view = std::make_unique<CVantoView>(document, fonts);
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->resize(clientWidth, clientHeight);
        view->show();
        QApplication::processEvents();
    }

    template <class T>
    T* Add(double x, double y, double cx, double cy) {
        auto obj = std::make_unique<T>();
        obj->x = x;
        obj->y = y;
        obj->cx = cx;
        obj->cy = cy;
        return static_cast<T*>(document->Adopt(std::move(obj)));
    }

    QRgb SurfacePixel(int x, int y) const { return view->Surface().pixel(x, y) & 0xFFFFFF; }
};

// An object that fills its box and counts how often it is drawn on screen.
class CountingObject : public CMuObj {
public:
    void Draw(DrawContext& dc, bool printing) const override {
        ++draws;
        EXPECT_FALSE(printing);
        dc.Rectangle(rect);
    }
    mutable int draws = 0;
};

}  // namespace tonvela::test
