#pragma once
// The arithmetic of the arrange commands over a list of score objects: align, distribute,
// same size and bring back onto the page. Each function changes the objects' `x`, `y`,
// `cx` and `cy` only (no layout) and answers whether a value was set to something that
// differs; every comparison is exact.

#include <span>

#include "model/MuList.h"

namespace tonvela {

enum class AlignSide { Left, Right, Top, Bottom };
enum class Axis { Horizontal, Vertical };
enum class SizeMode { Width, Height, Both };

// The arrange commands, in the order of their menu.
enum class ArrangeCommand {
    AlignLeft,
    AlignRight,
    AlignTop,
    AlignBottom,
    DistributeHorizontally,
    DistributeVertically,
    SameWidth,
    SameHeight,
    SameSize,
    BringBack,
};

// Lines every object's side up with that side of the last object (the reference). Sizes
// never change.
bool Align(std::span<CMuObj* const> objects, AlignSide side);

// Sorts `objects` by ascending left (or top) edge as a stable bubble sort of adjacent
// "smaller than" swaps would: objects of equal position keep their order, and an object
// whose position is not a number stays where it is, splitting the list into runs sorted
// on their own.
void SortByPosition(ObjectRefs& objects, Axis axis);

// Sorts `objects` (SortByPosition) and spaces their left (or top) edges evenly between the
// smallest and the largest, the step summed from one object to the next. Needs at least
// three objects; sizes play no part.
bool Distribute(ObjectRefs& objects, Axis axis);

// Gives every object the width, the height or both of the last object (the reference), as
// far as its class lets it, keeping the aspect of objects that keep theirs; then raises any
// size below the object's minimum. The raising alone does not count as a change.
bool MakeSameSize(std::span<CMuObj* const> objects, SizeMode mode);

// Whether the object lies wholly off the page: right of it, left of it, or above the first
// page. The bottom and the gaps between pages play no part.
bool IsOutOfBounds(const CMuObj& obj);
// The objects that lie off the page, in list order.
ObjectRefs FindOutOfBounds(std::span<CMuObj* const> objects);
// Brings each object back just inside the page's left or right edge and just below the
// first page's top edge, on the axes where it lies off the page.
bool BringBack(std::span<CMuObj* const> objects);

}  // namespace tonvela
