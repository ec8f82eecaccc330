/*
 * Keeps a score object's box as fractions of the page width and turns it into a pixel rectangle on
 * request. Layout derives the rectangle from the stored box, so it must run again after the box or
 * the page width changes. The sizing queries read the traits of whatever record the virtual
 * GetRuntimeClass returns, so a derived class alters them by naming another record.
 */
#include "model/MuObj.h"

#include "model/KindTable.h"

namespace tonvela {

const ClassRecord& CMuObj::GetRuntimeClass() const { return ClassRecordOf(ClassId::Obj); }

void CMuObj::Serialize(MuArchive& ar) {
    ar.Reserved();
    // The same calls serve writing and reading, so their order and types are the stored layout.
    ar.Long(kind);
    ar.Double(x);
    ar.Double(y);
    ar.Double(cx);
    ar.Double(cy);
}

void CMuObj::Draw(DrawContext&, bool) const {}

void CMuObj::CopyFrom(const CMuObj& other) {
    if (&other == this) return;
    x = other.x;
    y = other.y;
    cx = other.cx;
    cy = other.cy;
    rect = other.rect;
    kind = other.kind;
}

bool CMuObj::IsEqual(const CMuObj& other) const {
    if (&other == this) return true;
    return x == other.x && y == other.y && cx == other.cx && cy == other.cy && rect == other.rect &&
           kind == other.kind;
}

bool CMuObj::CanMove() const { return true; }
bool CMuObj::CanSizeWidth() const { return GetRuntimeClass().traits.canSizeWidth; }
bool CMuObj::CanSizeHeight() const { return GetRuntimeClass().traits.canSizeHeight; }
bool CMuObj::KeepsAspect() const { return GetRuntimeClass().traits.keepsAspect; }

void CMuObj::GetMinSize(double& minWidth, double& minHeight) const {
    const ClassTraits& traits = GetRuntimeClass().traits;
    minWidth = traits.minWidth;
    minHeight = traits.minHeight;
}

void CMuObj::Layout(int pageWidth) {
    // Right and bottom are the truncated origin plus the truncated size, so objects of
    // equal size always get equal pixel sizes. ToPixel saturates, so the sums stay in range.
    rect.left = ToPixel(pageWidth * x);
    // Vertical values scale by the page width too: y = 0.5 at width 1000 gives 500, whatever the
    // page height.
    rect.top = ToPixel(pageWidth * y);
    int w = ToPixel(pageWidth * cx);
    int h = ToPixel(pageWidth * cy);
    // A size that truncates to zero still gets one pixel: cx = 0.0005 at width 1000 is 0.5, cut to
    // 0, raised to 1.
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    rect.right = rect.left + w;
    rect.bottom = rect.top + h;
}

void CMuObj::ApplyKindDefaults(int kindCode) {
    const KindInfo& info = KindInfoOf(kindCode);
    kind = kindCode;
    cx = info.defaultWidth;
    cy = info.defaultHeight;
}

}  // namespace tonvela
