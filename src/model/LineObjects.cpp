#include "model/LineObjects.h"

namespace tonvela {

TONVELA_IMPLEMENT_SCORE_CLASS(CMuBar, CMuObj, Bar, 1, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuLine, CMuObj, Line, 2, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuLloop, CMuObj, Lloop, 17, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuRloop, CMuLloop, Rloop, 18, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuBracket, CMuLloop, Bracket, 19, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuEnd, CMuLloop, End, 20, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuDot, CMuObj, Dot, 21, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuHoldline, CMuObj, Holdline, 25, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuPara, CMuObj, Para, 26, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuParal, CMuPara, Paral, 27, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuParar, CMuPara, Parar, 28, ApplyKindDefaults)

void CMuBar::Draw(DrawContext&, bool) const {}
void CMuLine::Draw(DrawContext&, bool) const {}
void CMuLloop::Draw(DrawContext&, bool) const {}
void CMuDot::Draw(DrawContext&, bool) const {}
void CMuHoldline::Draw(DrawContext&, bool) const {}
void CMuPara::Draw(DrawContext&, bool) const {}

}  // namespace tonvela
