#include "musicxml/PartMapper.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <map>

#include "melody/Fraction.h"
#include "melody/MelodyRules.h"
#include "melody/MusicText.h"
#include "musicxml/BarLines.h"
#include "musicxml/ChordTimes.h"
#include "musicxml/Durations.h"
#include "musicxml/KeyFromNotes.h"
#include "musicxml/KeySpelling.h"
#include "musicxml/LyricVerses.h"
#include "musicxml/ReferenceOctave.h"
#include "musicxml/ShorthandText.h"
#include "musicxml/TupletBrackets.h"

namespace tonvela::musicxml {

namespace {

using melody::Accidental;
using melody::Compare;
using melody::Event;
using melody::Note;

constexpr double EPSILON = 1e-9;
constexpr int NO_ALTER = INT_MIN;

// What is left out of the melody, counted for the one warning that says so.
enum class Dropped : std::uint8_t {
    OtherVoice, LowerChordNote, Hidden, Cue, Forward, GraceRest, Lyric, WideAlter, FarOctave, BadStep, LongSyllable,
    SameTimeChord, ChordAfterEnd, GraceWithoutNote, ManyGraces, Tuplet, Verse, Dot, Measure, CutNote, PastCap, Count
};

constexpr std::array<const char16_t*, std::size_t(Dropped::Count)> DROPPED_TEXTS{{
    u"其他声部的 %1 个音符",
    u"和弦中较低的 %1 个音",
    u"%1 个不显示的音符",
    u"%1 个提示音符",
    u"%1 处 <forward> 空位",
    u"%1 个倚音休止符",
    u"%1 个落在休止符、倚音或延音线后音上的歌词",
    u"%1 个重升、重降号（只记一个升降号）",
    u"%1 个超出三个八度点的音（记为三点）",
    u"%1 个音名无效的音符",
    u"%1 个歌词音节过长的部分",
    u"%1 个同一时刻的重复和弦名",
    u"%1 个乐曲结束处没有音符的和弦名",
    u"%1 个小节中没有主音的倚音",
    u"%1 个超出一个音符前后倚音上限的倚音",
    u"%1 个无法记写的连音括号（音符保留）",
    u"%1 段超出段数上限的歌词",
    u"%1 个第三个以后的附点",
    u"超出乐曲长度上限的最后 %1 个小节",
    u"超出乐曲长度上限的小节中最后 %1 个音符",
    u"声部中第 %1 个音符以后的部分（一段旋律至多有这么多音符）",
}};

// Where the mapping of a part ends: the measure that reaches the melody's cap keeps only its
// first `notes` notes, and nothing after it is mapped.
struct Cut {
    std::size_t measure = SIZE_MAX;
    std::size_t notes = 0;
};

// How a mapping ended: `overflow` when the measure at `measure` would have taken the melody
// past its cap, with `room` events left before it and `wanted` events it would have added.
struct Overflow {
    bool overflow = false;
    std::size_t measure = 0;
    std::size_t room = 0;
    std::size_t wanted = 0;
};

// A group of notes sounding together in the melody's voice: one chord, or one note.
struct Group {
    std::vector<const XmlNote*> notes;
    const XmlNote& Top() const {
        const auto height = [](const XmlNote* n) {
            return n->rest ? INT_MIN : (n->octave * 7 + StepIndex(n->step)) * 8 + n->alter;
        };
        return **std::max_element(notes.begin(), notes.end(),
                                  [&](const XmlNote* a, const XmlNote* b) { return height(a) < height(b); });
    }
};

int LowestVoice(const XmlPart& part) {
    int lowest = INT_MAX;
    for (const XmlMeasure& measure : part.measures)
        for (const XmlNote& note : measure.notes) lowest = std::min(lowest, note.voice);
    return lowest == INT_MAX ? 1 : lowest;
}

class Mapper {
public:
    Mapper(const XmlScore& score, const XmlPart& part, Cut cut) : part_(part), voice_(LowestVoice(part)), cut_(cut) {
        melody::Header& header = melody_.header;
        // Until a time signature says otherwise, bars are as long as they are written.
        header.time = time_;
        const QString& title = !score.workTitle.isEmpty()       ? score.workTitle
                               : !score.movementTitle.isEmpty() ? score.movementTitle
                                                                : score.creditTitle;
        // The shorthand's header texts are one line each.
        header.title = OneLineText(title, melody::MAX_HEADER_TEXT);
        header.subtitle = OneLineText(score.creditSubtitle, melody::MAX_HEADER_TEXT);
        if (header.subtitle == header.title) header.subtitle.clear();
        header.composer = OneLineText(score.composer, melody::MAX_HEADER_TEXT);
        header.lyricist = OneLineText(score.lyricist, melody::MAX_HEADER_TEXT);
        // A part written without a signature but plainly in another key is set in that key;
        // its signatures of no sharps or flats are then left unread.
        keyFromNotes_ = KeyOfUnsignedPart(part, voice_);
        if (keyFromNotes_) {
            fifths_ = keyFromNotes_->fifths;
            key_ = MajorKeyOfFifths(fifths_);
            header.key = key_;
            firstTonicStep_ = StepIndex(key_.letter);
        }
    }

    MappedPart Run() {
        const std::vector<XmlMeasure>& measures = part_.measures;
        const std::size_t end = std::min(measures.size(), cut_.measure == SIZE_MAX ? SIZE_MAX : cut_.measure + 1);
        std::size_t mapped = 0;
        for (; mapped < end; ++mapped) {
            const std::size_t m = mapped;
            const Checkpoint before = Save();
            if (m == 0 && measures[m].left.repeatForward) Emit(melody::Bar{melody::BarKind::RepeatStart});
            if (m > 0) Boundary(measures[m - 1].right, &measures[m].left);
            if (!measures[m].left.endingStart.isEmpty()) {
                // Endings do not nest: one that starts closes the one before.
                if (voltaOpen_) Emit(melody::VoltaEnd{});
                Emit(melody::VoltaStart{EndingLabel(measures[m].left.endingStart)});
                voltaOpen_ = true;
            }
            if (m == cut_.measure) {
                cutMeasure_ = measures[m];
                cutMeasure_.notes.resize(std::min(cut_.notes, cutMeasure_.notes.size()));
                Drop(Dropped::CutNote, int(measures[m].notes.size() - cutMeasure_.notes.size()));
            }
            Measure(m == cut_.measure ? cutMeasure_ : measures[m]);
            // A song of more events than the shorthand holds ends with the last measure that
            // fits, with room for its closing bar line and ending.
            if (melody_.events.size() + 2 > melody::MAX_EVENTS) {
                overflow_ = {true, m, melody::MAX_EVENTS - 2 - std::min(before.events, melody::MAX_EVENTS - 2),
                             melody_.events.size() - before.events};
                Restore(before);
                break;
            }
        }
        Drop(Dropped::Measure, int(measures.size() - mapped));
        if (part_.cut) Drop(Dropped::PastCap, int(melody::MAX_EVENTS));
        if (mapped > 0) Boundary(measures[mapped - 1].right, nullptr);
        Drop(Dropped::ChordAfterEnd, int(chords_.size()));

        SetOctaves();
        KeepMatchingTies();
        BalanceSlurs();
        Lyrics();
        SayableTuplets();
        return {std::move(melody_), Warnings()};
    }

private:
    template <typename T>
    std::size_t Emit(T event) {
        melody_.events.emplace_back(std::move(event));
        pitchKeys_.push_back(NO_ALTER);
        return melody_.events.size() - 1;
    }

    Note& NoteAt(std::size_t index) { return std::get<Note>(melody_.events[index]); }

    void Drop(Dropped what, int count = 1) { dropped_[std::size_t(what)] += count; }

    // What a measure adds to, to take it back.
    struct Checkpoint {
        std::size_t events;
        std::size_t steps;
        std::array<int, std::size_t(Dropped::Count)> dropped;
        bool voltaOpen;
    };
    Checkpoint Save() const { return {melody_.events.size(), steps_.size(), dropped_, voltaOpen_}; }
    void Restore(const Checkpoint& checkpoint) {
        melody_.events.resize(checkpoint.events);
        pitchKeys_.resize(checkpoint.events);
        steps_.resize(checkpoint.steps);
        lyricsOf_.erase(lyricsOf_.lower_bound(checkpoint.events), lyricsOf_.end());
        dropped_ = checkpoint.dropped;
        voltaOpen_ = checkpoint.voltaOpen;
    }

    void Boundary(const XmlBarline& right, const XmlBarline* nextLeft) {
        CloseTuplets();
        Emit(melody::Bar{BoundaryBar(right, nextLeft)});
        if (right.endingStop && voltaOpen_) Emit(melody::VoltaEnd{});
        if (right.endingStop) voltaOpen_ = false;
    }

    // ---- One measure ------------------------------------------------------------------

    void Measure(const XmlMeasure& measure) {
        measure_ = &measure;
        std::fill(barAlters_.begin(), barAlters_.end(), NO_ALTER);
        // Marks the last measure's notes did not reach come first, then this measure's.
        marks_.erase(marks_.begin(), marks_.begin() + std::ptrdiff_t(nextMark_));
        nextMark_ = 0;
        for (PendingMark& pending : marks_) pending.position = -1;
        for (WaitingChord& pending : chords_) pending.position = -1;
        for (const XmlMark& mark : measure.marks) {
            if (mark.kind == XmlMark::Kind::Harmony)
                chords_.push_back({mark.position, mark.chord});
            else
                marks_.push_back({mark.position, &mark});
        }
        std::stable_sort(marks_.begin(), marks_.end(),
                         [](const PendingMark& a, const PendingMark& b) { return a.position < b.position; });
        std::stable_sort(chords_.begin(), chords_.end(),
                         [](const WaitingChord& a, const WaitingChord& b) { return a.position < b.position; });
        spans_.clear();
        for (const int voice : measure.forwardVoices)
            if (voice == voice_) Drop(Dropped::Forward);

        std::vector<Group> groups;
        bool joinable = false;   // whether a <chord/> note joins the last group
        for (const XmlNote& note : measure.notes) {
            if (note.voice != voice_) {
                if (!note.rest) Drop(Dropped::OtherVoice);
            } else if (note.cue) {
                Drop(Dropped::Cue);
            } else if (!note.printed) {
                Drop(Dropped::Hidden);
            } else if (note.badStep) {
                // Left out: a degree would be made up. The notes of its chord sound without it.
                Drop(Dropped::BadStep);
                if (!note.chord) joinable = false;
            } else if (note.chord && joinable) {
                groups.back().notes.push_back(&note);
            } else {
                groups.push_back({{&note}});
                joinable = true;
            }
        }
        // Grace notes need a main note or rest of their measure to lead to or follow.
        const auto isGrace = [](const Group& group) { return group.notes.front()->grace; };
        const auto lastMain = std::find_if_not(groups.rbegin(), groups.rend(), isGrace);
        if (lastMain == groups.rend()) {
            for (const Group& group : groups) Drop(Dropped::GraceWithoutNote, int(group.notes.size()));
            groups.clear();
        }
        const std::size_t lastMainIndex = groups.empty() ? 0 : std::size_t(groups.rend() - lastMain) - 1;
        if (groups.empty()) {
            // A measure where the melody's voice is silent is a bar's rest.
            FlushMarks(1e300);
            const std::size_t begin = melody_.events.size();
            const Fraction bar = BarLength();
            Rest(bar, nullptr, nullptr);
            AddSpan(0, melody::ToDouble(bar) * 4, Fraction{1, 1}, begin);
        }
        // Grace notes lead to the next main note or rest; those after the measure's last one,
        // and those right after a note that take their time from it (steal-time-previous),
        // follow the note before them. At most MAX_GRACES lead to or follow one note.
        // Those that lead wait for their note: changes up to its time come before them.
        bool following = false;
        int graces = 0;
        std::vector<const Group*> leading;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const Group& group = groups[i];
            const auto pitched = std::count_if(group.notes.begin(), group.notes.end(),
                                               [](const XmlNote* n) { return !n->rest; });
            Drop(Dropped::LowerChordNote, std::max(0, int(pitched) - 1));
            const XmlNote& top = group.Top();
            if (!isGrace(group)) {
                FlushMarks(top.start);
                for (const Group* grace : leading) Sounding(*grace, grace->Top(), false);
                leading.clear();
                Sounding(group, top, false);
                following = true;
                graces = 0;
                continue;
            }
            const bool after = following && (top.stealsPrevious || i > lastMainIndex);
            if (following && !after) following = false, graces = 0;
            if (!top.rest && ++graces > int(melody::MAX_GRACES)) {
                Drop(Dropped::ManyGraces);
                continue;
            }
            if (after)
                Sounding(group, top, true);
            else
                leading.push_back(&group);
        }
        CloseTuplets();
        PlaceChords();
        JumpsAtTheEnd();
    }

    // Jumps that the measure's notes did not reach stand at its end, before its bar line (a
    // D.C. at the last bar line); the other marks wait for the next measure's notes.
    void JumpsAtTheEnd() {
        const auto isJump = [](const PendingMark& pending) { return pending.mark->kind == XmlMark::Kind::Jump; };
        const auto rest = marks_.begin() + std::ptrdiff_t(nextMark_);
        for (auto it = rest; it != marks_.end(); ++it)
            if (isJump(*it)) Emit(melody::Jump{it->mark->jump});
        marks_.erase(std::remove_if(rest, marks_.end(), isJump), marks_.end());
    }

    // A time signature that cannot be printed prints none: free time.
    static melody::TimeSignature Printable(melody::TimeSignature time) {
        return melody::IsValidTime(time) ? time : melody::FREE_TIME;
    }

    // The length of a bar: by the time signature, in free time as the measure is written
    // (its longest voice), at least a beat.
    Fraction BarLength() const {
        if (const std::optional<Fraction> bar = melody::BarLength(time_)) return *bar;
        double end = 0;
        for (const XmlNote& note : measure_->notes)
            if (!note.grace) end = std::max(end, note.start + note.duration);
        const Fraction written = FromQuarters(end);
        const Fraction beat = LengthOf(BeatOf(time_));
        return Compare(written, beat) > 0 ? written : beat;
    }

    // Marks at or before `position` take effect.
    void FlushMarks(double position) {
        while (nextMark_ < marks_.size() && marks_[nextMark_].position <= position + EPSILON) {
            const XmlMark& mark = *marks_[nextMark_++].mark;
            switch (mark.kind) {
            case XmlMark::Kind::Key:
                if (keyFromNotes_) break;
                if (headerOpen_) {
                    melody_.header.key = mark.key;
                    firstTonicStep_ = StepIndex(mark.key.letter);
                } else if (mark.fifths != fifths_) {
                    Emit(melody::KeyChange{mark.key});
                }
                fifths_ = mark.fifths;
                key_ = mark.key;
                break;
            case XmlMark::Kind::Time: {
                const melody::TimeSignature time = Printable(mark.time);
                if (headerOpen_)
                    melody_.header.time = time;
                else if (!(time == time_))
                    Emit(melody::TimeChange{time});
                time_ = time;
                break;
            }
            case XmlMark::Kind::Tempo:
                if (headerOpen_)
                    melody_.header.tempo = mark.tempo;
                else if (mark.tempo != tempo_)
                    Emit(melody::TempoChange{mark.tempo});
                tempo_ = mark.tempo;
                break;
            case XmlMark::Kind::Harmony:
                break;   // placed by its time, after the measure's notes
            case XmlMark::Kind::Jump:
                Emit(melody::Jump{mark.jump});
                break;
            }
        }
    }

    // ---- One note, chord or rest --------------------------------------------------------

    // `after`: a grace note that follows the main note before it.
    void Sounding(const Group& group, const XmlNote& top, bool after) {
        if (top.grace && top.rest) {
            Drop(Dropped::GraceRest);
            return;
        }
        int tupletStarts = 0;
        int tupletStops = 0;
        for (const XmlNote* note : group.notes) {
            tupletStarts = std::max(tupletStarts, note->tupletStarts);
            tupletStops = std::max(tupletStops, note->tupletStops);
        }
        for (int i = 0; i < tupletStarts; ++i) {
            melody::TupletStart start{top.tupletShownNumber > 0 ? top.tupletShownNumber : top.tupletActual, top.tupletNormal};
            // A bracket that says its figures, as nested ones must, is taken at its word.
            if (std::size_t(i) < top.tupletFigures.size()) {
                const auto [actual, normal] = top.tupletFigures[std::size_t(i)];
                if (actual > 0) start.number = actual;
                if (actual > 0 && normal > 0) start.inSpaceOf = normal;
            }
            Emit(start);
            ++openTuplets_;
        }
        const Written written = WrittenValue(top);
        const bool inImplicitTuplet = openTuplets_ == 0 && !top.grace && top.tupletActual != top.tupletNormal;
        if (inImplicitTuplet && !implicitTuplet_) {
            // Tuplet notes without a <tuplet> bracket: the group ends when its notes fill
            // `actual` notes of the normal type.
            Emit(melody::TupletStart{top.tupletActual, top.tupletNormal});
            implicitTuplet_ = true;
            const Fraction normal = top.tupletNormalType.num > 0 ? top.tupletNormalType : LengthOf(written);
            implicitLeft_ = melody::Multiply(normal, Fraction{top.tupletActual, 1}).value_or(Fraction{0, 1});
        } else if (!inImplicitTuplet && implicitTuplet_ && !top.grace) {
            EndImplicitTuplet();
        }

        std::size_t first = 0;
        std::size_t last = 0;
        const std::size_t begin = melody_.events.size();
        if (top.rest)
            RestNote(top, written, first, last);
        else
            PitchedNote(top, written, after, first, last);

        Note& head = NoteAt(first);
        Note& tail = NoteAt(last);
        for (const XmlNote* note : group.notes) {
            // Fermatas and breath marks are main notes' marks.
            head.fermata = head.fermata || (note->fermata && !top.grace);
            tail.breathAfter = tail.breathAfter || (note->breath && !top.grace);
            head.slurStart = head.slurStart || !note->slurStarts.empty();
            tail.slurEnd = tail.slurEnd || !note->slurStops.empty();
            for (const XmlLyric& lyric : note->lyrics) {
                auto& lyrics = lyricsOf_[first];
                if (std::none_of(lyrics.begin(), lyrics.end(), [&](const XmlLyric& l) { return l.number == lyric.number; }))
                    lyrics.push_back(lyric);
            }
        }
        if (!top.grace)
            AddSpan(top.start, top.start + top.duration,
                    melody::MakeFraction(top.tupletActual, top.tupletNormal).value_or(Fraction{1, 1}), begin);

        if (implicitTuplet_ && !top.grace) {
            // A length that cannot be counted down ends the group, as a full one does.
            implicitLeft_ = melody::Subtract(implicitLeft_, LengthOf(written)).value_or(Fraction{0, 1});
            if (implicitLeft_.num <= 0) EndImplicitTuplet();
        }
        for (int i = 0; i < tupletStops && openTuplets_ > 0; ++i) {
            Emit(melody::TupletEnd{});
            --openTuplets_;
        }
    }

    void EndImplicitTuplet() {
        Emit(melody::TupletEnd{});
        implicitTuplet_ = false;
    }

    void CloseTuplets() {
        if (implicitTuplet_) EndImplicitTuplet();
        for (; openTuplets_ > 0; --openTuplets_) Emit(melody::TupletEnd{});
    }

    // The written value; a note without <type> is measured from its duration.
    Written WrittenValue(const XmlNote& note) {
        if (note.dots > MAX_DOTS) Drop(Dropped::Dot, note.dots - MAX_DOTS);
        Written written{note.type, std::min(note.dots, MAX_DOTS)};
        if (note.type.num > 0) return written;
        const Fraction sounding = FromQuarters(note.duration * note.tupletActual / note.tupletNormal);
        if (sounding.num == 0 || !WrittenOf(sounding, written)) written = {{1, note.grace ? 8 : 4}, 0};
        return written;
    }

    bool IsBarRest(const XmlNote& note, Written written) const {
        if (note.measureRest || note.type.num == 0) return true;
        // A whole-rest sign fills any bar; its duration says how long the bar is.
        const Fraction sounding = FromQuarters(note.duration);
        return written == Written{{1, 1}, 0} && note.tupletActual == note.tupletNormal && sounding.num > 0 &&
               !(sounding == Fraction{1, 1});
    }

    void RestNote(const XmlNote& rest, Written written, std::size_t& first, std::size_t& last) {
        if (IsBarRest(rest, written)) {
            Fraction length = FromQuarters(rest.duration);
            if (length.num == 0) length = BarLength();
            Rest(length, nullptr, &first);
        } else {
            Rest(LengthOf(written), &written, &first);
        }
        last = melody_.events.size() - 1;
    }

    void Rest(Fraction length, const Written* written, std::size_t* first) {
        const std::vector<Written> pieces = RestPieces(length, written, time_);
        const std::size_t begin = melody_.events.size();
        for (const Written& piece : pieces) {
            Note rest;
            rest.degree = 0;
            rest.written = piece.type;
            rest.dots = piece.dots;
            Emit(std::move(rest));
            headerOpen_ = false;
        }
        if (pieces.empty()) {
            // Too short to print: a rest of the shortest value keeps its marks somewhere.
            Note rest;
            rest.degree = 0;
            rest.written = {1, 1024};
            Emit(std::move(rest));
            headerOpen_ = false;
        }
        if (first != nullptr) *first = begin;
    }

    void PitchedNote(const XmlNote& source, Written written, bool after, std::size_t& first, std::size_t& last) {
        Note note;
        note.grace = source.grace;
        note.graceAfter = source.grace && after;
        note.unpitched = source.unpitched;
        if (!source.unpitched) Spell(source, note);
        const int pitchKey = source.unpitched ? NO_ALTER : (source.octave * 7 + StepIndex(source.step)) * 8 + source.alter;
        const int step = source.octave * 7 + StepIndex(source.step) - StepIndex(key_.letter);

        if (note.grace && Compare(written.type, Fraction{1, 4}) > 0) written = {{1, 4}, 0};
        const bool isLong = !note.grace && Compare(written.type, Fraction{1, 2}) >= 0;
        const LongNote longNote = isLong ? LongNoteOf(written) : LongNote{};
        if (isLong) {
            note.written = {1, 4};
            note.dots = 0;
        } else {
            note.written = written.type;
            note.dots = written.dots;
        }
        // Dashes have no place in a tuplet: there a long note is tied quarters.
        const bool tied = openTuplets_ > 0 || implicitTuplet_;
        note.tieToNext = longNote.hasRemainder || source.tieStart || (tied && longNote.quarters > 1);
        first = AddPitched(note, pitchKey, step);
        last = first;
        for (int i = 1; i < longNote.quarters; ++i) {
            if (!tied) {
                Emit(melody::Dash{});
                continue;
            }
            Note held = note;
            held.tieToNext = longNote.hasRemainder || source.tieStart || i + 1 < longNote.quarters;
            last = AddPitched(held, pitchKey, step);
        }
        if (longNote.hasRemainder) {
            // What the dots add below a quarter is written out as a tied note.
            Note rest = note;
            rest.written = longNote.remainder.type;
            rest.dots = longNote.remainder.dots;
            rest.tieToNext = source.tieStart;
            last = AddPitched(rest, pitchKey, step);
        }
        // Grace notes before the first note leave the song's key, time and tempo open, as
        // the shorthand reads them.
        if (!note.grace) headerOpen_ = false;
    }

    std::size_t AddPitched(Note note, int pitchKey, int step) {
        const std::size_t index = Emit(std::move(note));
        pitchKeys_[index] = pitchKey;
        if (pitchKey != NO_ALTER) steps_.push_back({index, step});
        return index;
    }

    // Degree and sign relative to the key; a natural only where the note comes back to the
    // key's alteration after another alteration of the same step and octave in this bar.
    void Spell(const XmlNote& source, Note& note) {
        note.degree = DegreeOf(source.step, key_);
        const int keyAlter = SignatureAlter(fifths_, source.step);
        const int difference = source.alter - keyAlter;
        int& shown = barAlters_[std::size_t(source.octave * 7 + StepIndex(source.step))];
        if (difference > 0) {
            note.accidental = Accidental::Sharp;
        } else if (difference < 0) {
            note.accidental = Accidental::Flat;
        } else if (shown != NO_ALTER && shown != keyAlter) {
            note.accidental = Accidental::Natural;
        }
        if (difference > 1 || difference < -1) Drop(Dropped::WideAlter);
        shown = source.alter;
    }

    // ---- Chord names at their times ------------------------------------------------------

    // The notes and dashes from `begin` on are one main note or rest of the measure.
    void AddSpan(double start, double end, Fraction ratio, std::size_t begin) {
        SoundingSpan span{start, end, ratio, {}};
        for (std::size_t i = begin; i < melody_.events.size(); ++i)
            if (std::holds_alternative<melody::Dash>(melody_.events[i]) ||
                (std::holds_alternative<Note>(melody_.events[i]) && !NoteAt(i).grace))
                span.events.push_back(i);
        if (!span.events.empty()) spans_.push_back(std::move(span));
    }

    void PlaceChords() {
        PlacedChords placed = musicxml::PlaceChords(chords_, spans_, melody_.events);
        chords_ = std::move(placed.waiting);
        Drop(Dropped::SameTimeChord, placed.replaced);
    }

    // ---- After all measures -------------------------------------------------------------

    void SetOctaves() {
        // The main notes choose the octave; grace notes only in a piece of nothing else.
        std::vector<int> steps;
        steps.reserve(steps_.size());
        for (const auto& [index, step] : steps_)
            if (!NoteAt(index).grace) steps.push_back(step);
        if (steps.empty())
            for (const auto& [index, step] : steps_) steps.push_back(step);
        // The shorthand names the octave by one figure; no real part lies beyond.
        const int reference = std::clamp(ReferenceOctave(steps, firstTonicStep_), 0, 9);
        melody_.header.referenceOctave = reference;
        for (const auto& [index, step] : steps_) {
            const int dots = OctaveDots(step, reference);
            if (dots < -3 || dots > 3) Drop(Dropped::FarOctave);
            NoteAt(index).octave = std::clamp(dots, -3, 3);
        }
    }

    // A tie holds only when the next main note has the same pitch.
    void KeepMatchingTies() {
        auto& events = melody_.events;
        for (std::size_t i = 0; i < events.size(); ++i) {
            Note* note = std::get_if<Note>(&events[i]);
            if (note == nullptr || !note->tieToNext) continue;
            std::size_t j = i + 1;
            while (j < events.size() && !(std::holds_alternative<Note>(events[j]) && !std::get<Note>(events[j]).grace)) ++j;
            const bool same = pitchKeys_[i] != NO_ALTER && j < events.size() && pitchKeys_[j] == pitchKeys_[i] &&
                              !note->grace;
            note->tieToNext = same;
        }
    }

    // Every slur end has a start before it and every start an end after it.
    void BalanceSlurs() {
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < melody_.events.size(); ++i) {
            Note* note = std::get_if<Note>(&melody_.events[i]);
            if (note == nullptr) continue;
            if (note->slurEnd) {
                if (open.empty())
                    note->slurEnd = false;
                else
                    open.pop_back();
            }
            if (note->slurStart) open.push_back(i);
        }
        for (const std::size_t i : open) NoteAt(i).slurStart = false;
    }

    // Lyrics go to the notes that take them: not rests, grace notes or tied continuations.
    void Lyrics() {
        std::vector<const std::vector<XmlLyric>*> takers;
        bool tiedFromBefore = false;
        for (std::size_t i = 0; i < melody_.events.size(); ++i) {
            const Note* note = std::get_if<Note>(&melody_.events[i]);
            if (note == nullptr) continue;
            const auto found = lyricsOf_.find(i);
            const std::vector<XmlLyric>* lyrics = found == lyricsOf_.end() ? nullptr : &found->second;
            const bool takes = !note->grace && (note->degree != 0 || note->unpitched) && !tiedFromBefore;
            if (!note->grace) tiedFromBefore = note->tieToNext;
            if (takes) {
                takers.push_back(lyrics);
                if (lyrics != nullptr)
                    Drop(Dropped::LongSyllable, int(std::count_if(lyrics->begin(), lyrics->end(), [](const XmlLyric& l) { return l.cut; })));
            } else if (lyrics != nullptr) {
                Drop(Dropped::Lyric, int(lyrics->size()));
            }
        }
        Verses verses = VersesOf(takers);
        melody_.verses = std::move(verses.verses);
        Drop(Dropped::Verse, verses.leftOut);
    }

    // Tuplet brackets as the shorthand writes them; the notes of others stay.
    void SayableTuplets() { Drop(Dropped::Tuplet, KeepWritableTuplets(melody_.events)); }

    QStringList Warnings() const {
        QStringList warnings;
        if (keyFromNotes_) {
            const QString key = QString::fromStdU16String(melody::KeyText(key_));
            warnings << QStringLiteral("声部没有写调号，但 %1% 的音符都在 %2 的音阶内：按 %2 记谱。")
                            .arg(keyFromNotes_->percentIn)
                            .arg(key);
        }
        QStringList parts;
        for (std::size_t i = 0; i < dropped_.size(); ++i)
            if (dropped_[i] > 0) parts << QString::fromUtf16(DROPPED_TEXTS[i]).arg(dropped_[i]);
        if (!parts.isEmpty())
            warnings << QStringLiteral("已略去") + parts.join(QStringLiteral("、")) + QStringLiteral("。");
        return warnings;
    }

public:
    const Overflow& Overflowed() const { return overflow_; }

private:
    const XmlPart& part_;
    const int voice_;
    const Cut cut_;
    XmlMeasure cutMeasure_;   // the measure at the cut, with the notes it keeps
    Overflow overflow_;
    melody::Melody melody_;
    std::vector<int> pitchKeys_;                        // per event: the written pitch of a note
    std::vector<std::pair<std::size_t, int>> steps_;    // pitched notes: event, steps above the tonic
    std::map<std::size_t, std::vector<XmlLyric>> lyricsOf_;
    std::array<int, 70> barAlters_{};                   // per step and octave: the last alteration in the bar
    std::array<int, std::size_t(Dropped::Count)> dropped_{};
    struct PendingMark {
        double position;     // in this measure; -1 for marks left over from the last one
        const XmlMark* mark;
    };
    std::vector<PendingMark> marks_;
    std::size_t nextMark_ = 0;
    std::vector<WaitingChord> chords_;    // chord names waiting for the event at their time
    std::vector<SoundingSpan> spans_;     // this measure's main notes and rests, for the chords
    std::optional<KeyFromNotes> keyFromNotes_;   // the key read off the notes of a part without one
    melody::Key key_;
    int fifths_ = 0;
    int firstTonicStep_ = 0;
    melody::TimeSignature time_ = melody::FREE_TIME;
    const XmlMeasure* measure_ = nullptr;   // the measure being mapped
    int tempo_ = 0;
    bool headerOpen_ = true;
    bool voltaOpen_ = false;
    int openTuplets_ = 0;
    bool implicitTuplet_ = false;
    Fraction implicitLeft_;
};

}  // namespace

MappedPart MapPart(const XmlScore& score, const XmlPart& part) {
    Mapper whole(score, part, {});
    MappedPart mapped = whole.Run();
    // A song ends with the last measure that fits. When not even the first one does, it keeps
    // the notes that fit: as many as there is room for events, fewer while its notes take
    // more events each (dashes, rests by the beat).
    const Overflow over = whole.Overflowed();
    if (!over.overflow || over.measure > 0) return mapped;
    std::size_t notes = std::min(over.room, part.measures[over.measure].notes.size());
    for (int tries = 0; notes > 0 && tries < 16; ++tries) {
        Mapper cut(score, part, {over.measure, notes});
        MappedPart shorter = cut.Run();
        const Overflow again = cut.Overflowed();
        if (!again.overflow) return shorter;
        notes = std::min(notes - 1, notes * again.room / std::max<std::size_t>(again.wanted, 1));
        if (tries >= 8) notes /= 2;
    }
    return mapped;
}

}  // namespace tonvela::musicxml
