/*
 * Writes a melody as a MusicXML document of one part, in a single forward pass. StaffMeasuresOf
 * first lays the melody out as measures of staff items, and Timing goes over those items to settle
 * how many divisions a quarter needs. That number stands in the first measure, before the notes it
 * serves, so it has to be known before Writer begins. Writer then streams the header and each
 * measure through XmlOut into the caller's byte array, with an Item overload for each kind of
 * staff item.
 */
#include "musicxml/MusicXmlWriter.h"


#include <algorithm>
#include <array>
#include <numeric>

#include "melody/Fraction.h"
#include "melody/MusicText.h"
#include "musicxml/ChordSymbols.h"
#include "musicxml/StaffMeasures.h"
#include "musicxml/XmlOut.h"

namespace tonvela::musicxml {

namespace {

using melody::Fraction;

// Divisions past what the reader takes (and past what any editor needs): the durations are
// then written as decimals of a quarter.
constexpr std::int64_t MOST_DIVISIONS = 1000000000;

// Values are in whole notes, so a quarter is 1/4.
constexpr std::array<std::pair<Fraction, const char*>, 14> TYPE_NAMES{{
    {{8, 1}, "maxima"}, {{4, 1}, "long"}, {{2, 1}, "breve"}, {{1, 1}, "whole"}, {{1, 2}, "half"},
    {{1, 4}, "quarter"}, {{1, 8}, "eighth"}, {{1, 16}, "16th"}, {{1, 32}, "32nd"}, {{1, 64}, "64th"},
    {{1, 128}, "128th"}, {{1, 256}, "256th"}, {{1, 512}, "512th"}, {{1, 1024}, "1024th"},
}};

// Indexed by the alteration + 3.
constexpr std::array<const char*, 7> ACCIDENTALS{
    {"triple-flat", "flat-flat", "flat", "natural", "sharp", "double-sharp", "triple-sharp"}};

// How each jump is marked: a sign or words, and what <sound> tells a player to do.
struct JumpMark {
    const char* sign;        // a direction-type element, or null for the words
    const char* soundName;
    const char* soundValue;
};
// Indexed by JumpKind.
constexpr std::array<JumpMark, 6> JUMPS{{
    {"segno", "segno", "segno"},
    {"coda", "coda", "coda"},
    {nullptr, "dacapo", "yes"},
    {nullptr, "dalsegno", "segno"},
    {nullptr, "tocoda", "coda"},
    {nullptr, "fine", "yes"},
}};

// Null for a value without a name here; the note is then written without a <type>, and its
// duration alone tells the length.
const char* TypeName(Fraction type) {
    for (const auto& [value, name] : TYPE_NAMES)
        if (value == type) return name;
    return nullptr;
}

// A length in whole notes as divisions of a quarter.
class Timing {
public:
    // Each length and offset that Of will be asked for has to be counted here first. Lengths of
    // 1/8 and 1/12 are 1/2 and 1/3 of a quarter, so the divisions become 6 and Of writes 3 and 2.
    explicit Timing(const StaffScore& score) {
        for (const StaffMeasure& measure : score.measures)
            for (const StaffItem& item : measure.items) {
                if (const auto* note = std::get_if<StaffNote>(&item)) Count(note->length);
                if (const auto* harmony = std::get_if<StaffHarmony>(&item)) Count(harmony->offset);
                if (const auto* jump = std::get_if<StaffJump>(&item)) Count(jump->offset);
            }
    }
    // With 1 division a unit is a quarter, which is what the decimals from Of count in.
    long long Divisions() const { return exact_ ? divisions_ : 1; }
    std::string Of(Fraction wholes) const {
        const Fraction quarters = melody::Multiply(wholes, Fraction{4, 1}).value_or(Fraction{0, 1});
        // The inner division leaves no remainder, because the divisions are a common multiple of
        // the denominators counted.
        if (exact_) return std::to_string(quarters.num * (divisions_ / quarters.den));
        return QByteArray::number(melody::ToDouble(quarters), 'g', 12).toStdString();
    }

private:
    // Raises the divisions to their least common multiple with this length's denominator. One
    // length that does not fit makes the whole score inexact, as a part has a single <divisions>
    // for all its durations here.
    void Count(Fraction wholes) {
        const std::optional<Fraction> quarters = melody::Multiply(wholes, Fraction{4, 1});
        if (!quarters || !exact_) {
            exact_ = false;
            return;
        }
        const std::int64_t gcd = std::gcd(divisions_, quarters->den);
        // Compared by dividing, so that a product too large is never computed. With 6 divisions
        // and a denominator of 4 the gcd is 2, 4 / 2 passes the test, and the result is 6 / 2 * 4
        // = 12.
        if (quarters->den / gcd > MOST_DIVISIONS / divisions_) {
            exact_ = false;
            return;
        }
        divisions_ = divisions_ / gcd * quarters->den;
    }

    std::int64_t divisions_ = 1;
    bool exact_ = true;
};

// MusicXML fixes the order of child elements, so the order of calls in these methods is part of
// the format: moving a line can make the document invalid. Each Start needs its End, apart from
// the outermost elements that Run leaves to the finish.
class Writer {
public:
    Writer(const melody::Melody& melody, QByteArray& bytes)
        : melody_(melody), score_(StaffMeasuresOf(melody)), timing_(score_), xml_(bytes) {}

    // The root and <part> have no End here and are still open when Finish is called.
    void Run() {
        xml_.Prolog("<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
                    "\"http://www.musicxml.org/dtds/partwise.dtd\">");
        Start("score-partwise");
        Attribute("version", "4.0");
        Head();
        Start("part-list");
        Start("score-part");
        Attribute("id", "P1");
        Text("part-name", "Melody");
        End();
        End();
        Start("part");
        // The same id as the <score-part> above, which is how MusicXML ties a part to its entry in
        // the list.
        Attribute("id", "P1");
        for (std::size_t m = 0; m < score_.measures.size(); ++m) Measure(m);
        xml_.Finish();
    }

private:
    template <typename T>
    void Text(const char* name, const T& text) { xml_.Text(name, text); }
    void Start(const char* name) { xml_.Start(name); }
    void End() { xml_.End(); }
    // Applies to the element last begun with Start or Empty, so it has to come before that
    // element's text or children.
    template <typename T>
    void Attribute(const char* name, const T& value) { xml_.Attribute(name, value); }
    void Empty(const char* name) { xml_.Empty(name); }

    // Title and subtitle as the title page prints them (the reader takes the subtitle from
    // there), the title also as the work's; composer and lyricist as creators.
    void Head() {
        const melody::Header& header = melody_.header;
        if (!header.title.empty()) {
            Start("work");
            Text("work-title", std::u16string_view(header.title));
            End();
        }
        // Written even without a composer or lyricist, since the encoding stands in it.
        Start("identification");
        for (const auto& [type, name] : {std::pair{"composer", &header.composer}, std::pair{"lyricist", &header.lyricist}}) {
            if (name->empty()) continue;
            Start("creator");
            Attribute("type", type);
            xml_.Characters(*name);
            End();
        }
        Start("encoding");
        Text("software", "Tonvela");
        End();
        End();
        // Credits belong after the identification and before the part list, so Head has to run
        // before Run starts that list.
        for (const auto& [type, text] : {std::pair{"title", &header.title}, std::pair{"subtitle", &header.subtitle}}) {
            if (text->empty()) continue;
            Start("credit");
            Attribute("page", "1");
            Text("credit-type", type);
            Start("credit-words");
            Attribute("justify", "center");
            Attribute("valign", "top");
            xml_.Characters(*text);
            End();
            End();
        }
    }

    void Measure(std::size_t index) {
        const StaffMeasure& measure = score_.measures[index];
        Start("measure");
        Attribute("number", (long long)(index + 1));
        // The first measure begins a system anyway, so a break there is not written.
        if (measure.newSystem && index > 0) {
            Empty("print");
            Attribute("new-system", "yes");
        }
        // The left bar line opens the measure and the right one closes it, with the items between
        // them in their stored order, since durations move the position in time forward.
        if (measure.left.Present()) Barline(measure.left, true);
        if (index == 0) FirstAttributes();
        // The item's type picks the Item overload, so a new kind of StaffItem needs one of its
        // own.
        for (const StaffItem& item : measure.items) std::visit([this](const auto& it) { Item(it); }, item);
        if (measure.right.Present()) Barline(measure.right, false);
        End();
    }

    // The divisions are given once and hold for the whole part; later key and time changes write
    // their own <attributes> without them.
    void FirstAttributes() {
        const melody::Header& header = melody_.header;
        Start("attributes");
        Text("divisions", timing_.Divisions());
        Key(score_.fifths);
        Time(header.time);
        Start("clef");
        // A single char has no terminating null, so it is passed as a view of length 1.
        Text("sign", std::string_view(&score_.clef.sign, 1));
        Text("line", score_.clef.line);
        if (score_.clef.octaveChange != 0) Text("clef-octave-change", score_.clef.octaveChange);
        End();
        End();
        // A tempo of 0 or less means none is marked.
        if (header.tempo > 0) Item(StaffTempo{header.tempo});
    }

    // The mode is major for every signature, as the key is kept by its fifths alone.
    void Key(int fifths) {
        Start("key");
        Text("fifths", fifths);
        Text("mode", "major");
        End();
    }

    // A time signature that cannot be printed is free time, as the reader takes it.
    void Time(melody::TimeSignature time) {
        Start("time");
        if (melody::IsFreeTime(time) || time.beats < 1 || time.beatType < 1) {
            Empty("senza-misura");
        } else {
            Text("beats", time.beats);
            Text("beat-type", time.beatType);
        }
        End();
    }

    void Item(const StaffKey& key) {
        Start("attributes");
        Key(key.fifths);
        End();
    }

    void Item(const StaffTime& time) {
        Start("attributes");
        Time(time.time);
        End();
    }

    // The metronome mark is what is printed and <sound> is what a player follows. The latter
    // counts quarters a minute, so with a quarter as the beat unit one number serves both.
    void Item(const StaffTempo& tempo) {
        Start("direction");
        Attribute("placement", "above");
        Start("direction-type");
        Start("metronome");
        Text("beat-unit", "quarter");
        Text("per-minute", tempo.tempo);
        End();
        End();
        Empty("sound");
        Attribute("tempo", tempo.tempo);
        End();
    }

    void Item(const StaffJump& jump) {
        const std::size_t index = std::size_t(jump.kind);
        // A kind beyond the table is left out rather than read past its end. The table has to keep
        // the order of JumpKind.
        if (index >= JUMPS.size()) return;
        const JumpMark& mark = JUMPS[index];
        Start("direction");
        Attribute("placement", "above");
        Start("direction-type");
        if (mark.sign != nullptr)
            Empty(mark.sign);
        else
            Text("words", std::u16string_view(melody::JumpText(jump.kind)));
        End();
        // The offset is in divisions, like a duration, and shifts only the mark: the position in
        // the measure stays where it was.
        if (jump.offset.num != 0) Text("offset", timing_.Of(jump.offset));
        Empty("sound");
        Attribute(mark.soundName, mark.soundValue);
        End();
    }

    void Item(const StaffWords& words) {
        Start("direction");
        Attribute("placement", words.above ? "above" : "below");
        Start("direction-type");
        Text("words", std::u16string_view(words.text));
        End();
        End();
    }

    // Root and bass have the same shape under different element names. An alteration of 0 is left
    // out, which MusicXML reads as natural.
    void HarmonyNote(const char* element, const char* step, const char* alter, char letter, int alteration) {
        Start(element);
        Text(step, std::string_view(&letter, 1));
        if (alteration != 0) Text(alter, alteration);
        End();
    }

    void Item(const StaffHarmony& harmony) {
        const melody::ChordSymbol& chord = harmony.chord;
        Start("harmony");
        // A root of 0 marks a symbol that could not be given as root and quality.
        if (chord.root != 0) {
            HarmonyNote("root", "root-step", "root-alter", chord.root, chord.rootAlter);
            const std::u16string_view kind = KindOfQuality(chord.quality);
            Start("kind");
            Attribute("text", std::u16string_view(chord.quality));
            // A quality without a MusicXML kind becomes "other", and the text attribute above
            // still carries it as written.
            xml_.Characters(kind.empty() ? u"other" : kind);
            End();
            if (chord.bass != 0) HarmonyNote("bass", "bass-step", "bass-alter", chord.bass, chord.bassAlter);
        } else {
            // A symbol without a root ("N.C.", "IV") stands as its text.
            Text("function", std::u16string_view(chord.text));
            Text("kind", "none");
        }
        if (harmony.offset.num != 0) Text("offset", timing_.Of(harmony.offset));
        End();
    }

    // Grace notes, rests, pitched and unpitched notes all pass through here; the parts that do not
    // apply to one are skipped.
    void Item(const StaffNote& note) {
        Start("note");
        if (note.grace) {
            Empty("grace");
            // A percentage: the grace note takes a quarter of the time of the note before it.
            if (note.graceAfter) Attribute("steal-time-previous", "25");
        }
        switch (note.kind) {
        case StaffNote::Kind::Rest: Empty("rest"); break;
        case StaffNote::Kind::Pitched:
            Start("pitch");
            Text("step", std::string_view(&note.step, 1));
            if (note.alter != 0) Text("alter", note.alter);
            Text("octave", note.octave);
            End();
            break;
        case StaffNote::Kind::Unpitched:
            Start("unpitched");
            Text("display-step", std::string_view(&note.step, 1));
            Text("display-octave", note.octave);
            End();
            break;
        }
        // A grace note takes no time in the measure, so MusicXML allows it no duration.
        if (!note.grace) Text("duration", timing_.Of(note.length));
        // <tie> is the sound and <tied> in Notations the drawn curve, both from the same flags. A
        // note in the middle of a chain has both, the stop first.
        if (note.tieStop) Tie("tie", "stop");
        if (note.tieStart) Tie("tie", "start");
        Text("voice", "1");
        if (const char* type = TypeName(note.written.type)) Text("type", type);
        for (int d = 0; d < note.written.dots; ++d) Empty("dot");
        // The note's accidental only decides that a sign is printed; which one follows from its
        // alteration. A flat is -1, so index 2, and a printed natural is 0, so index 3. The clamp
        // keeps the index within the table.
        if (note.kind == StaffNote::Kind::Pitched && note.accidental != melody::Accidental::None)
            Text("accidental", ACCIDENTALS[std::size_t(std::clamp(note.alter, -3, 3) + 3)]);
        // How many notes stand in the time of how many: an eighth in a triplet has 3 and 2, so it
        // lasts 1/8 * 2/3 = 1/12.
        if (note.actual != 1 || note.normal != 1) {
            Start("time-modification");
            Text("actual-notes", note.actual);
            Text("normal-notes", note.normal);
            End();
        }
        Notations(note);
        for (const StaffLyric& lyric : note.lyrics) Lyric(lyric);
        End();
    }

    void Tie(const char* element, const char* type) {
        Empty(element);
        Attribute("type", type);
    }

    // The number pairs a stop with its start when several slurs or tuplets are open at once.
    void Numbered(const char* element, const char* type, int number) {
        Empty(element);
        Attribute("type", type);
        Attribute("number", number);
    }

    void Notations(const StaffNote& note) {
        // Has to name every mark written below: one missing here would be lost on a note that has
        // no other, while without the test plain notes would get an empty <notations>.
        const bool any = note.tieStart || note.tieStop || !note.slurStarts.empty() || !note.slurStops.empty() ||
                         !note.tupletStarts.empty() || !note.tupletStops.empty() || note.fermata || note.breath;
        if (!any) return;
        Start("notations");
        if (note.tieStop) Tie("tied", "stop");
        if (note.tieStart) Tie("tied", "start");
        // Stops go before starts, so that a slur ending on this note and one beginning on it can
        // use the same number.
        for (const int number : note.slurStops) Numbered("slur", "stop", number);
        for (const int number : note.slurStarts) Numbered("slur", "start", number);
        for (const StaffTuplet& tuplet : note.tupletStarts) {
            Start("tuplet");
            Attribute("type", "start");
            Attribute("number", tuplet.level);
            Attribute("bracket", "yes");
            // The figures of this tuplet itself, 3 and 2 for a triplet, apart from the ratio in
            // the note's <time-modification>.
            for (const auto& [element, figure] : {std::pair{"tuplet-actual", tuplet.number}, std::pair{"tuplet-normal", tuplet.inSpaceOf}}) {
                Start(element);
                Text("tuplet-number", figure);
                End();
            }
            End();
        }
        // After the starts, so a tuplet that begins and ends on one note is opened before it is
        // closed.
        for (const int level : note.tupletStops) Numbered("tuplet", "stop", level);
        if (note.fermata) Empty("fermata");
        if (note.breath) {
            Start("articulations");
            Empty("breath-mark");
            End();
        }
        End();
    }

    void Lyric(const StaffLyric& lyric) {
        Start("lyric");
        Attribute("number", lyric.verse);
        if (!lyric.label.empty()) Attribute("name", std::u16string_view(lyric.label));
        Text("syllabic", lyric.syllabic);
        Text("text", std::u16string_view(lyric.text));
        if (lyric.extend) Empty("extend");
        End();
    }

    // An ending starts only at a left bar line and stops only at a right one, and a repeat faces
    // into the measure: forward on the left, backward on the right. Without a style no <bar-style>
    // is written.
    void Barline(const StaffBarline& barline, bool left) {
        Start("barline");
        Attribute("location", left ? "left" : "right");
        if (barline.style != nullptr) Text("bar-style", barline.style);
        if (left && barline.endingStart) {
            Start("ending");
            Attribute("number", std::string_view(barline.endingNumber));
            Attribute("type", "start");
            // The text printed under the bracket, which may differ from the number attribute.
            xml_.Characters(*barline.endingStart);
            End();
        }
        if (!left && barline.endingStop) {
            Empty("ending");
            Attribute("number", std::string_view(barline.endingNumber));
            Attribute("type", "stop");
        }
        if (barline.repeat) {
            Empty("repeat");
            Attribute("direction", left ? "forward" : "backward");
        }
        End();
    }

    const melody::Melody& melody_;
    // Stands before timing_, whose constructor reads it: members are built in the order they are
    // declared.
    const StaffScore score_;
    const Timing timing_;
    XmlOut xml_;
};

}  // namespace

// The reservation is 400 bytes an event and 4096 for the rest, so 100 events ask for 44096. Past
// 2^20 events it stays the same and the buffer grows as it is filled.
QByteArray WriteMusicXml(const melody::Melody& melody) {
    QByteArray bytes;
    // Room for what a note usually takes, so that the buffer seldom grows while written.
    bytes.reserve(qsizetype(std::min<std::size_t>(melody.events.size(), std::size_t(1) << 20) * 400 + 4096));
    Writer(melody, bytes).Run();
    return bytes;
}

}  // namespace tonvela::musicxml
