#include "model/CurveObjects.h"

namespace tonvela {

TONVELA_IMPLEMENT_SCORE_CLASS(CMuFadein, CMuObj, Fadein, 3, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuFadeout, CMuFadein, Fadeout, 4, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuLegato, CMuObj, Legato, 5, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuLLegato, CMuLegato, LLegato, 6, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuRLegato, CMuLegato, RLegato, 7, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuNature, CMuObj, Nature, 8, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuHold, CMuObj, Hold, 9, ApplyKindDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuMordent, CMuObj, Mordent, 13, ApplyKindDefaults)

void CMuLegato::Draw(DrawContext&, bool) const {}
void CMuFadein::Draw(DrawContext&, bool) const {}
void CMuHold::Draw(DrawContext&, bool) const {}
void CMuNature::Draw(DrawContext&, bool) const {}
void CMuMordent::Draw(DrawContext&, bool) const {}

}  // namespace tonvela
