/*
 * Turns a drag of one edge into a new size: ProposedRect in whole pixels, ResizedBox in fractions
 * of the page width. Both take a rule such as ResizeRuleOf builds, hold the dragged side to its
 * minimum first, then derive the following side from that limited result. A hit that names no edge
 * returns the input unchanged.
 */
#include "view/ResizeRules.h"

#include <algorithm>
#include <cmath>

#include "model/MuObj.h"
#include "view/HitTest.h"

namespace tonvela {

ResizeRule ResizeRuleOf(const CMuObj& obj, int hit) {
    // A zero height stores ratio 0, which FollowsRatio rejects, so neither resize divides by it.
    ResizeRule rule{hit, obj.KeepsAspect(), obj.cy != 0 ? obj.cx / obj.cy : 0.0, 0, 0};
    obj.GetMinSize(rule.minCx, rule.minCy);
    return rule;
}

bool ResizeRule::FollowsRatio() const { return keepsAspect && std::isfinite(ratio) && ratio > 0; }

Rect ProposedRect(const Rect& r, Point d, const ResizeRule& rule, int pageWidth) {
    const int minW = ToPixel(pageWidth * rule.minCx);
    const int minH = ToPixel(pageWidth * rule.minCy);
    const double a = rule.ratio;
    const bool follow = rule.FollowsRatio();
    Rect p = r;
    switch (rule.hit) {
        case HIT_BOTTOM:
            // With top 100, bottom 150, minH 20, ratio 2 and d.y 30, bottom becomes 180 and right
            // lands 160 past left.
            p.bottom = std::max(r.bottom + d.y, r.top + minH);
            if (follow) p.right = r.left + ToPixel(a * (p.bottom - r.top));
            break;
        case HIT_TOP:
            p.top = std::min(r.top + d.y, r.bottom - minH);
            if (follow) p.right = r.left + ToPixel(a * (r.bottom - p.top));
            break;
        case HIT_RIGHT:
            p.right = std::max(r.right + d.x, r.left + minW);
            if (follow) p.bottom = r.top + ToPixel((p.right - r.left) / a);
            break;
        case HIT_LEFT:
            p.left = std::min(r.left + d.x, r.right - minW);
            if (follow) p.bottom = r.top + ToPixel((r.right - p.left) / a);
            break;
        default:
            break;
    }
    return p;
}

ObjectBox ResizedBox(const ObjectBox& box, double u, const ResizeRule& rule) {
    const double a = rule.ratio;
    const bool follow = rule.FollowsRatio();
    ObjectBox b = box;
    switch (rule.hit) {
        case HIT_BOTTOM:
            b.cy = std::max(box.cy + u, rule.minCy);
            if (follow) b.cx = b.cy * a;
            break;
        case HIT_TOP:
            // Position and height are limited separately but agree: y 0.2, cy 0.1, minCy 0.04 and
            // u 0.08 give y 0.26 and cy 0.04, so the bottom stays at 0.3.
            b.y = std::min(box.y + u, box.y + box.cy - rule.minCy);
            b.cy = std::max(box.cy - u, rule.minCy);
            if (follow) b.cx = b.cy * a;
            break;
        case HIT_RIGHT:
            b.cx = std::max(box.cx + u, rule.minCx);
            if (follow) b.cy = b.cx / a;
            break;
        case HIT_LEFT:
            b.x = std::min(box.x + u, box.x + box.cx - rule.minCx);
            b.cx = std::max(box.cx - u, rule.minCx);
            if (follow) b.cy = b.cx / a;
            break;
        default:
            break;
    }
    return b;
}

}  // namespace tonvela
