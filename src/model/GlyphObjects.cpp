#include "model/GlyphObjects.h"

namespace tonvela {

TONVELA_IMPLEMENT_SCORE_CLASS(CMuAccent, CMuChar, Accent, 10, ApplyGlyphDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuGliss, CMuChar, Gliss, 11, ApplyGlyphDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuGlissu, CMuChar, Glissu, 12, ApplyGlyphDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuBeyond, CMuChar, Beyond, 14, ApplyGlyphDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuRepeat, CMuChar, Repeat, 15, ApplyGlyphDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuBreath, CMuChar, Breath, 16, ApplyGlyphDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuCornell, CMuChar, Cornell, 22, ApplyGlyphDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuCornelr, CMuChar, Cornelr, 23, ApplyGlyphDefaults)
TONVELA_IMPLEMENT_SCORE_CLASS(CMuNote, CMuChar, Note, 24, ApplyGlyphDefaults)

void CMuRepeat::Draw(DrawContext& dc, bool) const { DrawGlyph(dc); }

}  // namespace tonvela
