/*
 * Each Piece becomes one score object: its Ink picks a function from a table, and that function
 * appends an object of the matching class with the piece's box to the list. Only a Char also
 * carries its glyph over.
 */
#include "typeset/PieceObjects.h"

#include <array>

#include "model/CurveObjects.h"
#include "model/GlyphObjects.h"
#include "model/LineObjects.h"
#include "model/MuChar.h"

namespace tonvela::typeset {

namespace {

// The object of each kind of piece, in the order of Ink.
using PieceObject = void (*)(CMuList&, const Piece&);
template <class T>
void AddPieceAs(CMuList& objects, const Piece& p) {
    AddBox<T>(objects, p.x, p.y, p.cx, p.cy);
}
constexpr std::array<PieceObject, 11> PIECE_OBJECTS{
    [](CMuList& objects, const Piece& p) { AddBox<CMuChar>(objects, p.x, p.y, p.cx, p.cy).glyph = p.glyph; },
    AddPieceAs<CMuDot>, AddPieceAs<CMuNature>, AddPieceAs<CMuHoldline>, AddPieceAs<CMuBar>, AddPieceAs<CMuEnd>,
    AddPieceAs<CMuLloop>, AddPieceAs<CMuRloop>, AddPieceAs<CMuHold>, AddPieceAs<CMuBreath>, AddPieceAs<CMuLine>,
};
// Ties the table's size to the enum as long as Line stays the last Ink; the order of the entries
// is not checked.
static_assert(PIECE_OBJECTS.size() == static_cast<std::size_t>(Ink::Line) + 1);

}  // namespace

void AddPiece(CMuList& objects, const Piece& piece) { PIECE_OBJECTS[static_cast<std::size_t>(piece.ink)](objects, piece); }

void AddPieces(CMuList& objects, const std::vector<Piece>& pieces) {
    for (const Piece& piece : pieces) AddPiece(objects, piece);
}

}  // namespace tonvela::typeset
