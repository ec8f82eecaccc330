#pragma once
// The nine music marks drawn as a fixed character of a font.

#include "model/MuChar.h"
#include "model/ScoreClass.h"

namespace tonvela {

class CMuAccent : public CMuChar { TONVELA_SCORE_CLASS public: CMuAccent(); };
class CMuBreath : public CMuChar { TONVELA_SCORE_CLASS public: CMuBreath(); };
class CMuBeyond : public CMuChar { TONVELA_SCORE_CLASS public: CMuBeyond(); };
class CMuGliss : public CMuChar { TONVELA_SCORE_CLASS public: CMuGliss(); };
class CMuGlissu : public CMuChar { TONVELA_SCORE_CLASS public: CMuGlissu(); };
class CMuCornell : public CMuChar { TONVELA_SCORE_CLASS public: CMuCornell(); };
class CMuCornelr : public CMuChar { TONVELA_SCORE_CLASS public: CMuCornelr(); };
class CMuNote : public CMuChar { TONVELA_SCORE_CLASS public: CMuNote(); };

// The segno: the letter S with a slash and two dots.
class CMuRepeat : public CMuChar {
    TONVELA_SCORE_CLASS
public:
    CMuRepeat();
    void Draw(DrawContext& dc, bool printing) const override;
};

}  // namespace tonvela
