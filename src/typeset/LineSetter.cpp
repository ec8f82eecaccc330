#include "typeset/LineSetter.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "typeset/ChordRow.h"
#include "typeset/ColumnExtents.h"
#include "typeset/Curves.h"
#include "typeset/LyricMarks.h"
#include "melody/Diagnostic.h"
#include "typeset/Metrics.h"
#include "typeset/TextRun.h"
#include "model/CurveObjects.h"
#include "model/GlyphObjects.h"
#include "model/LineObjects.h"
#include "model/MuChar.h"

namespace tonvela::typeset {

using namespace melody;

using namespace metrics;

namespace {

template <class T>
T& AddBox(CMuList& objects, double x, double y, double cx, double cy) {
    auto object = std::make_unique<T>();
    object->x = x;
    object->y = y;
    object->cx = cx;
    object->cy = cy;
    return static_cast<T&>(*objects.Append(std::move(object)));
}

void AddGlyph(CMuList& objects, char16_t glyph, double x, double y, double cx, double cy) {
    AddBox<CMuChar>(objects, x, y, cx, cy).glyph = glyph;
}

// The object of each kind of piece, in the order of Ink.
using PieceObject = void (*)(CMuList&, const Piece&);
template <class T>
void AddPieceAs(CMuList& objects, const Piece& p) {
    AddBox<T>(objects, p.x, p.y, p.cx, p.cy);
}
constexpr std::array<PieceObject, 11> PIECE_OBJECTS{
    [](CMuList& objects, const Piece& p) { AddGlyph(objects, p.glyph, p.x, p.y, p.cx, p.cy); },
    AddPieceAs<CMuDot>, AddPieceAs<CMuNature>, AddPieceAs<CMuHoldline>, AddPieceAs<CMuBar>, AddPieceAs<CMuEnd>,
    AddPieceAs<CMuLloop>, AddPieceAs<CMuRloop>, AddPieceAs<CMuHold>, AddPieceAs<CMuBreath>, AddPieceAs<CMuLine>,
};
static_assert(PIECE_OBJECTS.size() == static_cast<std::size_t>(Ink::Line) + 1);

void AddPiece(CMuList& objects, const Piece& piece) {
    PIECE_OBJECTS[static_cast<std::size_t>(piece.ink)](objects, piece);
}

void AddPieces(CMuList& objects, const std::vector<Piece>& pieces) {
    for (const Piece& piece : pieces) AddPiece(objects, piece);
}

struct Arc {
    SpanKind kind;
    ArcPart part;
    double x1, x2;
    double height = 0;           // of the drawn arch
    double bottom = 0;           // the arch's bottom, from the digit boxes' top
    int number = 0;              // a tuplet figure drawn over the arc; 0 none
    std::size_t emitAfter;       // column position in the line after which it is emitted
};

// A tuplet's figure, standing on its arch.
double FigureWidth(int number) { return TextWidth(NumberText(number), FIGURE_H); }
double FigureY(const Arc& arc) { return arc.bottom - arc.height - FIGURE_GAP - FIGURE_H; }
// The top of an arc's box, and of its figure.
double ArcTop(const Arc& arc) {
    const double box = arc.bottom - 2 * arc.height;
    return arc.number > 0 ? std::min(box, FigureY(arc)) : box;
}

struct Volta {
    double x1, x2;
    bool starts;
    bool ends;
    const std::u16string* label;
    std::size_t emitAfter;
};

struct Underline {
    double x1, x2;
    int level;
    std::size_t emitAfter;
};

// Vertical positions of the line's rows, relative to the top of the digit boxes.
struct Frame {
    double bandTop = INK_TOP;    // highest octave dot's ink
    double aboveY = 0, chordY = 0, voltaY = 0;
    double belowY = 0;
    double lyricTop = 0;
};

class LineSetter {
public:
    LineSetter(const Timeline& timeline, const LineLayout& line, const std::vector<std::size_t>& spans, double left,
               double right)
        : t_(timeline), line_(line), spans_(spans), left_(left), right_(right), maxText_(MaxTextWidth(right - left)) {}

    CMuList Set() {
        PlanArcs();
        PlanVoltas();
        PlanUnderlines();
        Measure();
        if (line_.leadRepeat) {
            pieces_.clear();
            BarSigns(BarKind::RepeatStart, line_.leadX, pieces_);
            AddPieces(out_, pieces_);
        }
        lastLyric_.assign(t_.verseCount, std::nullopt);
        PlanExtenders();
        for (std::size_t k = 0; k < line_.x.size(); ++k) {
            EmitColumn(k);
            EmitSpans(k);
        }
        EmitSpans(line_.x.size());
        EmitLineEndLyrics();
        return std::move(out_);
    }

private:
    const Column& ColumnAt(std::size_t k) const { return t_.columns[line_.first + k]; }
    double X(std::size_t k) const { return line_.x[k]; }
    bool InLine(std::size_t index) const { return index >= line_.first && index < line_.end; }
    // How far the line's digit row reaches: to its last bar line, mostly.
    double InkRight() const {
        std::vector<Reach> rows;
        const std::size_t k = line_.x.size() - 1;
        ColumnReach(t_, line_.first + k, line_.DrawnBar(t_, line_.first + k), right_ - left_, rows);
        return std::max(left_, X(k) + rows[ROW_INK].right);
    }
    double LineRight() const { return line_.last ? std::min(right_, InkRight()) : right_; }

    void PlanArcs() {
        for (std::size_t s : spans_) {
            const Span& span = t_.spans[s];
            if (span.kind == SpanKind::Volta) continue;
            const bool starts = InLine(span.first), ends = InLine(span.last);
            if (!starts && !ends) continue;
            Arc arc{span.kind, ArcPart::Whole, 0, 0, 0, 0, 0, line_.x.size()};
            if (starts) arc.x1 = X(span.first - line_.first) + ArcEndX(t_, t_.columns[span.first], span.firstGrace);
            if (ends) {
                arc.x2 = X(span.last - line_.first) + ArcEndX(t_, t_.columns[span.last], span.lastGrace);
                arc.emitAfter = span.last - line_.first;
            }
            arc.part = starts && ends ? ArcPart::Whole : (starts ? ArcPart::Left : ArcPart::Right);
            const ArcReach reach = ReachOf(arc.part, arc.x1, arc.x2, LastBarX(), left_, right_);
            arc.x1 = reach.x1;
            arc.x2 = reach.x2;
            arc.height = ArchHeight(span.kind, arc.x2 - arc.x1);
            if (span.kind == SpanKind::Tuplet && starts) arc.number = span.number;
            arcs_.push_back(arc);
        }
    }

    // How high the ink under x1..x2 reaches: the digits, their octave dots and grace notes,
    // the bar lines (a tie across a bar passes over it).
    double InkTopUnder(double x1, double x2) const {
        double top = INK_TOP;
        if (line_.leadRepeat && x1 < line_.leadX + BarWidth(BarKind::RepeatStart)) top = BAR_TOP;
        for (std::size_t k = 0; k < line_.x.size(); ++k) {
            const Column& c = ColumnAt(k);
            const Extent ink = DigitRow(t_, c, line_.DrawnBar(t_, line_.first + k), X(k), 0, nullptr);
            if (ink.right <= x1 || x2 <= ink.left) continue;
            top = std::min(top, c.kind == ColumnKind::Bar ? BAR_TOP : NoteBand(t_, c).top);
        }
        return top;
    }

    // Each arc over the ink under it, shorter ones lower, each clear of those it overlaps.
    void StackArcsOver() {
        const double arcBase = INK_TOP - ARC_GAP;
        std::vector<StackedArc> stack;
        stack.reserve(arcs_.size());
        for (const Arc& arc : arcs_)
            stack.push_back({arc.x1, arc.x2, arc.height, arc.number > 0 ? FIGURE_GAP + FIGURE_H : 0,
                             INK_TOP - InkTopUnder(arc.x1, arc.x2), 0});
        StackArcs(stack);
        for (std::size_t i = 0; i < arcs_.size(); ++i) arcs_[i].bottom = arcBase - stack[i].lift;
    }

    // Each fermata over its note's digit box and dots and the arcs beside it.
    double PlaceFermatas() {
        double highest = 0;
        fermataYs_.assign(line_.x.size(), 0);
        for (std::size_t k = 0; k < line_.x.size(); ++k) {
            const Column& c = ColumnAt(k);
            if (c.kind != ColumnKind::Note || !c.fermata) continue;
            const double centre = X(k) + DIGIT_CENTRE;
            double top = std::min(0.0, NoteBand(t_, c).top);
            for (const Arc& arc : arcs_)
                if (arc.x1 < centre + HOLD_BOX / 2 && centre - HOLD_BOX / 2 < arc.x2) top = std::min(top, ArcTop(arc));
            fermataYs_[k] = FermataTop(top);
            highest = std::min(highest, fermataYs_[k]);
        }
        return highest;
    }

    void PlanVoltas() {
        for (std::size_t s : spans_) {
            const Span& span = t_.spans[s];
            if (span.kind != SpanKind::Volta) continue;
            const bool starts = InLine(span.first), ends = InLine(span.last);
            const bool crosses = span.first < line_.first && span.last >= line_.end;
            if (!starts && !ends && !crosses) continue;
            Volta volta{left_, LastBarX(), starts, ends, span.label, line_.x.size()};
            if (starts) volta.x1 = std::max(left_, X(span.first - line_.first) - INK_GAP);
            if (ends) {
                const std::size_t k = span.last - line_.first;
                volta.x2 = std::min(right_, X(k) + SoundingInkRight(t_, ColumnAt(k)) + INK_GAP);
                volta.emitAfter = k;
            }
            volta.x2 = std::max(volta.x2, volta.x1 + RULE_MIN_W);
            voltas_.push_back(volta);
        }
    }

    // The extenders under the line, per verse: those of its syllables and one a hold from
    // an earlier line crosses into.
    void PlanExtenders() {
        extenders_.assign(t_.verseCount, {});
        nextExtender_.assign(t_.verseCount, 0);
        for (std::size_t v = 0; v < t_.verseCount; ++v) {
            const std::vector<Extender>& all = t_.extenders[v];
            auto e = std::lower_bound(all.begin(), all.end(), line_.first,
                                      [](const Extender& held, std::size_t column) { return held.last < column; });
            for (; e != all.end() && e->first < line_.end; ++e) extenders_[v].push_back({*e, left_, false});
        }
    }

    void PlanUnderlines() {
        const std::size_t n = line_.x.size();
        for (std::size_t k = 0; k < n;) {
            const int group = ColumnAt(k).group;
            if (group < 0 || ColumnAt(k).kind != ColumnKind::Note) {
                ++k;
                continue;
            }
            std::size_t end = k;
            int deepest = 0;
            while (end < n && ColumnAt(end).group == group && ColumnAt(end).kind == ColumnKind::Note) {
                deepest = std::max(deepest, ColumnAt(end).levels);
                ++end;
            }
            // One line per level over each run of notes that have that many underlines.
            for (int level = 1; level <= deepest; ++level)
                for (std::size_t a = k; a < end;) {
                    if (ColumnAt(a).levels < level) {
                        ++a;
                        continue;
                    }
                    std::size_t b = a;
                    while (b + 1 < end && ColumnAt(b + 1).levels >= level) ++b;
                    underlines_.push_back({X(a) + UNDERLINE_INSET, X(b) + DigitAndDotsRight(ColumnAt(b)), level, b});
                    a = b + 1;
                }
            k = end;
        }
    }

    void Measure() {
        bool above = false, chord = false, below = false;
        double bottom = BAR_TOP + BAR_H;
        for (std::size_t k = 0; k < line_.x.size(); ++k) {
            const Column& c = ColumnAt(k);
            chord = chord || c.chordCount > 0;   // a chord may change over a dash
            above = above || !AboveText(c).empty();   // a jump mark may stand at a bar line
            // Of the other columns, only a dash with grace notes after its note reaches as far.
            if (c.kind != ColumnKind::Note && c.afterCount == 0) continue;
            const Band band = NoteBand(t_, c);
            frame_.bandTop = std::min(frame_.bandTop, band.top);
            bottom = std::max(bottom, band.bottom);
            if (c.kind != ColumnKind::Note) continue;
            below = below || c.textBelow != nullptr;
        }
        StackArcsOver();
        // Over the digit boxes, the bar lines and the octave dots, the arcs' boxes and the fermatas.
        double top = std::min({0.0, BAR_TOP, frame_.bandTop, PlaceFermatas()});
        for (const Arc& arc : arcs_) top = std::min(top, ArcTop(arc));
        const OverRows over = StackOverLine({top, chord, above, !voltas_.empty()});
        frame_.chordY = over.chordY;
        frame_.aboveY = over.aboveY;
        frame_.voltaY = over.voltaY;
        if (below) {
            frame_.belowY = bottom + ROW_GAP;
            bottom = frame_.belowY + TEXT_H;
        }
        frame_.lyricTop = bottom + LYRIC_TOP_GAP;
    }

    void EmitColumn(std::size_t k) {
        const Column& c = ColumnAt(k);
        const double x = X(k);
        pieces_.clear();
        DigitRow(t_, c, line_.DrawnBar(t_, line_.first + k), x, fermataYs_[k], &pieces_);
        AddPieces(out_, pieces_);
        if (c.chordCount > 0) {
            const double nextX = k + 1 < line_.x.size() ? X(k + 1) : line_.endX;
            for (const ChordMark& chord : t_.ChordsAt(c)) {
                const double left = TextLeft(ChordLeft(x, nextX, chord.share), ChordWidth(chord.text, maxText_), right_);
                pieces_.clear();
                ChordName(chord.text, left, frame_.chordY, maxText_, &pieces_);
                AddPieces(out_, pieces_);
            }
        }
        if (const std::u16string above = AboveText(c); !above.empty()) {
            const double width = FitText(above, TEXT_H, maxText_).width;
            const double offset = AboveTextOffset(c, line_.DrawnBar(t_, line_.first + k), width);
            AddFitted(above, std::max(left_, x + offset), frame_.aboveY, TEXT_H, maxText_);
        }
        if (c.kind != ColumnKind::Note) return;
        if (c.textBelow != nullptr) AddFitted(*c.textBelow, x, frame_.belowY, TEXT_H, maxText_);
        EmitLyrics(c, k, x);
    }

    // A text cut to `width`, from `x` or back from the line's end.
    void AddFitted(std::u16string_view text, double x, double y, double height, double width) {
        const FittedText shown = FitText(text, height, width);
        AddText(out_, shown.text, TextLeft(x, shown.width, right_), y, height);
    }

    void EmitLyrics(const Column& c, std::size_t k, double x) {
        for (std::size_t v = 0; v < t_.verseCount; ++v) {
            const Syllable* syllable = t_.SyllableAt(c, v);
            if (syllable == nullptr) continue;
            const double y = frame_.lyricTop + static_cast<double>(v) * LYRIC_PITCH;
            const std::u16string_view label = t_.LabelBefore(line_.first + k, v);
            const PlacedSyllable placed = PlaceSyllable(syllable->text, label, x, right_ - left_);
            // A syllable hanging far past its note's centre (trailing punctuation) stands
            // back from the line's end, with its label.
            const double left = TextLeft(placed.left, placed.width, right_);
            if (!label.empty()) AddText(out_, label, placed.labelLeft + left - placed.left, y, LYRIC_H);
            if (const auto& last = lastLyric_[v]; last && last->hyphen) AddHyphen(HyphenBetween(last->right, left, y));
            const double right = AddText(out_, placed.shown, left, y, LYRIC_H);
            lastLyric_[v] = LastSyllable{right, t_.WordGoesOn(c, v), line_.first + k};
            std::vector<LineExtender>& held = extenders_[v];
            std::size_t& next = nextExtender_[v];
            while (next < held.size() && held[next].held.first < line_.first + k) ++next;
            if (next < held.size() && held[next].held.first == line_.first + k) {
                held[next].x1 = right;
                held[next].fromSyllable = true;
            }
        }
    }

    // Syllables pushed back from the line's end may overlap; their hyphen stays within the line.
    void AddHyphen(Piece hyphen) {
        hyphen.x = std::clamp(hyphen.x, left_, std::max(left_, right_ - hyphen.cx));
        AddPiece(out_, hyphen);
    }

    // A word going on at the next line keeps its hyphen at this one's end; extenders run to
    // the end of their notes or of the line.
    void EmitLineEndLyrics() {
        for (std::size_t v = 0; v < t_.verseCount; ++v) {
            const double y = frame_.lyricTop + static_cast<double>(v) * LYRIC_PITCH;
            if (const auto& last = lastLyric_[v];
                last && last->hyphen && static_cast<std::int64_t>(last->column) < t_.verseLastColumn[v])
                AddHyphen(HyphenAtLineEnd(last->right, LineRight(), y));
            for (const LineExtender& e : extenders_[v]) {
                // A hold going on at the next line stops at this one's last bar line.
                const double x2 = e.held.last < line_.end
                                      ? X(e.held.last - line_.first) + SoundingInkRight(t_, t_.columns[e.held.last])
                                      : std::min(right_, InkRight());
                if (const std::optional<Piece> line = ExtenderLine(e.x1, x2, e.fromSyllable, y)) AddPiece(out_, *line);
            }
        }
    }

    // Where the line's last bar line stands: a half arc that goes on to the next line stops
    // there (at the line's end when a bar wider than a line breaks inside).
    double LastBarX() const {
        const std::size_t k = line_.x.size() - 1;
        return ColumnAt(k).kind == ColumnKind::Bar ? X(k) : LineRight();
    }

    // The spans that end after column position k (or at the line's end).
    void EmitSpans(std::size_t k) {
        for (const Underline& u : underlines_)
            if (u.emitAfter == k) AddPiece(out_, Rule(u.x1, u.x2, UnderlineY(u.level)));
        for (const Arc& arc : arcs_) {
            if (arc.emitAfter != k) continue;
            const double y = arc.bottom - 2 * arc.height;
            const double width = arc.x2 - arc.x1;
            switch (arc.part) {
            case ArcPart::Whole: AddBox<CMuLegato>(out_, arc.x1, y, width, 2 * arc.height); break;
            case ArcPart::Left: AddBox<CMuLLegato>(out_, arc.x1, y, width, 2 * arc.height); break;
            case ArcPart::Right: AddBox<CMuRLegato>(out_, arc.x1, y, width, 2 * arc.height); break;
            }
            if (arc.number > 0) {
                const double figureWidth = FigureWidth(arc.number);
                const double fx = std::clamp((arc.x1 + arc.x2) / 2 - figureWidth / 2, left_, right_ - figureWidth);
                AddText(out_, NumberText(arc.number), fx, FigureY(arc), FIGURE_H);
            }
        }
        for (const Volta& volta : voltas_) {
            if (volta.emitAfter != k) continue;
            EmitVolta(volta);
        }
    }

    // An ending's bracket: a hook down at its start and where it ends; a part that goes on
    // over a line break is open there. Its label only where it starts.
    void EmitVolta(const Volta& volta) {
        const double width = volta.x2 - volta.x1;
        if (volta.starts && volta.ends) AddBox<CMuPara>(out_, volta.x1, frame_.voltaY, width, VOLTA_H);
        else if (volta.starts) AddBox<CMuParal>(out_, volta.x1, frame_.voltaY, width, VOLTA_H);
        else if (volta.ends) AddBox<CMuParar>(out_, volta.x1, frame_.voltaY, width, VOLTA_H);
        else AddBox<CMuLine>(out_, volta.x1, frame_.voltaY + VOLTA_H / 2 - LINE_BOX_H / 2, width, LINE_BOX_H);
        if (volta.starts && volta.label != nullptr)
            AddFitted(*volta.label, volta.x1 + VOLTA_LABEL_INSET, frame_.voltaY + VOLTA_H / 2 + VOLTA_LABEL_GAP,
                      VOLTA_LABEL_H, std::max(0.0, width - VOLTA_LABEL_CUT));
    }

    struct LastSyllable {
        double right;
        bool hyphen;
        std::size_t column;
    };
    struct LineExtender {
        Extender held;
        double x1;               // the line's start, or the held syllable's right edge
        bool fromSyllable;
    };

    const Timeline& t_;
    const LineLayout& line_;
    const std::vector<std::size_t>& spans_;
    double left_, right_, maxText_;
    CMuList out_;
    Frame frame_;
    std::vector<Arc> arcs_;
    std::vector<double> fermataYs_;   // the top of each column's fermata
    std::vector<Volta> voltas_;
    std::vector<Underline> underlines_;
    std::vector<Piece> pieces_;
    std::vector<std::optional<LastSyllable>> lastLyric_;
    std::vector<std::vector<LineExtender>> extenders_;   // per verse
    std::vector<std::size_t> nextExtender_;               // per verse: the first not yet reached
};

}  // namespace

CMuList SetLine(const Timeline& timeline, const LineLayout& line, const std::vector<std::size_t>& spans, double left,
                double right) {
    return LineSetter(timeline, line, spans, left, right).Set();
}

std::vector<std::vector<std::size_t>> SpansByLine(const Timeline& timeline, const std::vector<LineLayout>& lines) {
    std::vector<std::vector<std::size_t>> byLine(lines.size());
    if (lines.empty()) return byLine;
    const auto lineOf = [&lines](std::size_t column) {
        const auto after = std::upper_bound(lines.begin(), lines.end(), column,
                                            [](std::size_t c, const LineLayout& line) { return c < line.first; });
        return static_cast<std::size_t>(after - lines.begin()) - 1;
    };
    for (std::size_t s = 0; s < timeline.spans.size(); ++s) {
        const Span& span = timeline.spans[s];
        const std::size_t first = lineOf(span.first), last = lineOf(span.last);
        if (span.kind == SpanKind::Volta) {
            for (std::size_t l = first; l <= last; ++l) byLine[l].push_back(s);
            continue;
        }
        byLine[first].push_back(s);
        if (last != first) byLine[last].push_back(s);
    }
    return byLine;
}

}  // namespace tonvela::typeset
