#pragma once
// Performance marks drawn as curves or slanted strokes: slurs, wedges, fermata, natural
// sign and mordent.

#include "model/MuObj.h"
#include "model/ScoreClass.h"

namespace tonvela {

// Slur with both ends; the base of the slur family, whose drawing switches on the kind code.
class CMuLegato : public CMuObj {
    TONVELA_SCORE_CLASS
public:
    CMuLegato();
    void Draw(DrawContext& dc, bool printing) const override;
};
class CMuLLegato : public CMuLegato { TONVELA_SCORE_CLASS public: CMuLLegato(); };
class CMuRLegato : public CMuLegato { TONVELA_SCORE_CLASS public: CMuRLegato(); };

// Crescendo; the base of the wedge family.
class CMuFadein : public CMuObj {
    TONVELA_SCORE_CLASS
public:
    CMuFadein();
    void Draw(DrawContext& dc, bool printing) const override;
};
class CMuFadeout : public CMuFadein { TONVELA_SCORE_CLASS public: CMuFadeout(); };

class CMuHold : public CMuObj {
    TONVELA_SCORE_CLASS
public:
    CMuHold();
    void Draw(DrawContext& dc, bool printing) const override;
};

class CMuNature : public CMuObj {
    TONVELA_SCORE_CLASS
public:
    CMuNature();
    void Draw(DrawContext& dc, bool printing) const override;
};

class CMuMordent : public CMuObj {
    TONVELA_SCORE_CLASS
public:
    CMuMordent();
    void Draw(DrawContext& dc, bool printing) const override;
};

}  // namespace tonvela
