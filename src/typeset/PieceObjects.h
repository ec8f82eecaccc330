#pragma once
// Pieces of marks made score objects: each kind of ink as the object that draws it, and
// any object with its box.

#include <memory>
#include <vector>

#include "model/MuList.h"
#include "typeset/Marks.h"

namespace tonvela::typeset {

// An object of class T with its box, appended to `objects`.
template <class T>
T& AddBox(CMuList& objects, double x, double y, double cx, double cy) {
    auto object = std::make_unique<T>();
    object->x = x;
    object->y = y;
    object->cx = cx;
    object->cy = cy;
    return static_cast<T&>(*objects.Append(std::move(object)));
}

void AddPiece(CMuList& objects, const Piece& piece);
void AddPieces(CMuList& objects, const std::vector<Piece>& pieces);

}  // namespace tonvela::typeset
