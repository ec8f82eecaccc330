#pragma once
// The base of every score object: a box stored as fractions of the page width, a kind
// code, and the device rectangle laid out for one page width at a time.

#include <cstdint>

#include "gfx/DrawContext.h"
#include "gfx/Geometry.h"
#include "model/ClassRecord.h"
#include "model/MuArchive.h"

namespace tonvela {

class CMuObj {
public:
    CMuObj() = default;
    virtual ~CMuObj() = default;
    CMuObj(const CMuObj&) = delete;
    CMuObj& operator=(const CMuObj&) = delete;

    virtual const ClassRecord& GetRuntimeClass() const;
    // Writes or reads the record of this object, one part per class, base class first.
    virtual void Serialize(MuArchive& ar);
    // Paints the object inside `rect` (laid out for the device's page width). `printing`
    // selects the print path: aliased drawing only.
    virtual void Draw(DrawContext& dc, bool printing) const;
    virtual void CopyFrom(const CMuObj& other);
    virtual bool IsEqual(const CMuObj& other) const;
    virtual bool CanMove() const;
    virtual bool CanSizeWidth() const;
    virtual bool CanSizeHeight() const;
    virtual bool KeepsAspect() const;
    virtual void GetMinSize(double& minWidth, double& minHeight) const;
    virtual void Layout(int pageWidth);

    double x = 0.01;
    double y = 0.01;
    double cx = 0.025;
    double cy = 0.025;
    std::int32_t kind = 1;
    Rect rect;  // never stored; valid for the page width of the last Layout
    // Identity stamp the document gives an object when it first enters it; never stored or
    // copied. It lets undo records tell a live object from a new one at a reused address.
    std::uint64_t serial = 0;

protected:
    // Sets the kind code and the default size that the kind table gives for `kindCode`.
    void ApplyKindDefaults(int kindCode);
};

}  // namespace tonvela
