#include "view/Arrange.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tonvela {

namespace {

// Sets `field` to `value` and answers whether that changed it.
bool SetIfDiffers(double& field, double value) {
    if (field == value) return false;
    field = value;
    return true;
}

double& Position(CMuObj& obj, Axis axis) { return axis == Axis::Horizontal ? obj.x : obj.y; }

// The object's width over its height, when that is a number that can scale a size both
// ways: a zero or endless ratio (a flat or thin box read from a file) keeps no aspect.
std::optional<double> AspectOf(const CMuObj& obj) {
    if (obj.cy == 0) return std::nullopt;
    const double r = obj.cx / obj.cy;
    if (r == 0 || !std::isfinite(r)) return std::nullopt;
    return r;
}

// Sizes one object to the reference's width, height or both.
class Sizer {
public:
    Sizer(CMuObj& obj, double refW, double refH)
        : obj_(obj), refW_(refW), refH_(refH), aspect_(obj.KeepsAspect() ? AspectOf(obj) : std::nullopt) {}

    // Answers whether the object ends with another size than it had.
    bool Apply(SizeMode mode) {
        const double cx = obj_.cx;
        const double cy = obj_.cy;
        bool matched = false;
        if (mode == SizeMode::Both && obj_.KeepsAspect()) {
            // One dimension only, chosen by the reference's shape; the other follows.
            matched = refW_ > refH_ ? MatchWidth() : MatchHeight();
        } else {
            if (mode != SizeMode::Height) matched |= MatchWidth();
            if (mode != SizeMode::Width) matched |= MatchHeight();
        }
        RaiseToMinimum();
        return matched && (obj_.cx != cx || obj_.cy != cy);
    }

private:
    bool MatchWidth() {
        if (obj_.cx == refW_ || !obj_.CanSizeWidth()) return false;
        obj_.cx = refW_;
        if (aspect_) obj_.cy = refW_ / *aspect_;
        return true;
    }

    bool MatchHeight() {
        if (obj_.cy == refH_ || !obj_.CanSizeHeight()) return false;
        obj_.cy = refH_;
        if (aspect_) obj_.cx = refH_ * *aspect_;
        return true;
    }

    void RaiseToMinimum() {
        double minCx = 0;
        double minCy = 0;
        obj_.GetMinSize(minCx, minCy);
        if (obj_.cx < minCx) {
            obj_.cx = minCx;
            if (aspect_) obj_.cy = obj_.cx / *aspect_;
        }
        if (obj_.cy < minCy) {
            obj_.cy = minCy;
            if (aspect_) obj_.cx = minCy * *aspect_;
        }
    }

    CMuObj& obj_;
    const double refW_;
    const double refH_;
    const std::optional<double> aspect_;  // the ratio before this command, when kept
};

}  // namespace

bool Align(std::span<CMuObj* const> objects, AlignSide side) {
    if (objects.empty()) return false;
    const CMuObj& ref = *objects.back();
    bool changed = false;
    switch (side) {
        case AlignSide::Left:
            for (CMuObj* obj : objects) changed |= SetIfDiffers(obj->x, ref.x);
            break;
        case AlignSide::Right: {
            const double v = ref.x + ref.cx;
            for (CMuObj* obj : objects)
                if (obj->x + obj->cx != v) changed |= SetIfDiffers(obj->x, v - obj->cx);
            break;
        }
        case AlignSide::Top:
            for (CMuObj* obj : objects) changed |= SetIfDiffers(obj->y, ref.y);
            break;
        case AlignSide::Bottom: {
            const double v = ref.y + ref.cy;
            for (CMuObj* obj : objects)
                if (obj->y + obj->cy != v) changed |= SetIfDiffers(obj->y, v - obj->cy);
            break;
        }
    }
    return changed;
}

void SortByPosition(ObjectRefs& objects, Axis axis) {
    // Adjacent swaps of a smaller position never move a position that is not a number, nor
    // anything past it; between such positions each run ends stably sorted.
    const auto isNan = [axis](CMuObj* obj) { return std::isnan(Position(*obj, axis)); };
    const auto less = [axis](CMuObj* a, CMuObj* b) { return Position(*a, axis) < Position(*b, axis); };
    auto begin = objects.begin();
    while (begin != objects.end()) {
        const auto end = std::find_if(begin, objects.end(), isNan);
        std::stable_sort(begin, end, less);
        begin = end == objects.end() ? end : end + 1;
    }
}

bool Distribute(ObjectRefs& objects, Axis axis) {
    SortByPosition(objects, axis);
    if (objects.size() < 3) return false;
    // Positions that are not numbers take no part in finding the ends.
    std::optional<double> lo;
    std::optional<double> hi;
    for (CMuObj* obj : objects) {
        const double p = Position(*obj, axis);
        if (std::isnan(p)) continue;
        if (!lo || p < *lo) lo = p;
        if (!hi || p > *hi) hi = p;
    }
    if (!lo) return false;
    const double step = (*hi - *lo) / static_cast<double>(objects.size() - 1);
    bool changed = false;
    double a = 0;
    for (CMuObj* obj : objects) {
        changed |= SetIfDiffers(Position(*obj, axis), *lo + a);
        a += step;  // summed step by step, as the user sees the gaps
    }
    return changed;
}

bool MakeSameSize(std::span<CMuObj* const> objects, SizeMode mode) {
    if (objects.empty()) return false;
    const double refW = objects.back()->cx;
    const double refH = objects.back()->cy;
    bool changed = false;
    for (CMuObj* obj : objects) changed |= Sizer(*obj, refW, refH).Apply(mode);
    return changed;
}

bool IsOutOfBounds(const CMuObj& obj) { return obj.x >= 1 || obj.x + obj.cx <= 0 || obj.y + obj.cy <= 0; }

ObjectRefs FindOutOfBounds(std::span<CMuObj* const> objects) {
    ObjectRefs found;
    for (CMuObj* obj : objects)
        if (IsOutOfBounds(*obj)) found.push_back(obj);
    return found;
}

bool BringBack(std::span<CMuObj* const> objects) {
    bool changed = false;
    for (CMuObj* obj : objects) {
        if (obj->x + obj->cx <= 0)
            changed |= SetIfDiffers(obj->x, 0.01);
        else if (obj->x >= 1)
            changed |= SetIfDiffers(obj->x, 0.99 - obj->cx);  // the right edge comes to 0.99
        if (obj->y + obj->cy <= 0) changed |= SetIfDiffers(obj->y, 0.01);
    }
    return changed;
}

}  // namespace tonvela
