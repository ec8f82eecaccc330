#pragma once
// A view without widgets for undo records: page width 1024 (pages 1465 high) unless set.

#include "document/EditTarget.h"
#include "document/PageFit.h"

namespace tonvela::test {

class FakeView : public EditTarget {
public:
    explicit FakeView(CVantoDoc& document) : document_(document) {}
    CVantoDoc& Document() override { return document_; }
    ObjectRefs& Selection() override { return selection; }
    int PageWidth() override { return pageWidth; }
    void FitPageCount() override { tonvela::FitPageCount(document_, ToPixel(pageWidth * PAGE_ASPECT)); }
    void RedrawCanvas() override { ++redraws; }
    void NotifyOtherViews() override {}

    int pageWidth = 1024;
    ObjectRefs selection;
    int redraws = 0;

private:
    CVantoDoc& document_;
};

}  // namespace tonvela::test
