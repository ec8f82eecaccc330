#pragma once
// Objects drawn from straight strokes, filled rectangles and dots: bar line, horizontal
// line, the repeat family, dot, extension line and the paragraph family.

#include "model/MuObj.h"
#include "model/ScoreClass.h"

namespace tonvela {

class CMuBar : public CMuObj {
    TONVELA_SCORE_CLASS
public:
    CMuBar();
    void Draw(DrawContext& dc, bool printing) const override;
};

class CMuLine : public CMuObj {
    TONVELA_SCORE_CLASS
public:
    CMuLine();
    void Draw(DrawContext& dc, bool printing) const override;
};

// Start repeat; the base of the repeat family, whose drawing switches on the kind code.
class CMuLloop : public CMuObj {
    TONVELA_SCORE_CLASS
public:
    CMuLloop();
    void Draw(DrawContext& dc, bool printing) const override;
};
class CMuRloop : public CMuLloop { TONVELA_SCORE_CLASS public: CMuRloop(); };
class CMuBracket : public CMuLloop { TONVELA_SCORE_CLASS public: CMuBracket(); };
class CMuEnd : public CMuLloop { TONVELA_SCORE_CLASS public: CMuEnd(); };

class CMuDot : public CMuObj {
    TONVELA_SCORE_CLASS
public:
    CMuDot();
    void Draw(DrawContext& dc, bool printing) const override;
};

class CMuHoldline : public CMuObj {
    TONVELA_SCORE_CLASS
public:
    CMuHoldline();
    void Draw(DrawContext& dc, bool printing) const override;
};

// Paragraph line with both ticks; the base of the paragraph family.
class CMuPara : public CMuObj {
    TONVELA_SCORE_CLASS
public:
    CMuPara();
    void Draw(DrawContext& dc, bool printing) const override;
};
class CMuParal : public CMuPara { TONVELA_SCORE_CLASS public: CMuParal(); };
class CMuParar : public CMuPara { TONVELA_SCORE_CLASS public: CMuParar(); };

}  // namespace tonvela
