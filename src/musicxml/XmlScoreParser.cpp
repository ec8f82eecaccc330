/*
 * Reads MusicXML into an XmlScore with a streaming reader. ParseScoreXml brings the bytes to
 * UTF-8, checks the attribute counts and cuts a partwise document into its header and its parts:
 * the header is parsed at once, while each part is kept as source for ParsePartXml to read later.
 * What cannot be cut that way is parsed whole. Times are kept in quarter notes from the start of
 * the measure. The item limit and syntax errors both travel through the reader's error state,
 * which ends the nested reading loops.
 */
#include "musicxml/XmlScoreParser.h"

#include <QBuffer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <utility>

#include "melody/Fraction.h"
#include "musicxml/AttributeCount.h"
#include "musicxml/ChordSymbols.h"
#include "musicxml/Durations.h"
#include "musicxml/KeySpelling.h"
#include "musicxml/PartSlicer.h"
#include "musicxml/XmlEncoding.h"

namespace tonvela::musicxml {

namespace {

// A number from the file: any text, any double; what is not finite is `fallback`.
double NumberOf(QStringView text, double fallback) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // The conversion accepts words such as "inf" and "nan", so success alone does not make the
    // value usable in the arithmetic that follows.
    return ok && std::isfinite(value) ? value : fallback;
}

// The comparisons are negated so that a NaN fails the first one and gives `lo`. The range is
// checked before rounding, because lround of a value too big for its result has no defined answer.
// With 1 to 64, 2.5 gives 3 and 1e12 gives 64.
int ClampedInt(double value, int lo, int hi) {
    if (!(value >= lo)) return lo;
    if (!(value <= hi)) return hi;
    return int(std::lround(value));
}

// The leading number of a text such as "c. 120" or "96-100"; `fallback` when none.
double LeadingNumber(QStringView text, double fallback) {
    // In "c. 120" the number begins at index 3, past the full stop, and gives 120; "96-100" ends
    // at the hyphen and gives 96. A run with two points, such as "1.2.3", is no number and gives
    // `fallback`, as does a text without digits.
    qsizetype begin = 0;
    while (begin < text.size() && !text[begin].isDigit()) ++begin;
    qsizetype end = begin;
    while (end < text.size() && (text[end].isDigit() || text[end] == u'.')) ++end;
    return NumberOf(text.mid(begin, end - begin), fallback);
}

// The most brackets starting on one note whose figures are kept: more than tuplets nest.
constexpr std::size_t MAX_TUPLET_FIGURES = 16;

// What one measure's content shares with the next: the divisions of a quarter note, and
// the notes kept so far.
struct PartState {
    // Stays above zero, because ReadAttributes stores only positive values; Quarters divides by it
    // without a check. The 1 holds until the part states its own divisions.
    double divisions = 1;
    std::size_t notes = 0;
};

// Serves one reading and is then spent: Run() takes a whole document, RunPart() a single part
// element. The methods below do not hand errors up. They return as soon as the reader gives no
// further element, and the two Run methods look at the reader and overLimit_ afterwards to say
// what happened.
class Parser {
public:
    // The reader takes the bytes through a device, which it decodes a buffer at a time: given
    // the bytes themselves it would decode them whole, twice their size as UTF-16, although a
    // part is read only up to the melody's cap.
    Parser(QByteArrayView xml, XmlScore& score, int itemLimit)
        : bytes_(QByteArray::fromRawData(xml.data(), xml.size())), score_(score), itemsLeft_(itemLimit) {
        device_.open(QIODevice::ReadOnly);
        reader_.setDevice(&device_);
    }

    XmlParseResult Run() {
        const ReadError error = ReadRoot();
        if (error != ReadError::None) return {error, 0, 0, {}};
        // Take() raises an error on the reader as well, so overLimit_ has to be asked here;
        // otherwise a score over the limit would be reported as malformed XML.
        if (reader_.hasError() && !overLimit_) return {ReadError::NotXml, reader_.lineNumber(), reader_.columnNumber(), {}};
        if (overLimit_) return {ReadError::TooManyItems, 0, 0, {}};
        return {};
    }

private:
    ReadError ReadRoot() {
        // Entity declarations are refused before any could be used; nothing else of a DTD
        // is read, and no external one is fetched.
        reader_.setEntityExpansionLimit(0);
        // Passes over the prolog to the first element, which decides the format. The DTD token
        // comes before that element, so the entity check is done before any content is read.
        while (!reader_.atEnd()) {
            const auto token = reader_.readNext();
            if (token == QXmlStreamReader::DTD) {
                // The text of the DTD is searched besides the reader's list, so a declaration that
                // the list does not show is refused too. The words alone are enough, even inside a
                // comment of the DTD.
                if (!reader_.entityDeclarations().isEmpty() || reader_.text().contains(u"<!ENTITY"))
                    return ReadError::EntityDeclared;
            } else if (token == QXmlStreamReader::StartElement) {
                if (reader_.name() == u"score-partwise") {
                    ReadScore(false);
                } else if (reader_.name() == u"score-timewise") {
                    ReadScore(true);
                } else {
                    return ReadError::NotMusicXml;
                }
                break;
            }
        }
        // Not a success: Run() finds the reader's error itself and adds the line and column.
        if (reader_.hasError()) return ReadError::None;
        if (score_.parts.empty() && !sawRoot_) return ReadError::NotXml;
        // The document must be well-formed to its end.
        while (!reader_.atEnd()) reader_.readNext();
        return ReadError::None;
    }

    // Counts one score-part, measure, note or mark against the limit; with a limit of 2 the third
    // call fails. The raised error makes each enclosing readNextStartElement() return false, so
    // the nested loops unwind without passing a result up. Callers still return at once, so that
    // nothing is stored for the refused item.
    bool Take() {
        if (--itemsLeft_ >= 0) return true;
        overLimit_ = true;
        reader_.raiseError(QStringLiteral("item limit"));
        return false;
    }

    // The text of the element just started, trimmed. Most elements hold one run of
    // characters: that is copied once, without growing a string piece by piece.
    QString Text() {
        // Call it on a start tag. Without an error it ends on the matching end tag, so a caller
        // must not skip the element afterwards: skipCurrentElement() would then run on to the end
        // of the parent.
        auto token = reader_.readNext();
        if (token == QXmlStreamReader::EndElement) return {};
        QString text;
        if (token == QXmlStreamReader::Characters) {
            text = reader_.text().trimmed().toString();
            token = reader_.readNext();
            if (token == QXmlStreamReader::EndElement) return text;
        }
        // Comments, entities or child elements inside: the rest is read the long way.
        text += TextFromHere(token);
        return text.trimmed();
    }

    // Characters from the current token to the end of the element, child elements included.
    QString TextFromHere(QXmlStreamReader::TokenType token) {
        QString text;
        int depth = 0;
        while (!reader_.hasError()) {
            if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference) text += reader_.text();
            if (token == QXmlStreamReader::StartElement) ++depth;
            // At depth 0 the end tag is that of the element being read. A child's start raises the
            // depth to 1, and its end finds 1, lowers it to 0 and goes on.
            if (token == QXmlStreamReader::EndElement && depth-- == 0) break;
            token = reader_.readNext();
        }
        return text;
    }
    // A missing attribute gives an empty view, just as an empty one does; callers rely on that for
    // their defaults.
    QStringView Attribute(const char* name) const { return reader_.attributes().value(QLatin1String(name)); }

    // Partwise files hold measures inside parts, timewise files hold parts inside measures. In the
    // second form a part comes back once for each measure, so its PartState waits in states_
    // between visits and carries the divisions and the note count on.
    void ReadScore(bool timewise) {
        sawRoot_ = true;
        while (reader_.readNextStartElement()) {
            const QStringView name = reader_.name();
            if (name == u"work") {
                ReadWork();
            } else if (name == u"movement-title") {
                score_.movementTitle = Text();
            } else if (name == u"identification") {
                ReadIdentification();
            } else if (name == u"credit") {
                ReadCredit();
            } else if (name == u"part-list") {
                ReadPartList();
            } else if (name == u"part" && !timewise) {
                XmlPart& part = PartOf(Attribute("id").toString());
                // PartOf may grow both score_.parts and states_, so it runs first and the two
                // references are taken after it. Nothing called while the part is read adds
                // another part, so they stay valid.
                ReadPartMeasures(part, states_[&part - score_.parts.data()]);
            } else if (name == u"measure" && timewise) {
                while (reader_.readNextStartElement()) {
                    if (reader_.name() == u"part") {
                        XmlPart& part = PartOf(Attribute("id").toString());
                        ReadMeasure(part, states_[&part - score_.parts.data()]);
                    } else {
                        reader_.skipCurrentElement();
                    }
                }
            } else {
                reader_.skipCurrentElement();
            }
        }
    }

    void ReadPartMeasures(XmlPart& part, PartState& state) {
        while (reader_.readNextStartElement()) {
            // A part read on its own ends where the melody's cap does: nothing after could be kept.
            if (part.cut && partOnly_) return;
            if (reader_.name() == u"measure")
                ReadMeasure(part, state);
            else
                reader_.skipCurrentElement();
        }
    }

public:
    // The part list's part of that id; a part that the list did not name is added in file order.
    XmlPart& PartOf(const QString& id) {
        // The first part with the id wins. The reference holds only until another part is added,
        // since the vector may then move its elements. An unlisted part has no name to show, so
        // its id serves as one.
        for (XmlPart& part : score_.parts) {
            if (part.id == id) return part;
        }
        score_.parts.push_back(XmlPart{id, id, {}, {}, 1});
        states_.resize(score_.parts.size());
        return score_.parts.back();
    }

    // One <part> element on its own.
    XmlParseResult RunPart(XmlPart& part) {
        // A part on its own comes in one piece, so a local state is enough and states_ is not
        // used.
        PartState state;
        partOnly_ = true;
        if (reader_.readNextStartElement() && reader_.name() == u"part") ReadPartMeasures(part, state);
        // A cut part was left in the middle and is not read further, so an error past the cap goes
        // unreported. Otherwise the bytes are read to their end, to find markup that is broken
        // after the last measure.
        if (!part.cut)
            while (!reader_.atEnd()) reader_.readNext();
        // Asked before hasError(), which is also true once the limit was hit.
        if (overLimit_) return {ReadError::TooManyItems, 0, 0, {}};
        if (reader_.hasError()) return {ReadError::NotXml, reader_.lineNumber(), reader_.columnNumber(), {}};
        return {};
    }

private:
    void ReadWork() {
        while (reader_.readNextStartElement()) {
            if (reader_.name() == u"work-title")
                score_.workTitle = Text();
            else
                reader_.skipCurrentElement();
        }
    }

    void ReadIdentification() {
        while (reader_.readNextStartElement()) {
            if (reader_.name() != u"creator") {
                reader_.skipCurrentElement();
                continue;
            }
            const QString type = Attribute("type").toString();
            const QString text = Text();
            // The first composer named stays, and likewise the first lyricist or poet; later
            // creators do not overwrite them.
            if (type == u"composer" && score_.composer.isEmpty()) score_.composer = text;
            if ((type == u"lyricist" || type == u"poet") && score_.lyricist.isEmpty()) score_.lyricist = text;
        }
    }

    void ReadCredit() {
        // Stays empty until a credit-type is read, and then holds for the words after it in this
        // credit. Words without a type compete for the title by their font size.
        QString type;
        while (reader_.readNextStartElement()) {
            if (reader_.name() == u"credit-type") {
                type = Text();
            } else if (reader_.name() == u"credit-words") {
                const double size = NumberOf(Attribute("font-size"), 0);
                QString words = Text();
                words.replace(u'\n', u' ');
                // Text() has already consumed the element, so nothing is left to skip.
                if (words.isEmpty()) continue;
                if (type == u"title") {
                    score_.creditTitle = words;
                    // Larger than a real font size, so that words without a type no longer replace
                    // a title that is marked as one. A later marked title still does.
                    creditTitleSize_ = 1e300;
                } else if (type == u"subtitle") {
                    if (score_.creditSubtitle.isEmpty()) score_.creditSubtitle = words;
                } else if (type == u"composer" || type == u"lyricist" || type == u"rights") {
                    // Not a title, whatever its size.
                } else if (size > creditTitleSize_ || score_.creditTitle.isEmpty()) {
                    score_.creditTitle = words;
                    // Of untyped words sized 12, 24 and 18 the first become the title because
                    // there is none yet, the second replace them, and the third lose to 24. Words
                    // without a size count as 0 and win only while no title is there.
                    creditTitleSize_ = std::max(size, creditTitleSize_);
                }
            } else {
                reader_.skipCurrentElement();
            }
        }
    }

    void ReadPartList() {
        while (reader_.readNextStartElement()) {
            if (reader_.name() != u"score-part") {
                reader_.skipCurrentElement();
                continue;
            }
            if (!Take()) return;
            const QString id = Attribute("id").toString();
            QString name;
            while (reader_.readNextStartElement()) {
                if (reader_.name() == u"part-name")
                    name = Text();
                else
                    reader_.skipCurrentElement();
            }
            // Parts and states grow together, so that an index into one fits the other. A part
            // without a name shows its id.
            score_.parts.push_back(XmlPart{id, name.isEmpty() ? id : name, {}, {}, 1});
            states_.resize(score_.parts.size());
        }
    }

    // ---- Measures -------------------------------------------------------------------

    double Quarters(QStringView divisionsText, const PartState& state) const {
        // With 480 divisions a duration of 720 is 1.5 quarters. Text that is no number gives 0,
        // and a negative value passes through: offsets need it, while durations are clamped by
        // their callers.
        return NumberOf(divisionsText, 0) / state.divisions;
    }

    // Walks the measure with `position` as a cursor in quarter notes from its start. Notes and
    // forward move it on, backup moves it back, and marks are placed where it stands when they are
    // read. The order of the elements in the file therefore decides each time, and nothing may be
    // read out of turn.
    void ReadMeasure(XmlPart& part, PartState& state) {
        // Past the notes a melody can hold, a part's measures are passed over, not kept.
        if (state.notes == melody::MAX_EVENTS) part.cut = true;
        if (part.cut) {
            reader_.skipCurrentElement();
            return;
        }
        if (!Take()) return;
        part.measures.emplace_back();
        // Elements are read into the part's last measure; a reference would not survive
        // the vector growing, so it is looked up each time.
        double position = 0;
        // Where the last note began; a chord note has to go back there, because `position` has
        // already moved past that note.
        double lastStart = 0;
        while (reader_.readNextStartElement()) {
            XmlMeasure& measure = part.measures.back();
            const QStringView name = reader_.name();
            // The cap can be reached inside a measure. What was read of it before the first note
            // too many stays in the part; that note and all after it are dropped.
            if (name == u"note" && state.notes == melody::MAX_EVENTS) part.cut = true;
            if (part.cut) {
                // The rest of the measure is past the cap as well.
                if (partOnly_) return;
                reader_.skipCurrentElement();
            } else if (name == u"note") {
                if (!Take()) return;
                ++state.notes;
                XmlNote note = ReadNote(state);
                note.start = note.chord ? lastStart : position;
                lastStart = note.start;
                // Take a quarter C, an E marked as chord, then a G. C starts at 0 and moves the
                // cursor to 1, E takes lastStart 0 and leaves the cursor alone, and G starts at 1.
                // A grace note starts at the cursor and does not move it either.
                if (!note.chord && !note.grace) position += note.duration;
                measure.notes.push_back(std::move(note));
            } else if (name == u"backup" || name == u"forward") {
                const bool forward = name == u"forward";
                double length = 0;
                int voice = 1;
                while (reader_.readNextStartElement()) {
                    if (reader_.name() == u"duration")
                        length = std::max(0.0, Quarters(Text(), state));
                    else if (reader_.name() == u"voice")
                        voice = ClampedInt(NumberOf(Text(), 1), 0, 1000000);
                    else
                        reader_.skipCurrentElement();
                }
                // After four quarters of one voice, a backup of 4 puts the cursor at 0 for the
                // next voice. A backup longer than that stops at the start of the measure, so no
                // note gets a negative time.
                position = std::max(0.0, position + (forward ? length : -length));
                // Only a forward leaves a gap in a voice, so the voices of backups are not noted
                // down.
                if (forward) measure.forwardVoices.push_back(voice);
            } else if (name == u"attributes") {
                ReadAttributes(measure, state, position);
            } else if (name == u"direction") {
                ReadDirection(measure, state, position);
            } else if (name == u"sound") {
                // The attributes are read before the element is skipped, since skipping moves the
                // reader on and they are then no longer the current ones.
                AddTempo(measure, position, NumberOf(Attribute("tempo"), 0));
                AddJumps(measure, position, SoundJumps());
                reader_.skipCurrentElement();
            } else if (name == u"harmony") {
                ReadHarmony(measure, state, position);
            } else if (name == u"barline") {
                ReadBarline(measure);
            } else {
                reader_.skipCurrentElement();
            }
            if (overLimit_) return;
        }
    }

    XmlNote ReadNote(const PartState& state) {
        XmlNote note;
        // Only an explicit "no" hides a note; without the attribute it counts as printed.
        note.printed = Attribute("print-object") != u"no";
        while (reader_.readNextStartElement()) {
            const QStringView name = reader_.name();
            if (name == u"grace") {
                note.grace = true;
                note.stealsPrevious = !Attribute("steal-time-previous").isEmpty();
                reader_.skipCurrentElement();
            } else if (name == u"cue") {
                note.cue = true;
                reader_.skipCurrentElement();
            } else if (name == u"chord") {
                note.chord = true;
                reader_.skipCurrentElement();
            } else if (name == u"pitch") {
                note.badStep = true;   // until a step is read
                ReadPitch(note, u"step", u"octave");
            } else if (name == u"unpitched") {
                // Unlike for a pitch, badStep is not set first: an unpitched note may leave out
                // its display step and is still a note.
                note.unpitched = true;
                ReadPitch(note, u"display-step", u"display-octave");
            } else if (name == u"rest") {
                note.rest = true;
                note.measureRest = Attribute("measure") == u"yes";
                reader_.skipCurrentElement();
            } else if (name == u"duration") {
                // Uses the divisions in force at this point of the part, so a change of divisions
                // affects only the notes after it. The upper bound keeps the cursor finite however
                // many notes add to it.
                note.duration = std::clamp(Quarters(Text(), state), 0.0, 1e6);
            } else if (name == u"tie") {
                SetTie(note, Attribute("type"));
                reader_.skipCurrentElement();
            } else if (name == u"voice") {
                // A voice that is missing its number or is not one counts as voice 1.
                note.voice = ClampedInt(NumberOf(Text(), 1), 0, 1000000);
            } else if (name == u"type") {
                note.type = TypeValue(Text());
            } else if (name == u"dot") {
                note.dots = std::min(note.dots + 1, 4);
                reader_.skipCurrentElement();
            } else if (name == u"time-modification") {
                ReadTimeModification(note);
            } else if (name == u"notations") {
                ReadNotations(note);
            } else if (name == u"lyric") {
                ReadLyric(note);
            } else {
                reader_.skipCurrentElement();
            }
        }
        return note;
    }

    void ReadPitch(XmlNote& note, QStringView stepName, QStringView octaveName) {
        while (reader_.readNextStartElement()) {
            const QStringView name = reader_.name();
            if (name == stepName) {
                const QString step = Text();
                // Anything but a single step letter leaves badStep set, and HasNotes then does not
                // count the note. The step itself keeps its earlier value.
                if (step.size() == 1 && StepIndex(char(step[0].toLatin1())) >= 0) {
                    note.step = char(step[0].toLatin1());
                    note.badStep = false;
                }
            } else if (name == u"alter") {
                // Microtones are rounded to whole semitones, halves away from zero: 0.5 becomes 1
                // and -0.5 becomes -1.
                note.alter = ClampedInt(NumberOf(Text(), 0), -3, 3);
            } else if (name == octaveName) {
                note.octave = ClampedInt(NumberOf(Text(), 4), 0, 9);
            } else {
                reader_.skipCurrentElement();
            }
        }
    }

    // Fed by both the tie and the tied elements, which usually say the same thing twice; setting a
    // flag again does no harm. There are two flags because a note in the middle of a chain both
    // stops one tie and starts the next.
    static void SetTie(XmlNote& note, QStringView type) {
        if (type == u"start") note.tieStart = true;
        if (type == u"stop") note.tieStop = true;
    }

    void ReadTimeModification(XmlNote& note) {
        // Counted apart and added only after the loop, because the dots are separate elements that
        // follow the normal type.
        int normalDots = 0;
        while (reader_.readNextStartElement()) {
            const QStringView name = reader_.name();
            if (name == u"actual-notes")
                note.tupletActual = ClampedInt(NumberOf(Text(), 1), 1, 64);
            else if (name == u"normal-notes")
                note.tupletNormal = ClampedInt(NumberOf(Text(), 1), 1, 64);
            else if (name == u"normal-type")
                note.tupletNormalType = TypeValue(Text());
            else if (name == u"normal-dot")
                normalDots = std::min(normalDots + 1, 3);
            // Text() leaves the reader on an end tag, so this skips only what the branches above
            // did not read: a normal-dot, or an element not used here. Skipping without the test
            // would swallow the elements that follow.
            if (reader_.isStartElement()) reader_.skipCurrentElement();
        }
        // A quarter with one dot becomes 3/8 of a whole note. A type whose value is 0 has no
        // length for the dots to extend and is left alone.
        if (note.tupletNormalType.num > 0) note.tupletNormalType = LengthOf({note.tupletNormalType, normalDots});
    }

    void ReadNotations(XmlNote& note) {
        while (reader_.readNextStartElement()) {
            const QStringView name = reader_.name();
            if (name == u"tied") {
                SetTie(note, Attribute("type"));
                reader_.skipCurrentElement();
            } else if (name == u"slur") {
                // A slur without a number is number 1. Starts and stops go into separate lists,
                // since one note can end a slur and begin another under the same number.
                const int number = ClampedInt(NumberOf(Attribute("number"), 1), 1, 16);
                const QStringView type = Attribute("type");
                if (type == u"start") note.slurStarts.push_back(number);
                if (type == u"stop") note.slurStops.push_back(number);
                reader_.skipCurrentElement();
            } else if (name == u"tuplet") {
                ReadTuplet(note);
            } else if (name == u"fermata") {
                note.fermata = true;
                reader_.skipCurrentElement();
            } else if (name == u"articulations") {
                while (reader_.readNextStartElement()) {
                    if (reader_.name() == u"breath-mark") note.breath = true;
                    // Reached for a breath mark as well: only its presence matters, and its
                    // content must still be passed over for the loop to find the next
                    // articulation.
                    reader_.skipCurrentElement();
                }
            } else {
                reader_.skipCurrentElement();
            }
        }
    }

    void ReadTuplet(XmlNote& note) {
        const QStringView type = Attribute("type");
        // Counted, not flagged, because several nested brackets can begin or end on the same note.
        if (type == u"start") ++note.tupletStarts;
        if (type == u"stop") ++note.tupletStops;
        // The figure from tuplet-actual, then the one from tuplet-normal; 0 means that the bracket
        // does not give it.
        std::pair<int, int> figures{0, 0};
        while (reader_.readNextStartElement()) {
            const bool actual = reader_.name() == u"tuplet-actual";
            if (!actual && reader_.name() != u"tuplet-normal") {
                reader_.skipCurrentElement();
                continue;
            }
            while (reader_.readNextStartElement()) {
                if (reader_.name() == u"tuplet-number")
                    (actual ? figures.first : figures.second) = ClampedInt(NumberOf(Text(), 0), 0, 64);
                else
                    reader_.skipCurrentElement();
            }
        }
        if (figures.first > 0) note.tupletShownNumber = figures.first;
        // Nested brackets that start on one note each say their own figures.
        if (type == u"start" && note.tupletFigures.size() < MAX_TUPLET_FIGURES) note.tupletFigures.push_back(figures);
    }

    void ReadLyric(XmlNote& note) {
        XmlLyric lyric;
        lyric.number = Attribute("number").toString();
        // Kept as text, since the number of a lyric may be a name as well; a lyric without one
        // joins verse "1".
        if (lyric.number.isEmpty()) lyric.number = QStringLiteral("1");
        bool elided = false;
        while (reader_.readNextStartElement()) {
            const QStringView name = reader_.name();
            if (name == u"text") {
                // The space is written only when a text follows the elision: "a", elision, "mi"
                // gives "a mi", while an elision at the end adds nothing. Texts without an elision
                // between them are joined directly.
                if (elided) lyric.text += u' ';
                lyric.text += Text();
                elided = false;
            } else if (name == u"elision") {
                elided = true;
                reader_.skipCurrentElement();
            } else if (name == u"syllabic") {
                const QString syllabic = Text();
                // The word goes on after a "begin" or "middle" syllable. With several syllables
                // under one note the last one read decides, as it stands next to the following
                // note.
                lyric.hyphenAfter = syllabic == u"begin" || syllabic == u"middle";
            } else if (name == u"extend") {
                // A stop or continue belongs to a later note; only a start holds the syllable.
                const QStringView type = Attribute("type");
                lyric.extend = type.isEmpty() || type == u"start";
                reader_.skipCurrentElement();
            } else {
                reader_.skipCurrentElement();
            }
        }
        if (lyric.text.size() > SYLLABLE_LIMIT) {
            // If the last unit to be kept is the first half of a surrogate pair, the cut is made
            // one unit earlier, so that no half character is left at the end.
            lyric.text.truncate(lyric.text[SYLLABLE_LIMIT - 1].isHighSurrogate() ? SYLLABLE_LIMIT - 1 : SYLLABLE_LIMIT);
            lyric.cut = true;
        }
        note.lyrics.push_back(std::move(lyric));
    }

    // ---- Attributes, directions, harmony, bar lines ---------------------------------

    bool AddMark(XmlMeasure& measure, XmlMark mark) {
        // Marks draw on the same limit as notes and measures, so a file cannot grow without bound
        // through tempo or chord marks alone.
        if (!Take()) return false;
        measure.marks.push_back(std::move(mark));
        return true;
    }

    void ReadAttributes(XmlMeasure& measure, PartState& state, double position) {
        while (reader_.readNextStartElement()) {
            const QStringView name = reader_.name();
            // Signatures of other staves than the first are not the melody's.
            const bool firstStaff = Attribute("number").isEmpty() || Attribute("number") == u"1";
            if (name == u"divisions") {
                const double divisions = NumberOf(Text(), 0);
                // Zero, negative or unreadable divisions leave the earlier value in force, so
                // Quarters never divides by zero.
                if (divisions > 0) state.divisions = std::min(divisions, 1e9);
            } else if (name == u"key" && firstStaff) {
                ReadKey(measure, position);
            } else if (name == u"time" && firstStaff) {
                ReadTime(measure, position);
            } else {
                reader_.skipCurrentElement();
            }
        }
    }

    void ReadKey(XmlMeasure& measure, double position) {
        bool hasFifths = false;
        int fifths = 0;
        while (reader_.readNextStartElement()) {
            if (reader_.name() == u"fifths") {
                // More than seven sharps or flats are pulled back to seven, the range of the
                // ordinary signatures.
                fifths = ClampedInt(NumberOf(Text(), 0), -7, 7);
                hasFifths = true;
            } else {
                reader_.skipCurrentElement();
            }
        }
        // A non-traditional signature (<key-step>, <key-alter>) has no major key: ignored.
        if (!hasFifths) return;
        XmlMark mark;
        mark.kind = XmlMark::Kind::Key;
        mark.position = position;
        mark.fifths = fifths;
        mark.key = MajorKeyOfFifths(fifths);
        AddMark(measure, std::move(mark));
    }

    void ReadTime(XmlMeasure& measure, double position) {
        const QStringView symbol = Attribute("symbol");
        // A time signature that is not printed, or a measureless one, is free time.
        bool free = Attribute("print-object") == u"no";
        int beats = 0;
        int beatType = 0;
        while (reader_.readNextStartElement()) {
            const QStringView name = reader_.name();
            if (name == u"senza-misura") {
                free = true;
                reader_.skipCurrentElement();
            } else if (name == u"beats" && beats == 0) {
                // "3+2" is five beats.
                for (const QString& figure : Text().split(u'+'))
                    beats = std::min(beats + ClampedInt(NumberOf(figure, 0), 0, melody::MAX_TIME_FIGURE), melody::MAX_TIME_FIGURE);
            } else if (name == u"beat-type" && beatType == 0) {
                // Of a text such as "4+8" the first figure counts. Once a figure above 0 is read,
                // further beats or beat-type elements fall through to the skip below, so of
                // several pairs the first gives the signature.
                beatType = ClampedInt(NumberOf(Text().section(u'+', 0, 0), 0), 0, melody::MAX_TIME_FIGURE);
            } else {
                reader_.skipCurrentElement();
            }
        }
        if (beats == 0 && beatType == 0) {
            if (symbol == u"common") beats = 4, beatType = 4;
            if (symbol == u"cut") beats = 2, beatType = 2;
        }
        // A signature without usable figures adds no mark, so the time before it stays in force.
        // Free time needs no figures and passes regardless of what was read.
        if (!free && (beats <= 0 || !melody::IsValidTime({beats, beatType}))) return;
        XmlMark mark;
        mark.kind = XmlMark::Kind::Time;
        mark.position = position;
        mark.time = free ? melody::FREE_TIME : melody::TimeSignature{beats, beatType};
        AddMark(measure, std::move(mark));
    }

    void AddTempo(XmlMeasure& measure, double position, double quartersPerMinute) {
        // Zero is how the callers say that no tempo was given, so it adds no mark.
        if (!(quartersPerMinute > 0)) return;
        XmlMark mark;
        mark.kind = XmlMark::Kind::Tempo;
        mark.position = position;
        // Rounded to whole beats, 132.5 giving 133; a value between 0 and 1 becomes 1, so a tempo
        // that was given is not lost to rounding.
        mark.tempo = ClampedInt(quartersPerMinute, 1, 9999);
        AddMark(measure, std::move(mark));
    }

    // The jumps a <sound> marks, as bits by kind: dacapo="yes"; segno, coda, dalsegno and
    // tocoda name their mark, and fine is there or not.
    unsigned SoundJumps() const {
        static constexpr std::pair<const char*, melody::JumpKind> NAMED[] = {
            {"segno", melody::JumpKind::Segno},       {"coda", melody::JumpKind::Coda},
            {"dalsegno", melody::JumpKind::DalSegno}, {"tocoda", melody::JumpKind::ToCoda},
            {"fine", melody::JumpKind::Fine},
        };
        unsigned jumps = Attribute("dacapo") == u"yes" ? JumpBit(melody::JumpKind::DaCapo) : 0;
        for (const auto& [attribute, kind] : NAMED)
            if (reader_.attributes().hasAttribute(QLatin1String(attribute))) jumps |= JumpBit(kind);
        return jumps;
    }

    // One bit for each kind, at the place of its enum value. A sign and a sound that name the same
    // jump set the same bit, which is how AddJumps comes to write it once.
    static unsigned JumpBit(melody::JumpKind kind) { return 1u << unsigned(kind); }

    // A sign and its <sound> say one jump once, the marks before the instructions.
    void AddJumps(XmlMeasure& measure, double position, unsigned jumps) {
        for (const melody::JumpKind kind : {melody::JumpKind::Segno, melody::JumpKind::Coda, melody::JumpKind::DaCapo,
                                            melody::JumpKind::DalSegno, melody::JumpKind::ToCoda, melody::JumpKind::Fine}) {
            if (!(jumps & JumpBit(kind))) continue;
            XmlMark mark;
            mark.kind = XmlMark::Kind::Jump;
            mark.position = position;
            mark.jump = kind;
            AddMark(measure, std::move(mark));
        }
    }

    // Collects everything first and adds the marks after the loop, because the offset that moves
    // them comes later in the element than the signs it applies to. One direction gives at most
    // one tempo, that of its sound before that of its metronome.
    void ReadDirection(XmlMeasure& measure, const PartState& state, double position) {
        double soundTempo = 0;
        double metronomeTempo = 0;
        double offset = 0;
        unsigned jumps = 0;
        while (reader_.readNextStartElement()) {
            const QStringView name = reader_.name();
            if (name == u"direction-type") {
                while (reader_.readNextStartElement()) {
                    if (reader_.name() == u"metronome") {
                        metronomeTempo = ReadMetronome();
                        // ReadMetronome has already read to the end tag; the skip below would go
                        // too far.
                        continue;
                    }
                    if (reader_.name() == u"segno") jumps |= JumpBit(melody::JumpKind::Segno);
                    if (reader_.name() == u"coda") jumps |= JumpBit(melody::JumpKind::Coda);
                    reader_.skipCurrentElement();
                }
            } else if (name == u"sound") {
                soundTempo = NumberOf(Attribute("tempo"), 0);
                jumps |= SoundJumps();
                reader_.skipCurrentElement();
            } else if (name == u"offset") {
                // Counted in divisions like a duration, but it may be negative: with 480
                // divisions, -480 at position 4 places the marks at 3. Where the sum falls below 0
                // they go to the start of the measure.
                offset = Quarters(Text(), state);
            } else {
                reader_.skipCurrentElement();
            }
        }
        // <sound tempo> counts quarter notes already; a metronome mark is converted.
        AddTempo(measure, std::max(0.0, position + offset), soundTempo > 0 ? soundTempo : metronomeTempo);
        AddJumps(measure, std::max(0.0, position + offset), jumps);
    }

    // Quarter notes per minute of a metronome mark ("♩. = 60" is 90); 0 when it gives none.
    double ReadMetronome() {
        Fraction unit{0, 1};
        int dots = 0;
        double perMinute = 0;
        while (reader_.readNextStartElement()) {
            const QStringView name = reader_.name();
            // Only the first beat unit is taken. A mark that equates two note values has no
            // per-minute, so the product below is 0 and AddTempo ignores it.
            if (name == u"beat-unit" && unit.num == 0) {
                unit = TypeValue(Text());
            } else if (name == u"beat-unit-dot") {
                dots = std::min(dots + 1, 3);
                reader_.skipCurrentElement();
            } else if (name == u"per-minute") {
                perMinute = LeadingNumber(Text(), 0);
            } else {
                reader_.skipCurrentElement();
            }
        }
        if (unit.num == 0) return 0;
        // The unit's length is in whole notes, so the factor 4 turns it into quarters: a half note
        // at 60 is 60 × 4 × 1/2 = 120.
        return perMinute * 4.0 * melody::ToDouble(LengthOf({unit, dots}));
    }

    // The children are read even for a chord that is not printed, so that the reader ends on the
    // element's end tag either way; whether the chord is kept is decided after the loop.
    void ReadHarmony(XmlMeasure& measure, const PartState& state, double position) {
        const bool printed = Attribute("print-object") != u"no";
        Harmony harmony;
        double offset = 0;
        while (reader_.readNextStartElement()) {
            const QStringView name = reader_.name();
            if (name == u"root") {
                ReadHarmonyNote(harmony.rootStep, harmony.rootAlter, u"root-step", u"root-alter");
            } else if (name == u"numeral") {
                ReadNumeral(harmony);
            } else if (name == u"function") {
                harmony.function = Text();
            } else if (name == u"bass") {
                ReadHarmonyNote(harmony.bassStep, harmony.bassAlter, u"bass-step", u"bass-alter");
            } else if (name == u"kind") {
                harmony.kindText = Attribute("text").toString();
                harmony.kind = Text();
            } else if (name == u"degree") {
                harmony.degrees.push_back(ReadHarmonyDegree());
            } else if (name == u"offset") {
                offset = Quarters(Text(), state);
            } else {
                reader_.skipCurrentElement();
            }
        }
        const std::optional<melody::ChordSymbol> chord = ChordSymbolOf(harmony);
        // A chord that ChordSymbolOf cannot name is dropped without an error, and the notes around
        // it are read as usual.
        if (!printed || !chord) return;
        XmlMark mark;
        mark.kind = XmlMark::Kind::Harmony;
        mark.position = std::max(0.0, position + offset);
        mark.chord = *chord;
        AddMark(measure, std::move(mark));
    }

    // Shared by root and bass, which differ only in the names of their children. A step that is no
    // note letter leaves `step` as the caller set it.
    void ReadHarmonyNote(char& step, int& alter, QStringView stepName, QStringView alterName) {
        while (reader_.readNextStartElement()) {
            if (reader_.name() == stepName) {
                const QString text = Text();
                if (text.size() == 1 && StepIndex(char(text[0].toLatin1())) >= 0) step = char(text[0].toLatin1());
            } else if (reader_.name() == alterName) {
                alter = ClampedInt(NumberOf(Text(), 0), -2, 2);
            } else {
                reader_.skipCurrentElement();
            }
        }
    }

    void ReadNumeral(Harmony& harmony) {
        while (reader_.readNextStartElement()) {
            if (reader_.name() == u"numeral-root")
                harmony.numeral = ClampedInt(NumberOf(Text(), 0), 0, 8);
            else if (reader_.name() == u"numeral-alter")
                harmony.numeralAlter = ClampedInt(NumberOf(Text(), 0), -2, 2);
            else
                reader_.skipCurrentElement();
        }
    }

    HarmonyDegree ReadHarmonyDegree() {
        HarmonyDegree degree;
        while (reader_.readNextStartElement()) {
            const QStringView name = reader_.name();
            if (name == u"degree-value")
                degree.value = ClampedInt(NumberOf(Text(), 0), 0, 99);
            else if (name == u"degree-alter")
                degree.alter = ClampedInt(NumberOf(Text(), 0), -2, 2);
            else if (name == u"degree-type")
                degree.type = Text();
            else
                reader_.skipCurrentElement();
        }
        return degree;
    }

    void ReadBarline(XmlMeasure& measure) {
        const QStringView location = Attribute("location");
        // A measure keeps only its left and right bar lines, so one in the middle has no place to
        // go, and its repeats and endings are passed over with it.
        if (location == u"middle") {
            reader_.skipCurrentElement();
            return;
        }
        // A bar line without a location is a right one, which is also the default in MusicXML.
        XmlBarline& barline = location == u"left" ? measure.left : measure.right;
        barline.present = true;
        while (reader_.readNextStartElement()) {
            const QStringView name = reader_.name();
            if (name == u"bar-style") {
                barline.style = Text();
            } else if (name == u"repeat") {
                const QStringView direction = Attribute("direction");
                // Added to what is there and not assigned, so that a second bar line element for
                // the same side does not clear a repeat that the first one set.
                barline.repeatForward = barline.repeatForward || direction == u"forward";
                barline.repeatBackward = barline.repeatBackward || direction == u"backward";
                reader_.skipCurrentElement();
            } else if (name == u"ending") {
                ReadEnding(barline);
            } else {
                reader_.skipCurrentElement();
            }
        }
    }

    void ReadEnding(XmlBarline& barline) {
        const QStringView type = Attribute("type");
        const QString number = Attribute("number").toString();
        const QString text = Text();
        if (type == u"stop" || type == u"discontinue") {
            barline.endingStop = true;
            return;
        }
        if (type != u"start") return;
        if (!text.isEmpty()) {
            barline.endingStart = text;
            return;
        }
        // "1, 2" is printed "1.2.".
        QString label;
        for (const QString& figure : number.split(u',', Qt::SkipEmptyParts)) label += figure.trimmed() + u'.';
        // An ending with neither text nor number still needs a label to be printed, so it becomes
        // the first.
        barline.endingStart = label.isEmpty() ? QStringLiteral("1.") : label;
    }

    // Wraps the caller's bytes without a copy, so they must outlive the parser. It is declared
    // before device_, which is built on its address and must therefore come after it.
    QByteArray bytes_;
    QBuffer device_{&bytes_};
    QXmlStreamReader reader_;
    XmlScore& score_;
    // Runs parallel to score_.parts: the same index means the same part. Whoever adds a part has
    // to resize this as well.
    std::vector<PartState> states_;
    double creditTitleSize_ = 0;
    // A budget for this parser alone: the header and each part read later start with a full limit
    // of their own.
    int itemsLeft_;
    bool overLimit_ = false;
    bool sawRoot_ = false;
    bool partOnly_ = false;   // reading one <part> on its own (RunPart)
};

// The id of the part whose bytes are `slice`, from its start tag. Read through a device, as
// the parser reads, so that only the first buffer of a long part is decoded.
QString PartId(QByteArrayView slice) {
    QByteArray bytes = QByteArray::fromRawData(slice.data(), slice.size());
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader startTag(&device);
    while (!startTag.atEnd() && !startTag.isStartElement()) startTag.readNext();
    // Without any start tag the loop ends at the end of the bytes or at an error, and the id is
    // empty.
    return startTag.attributes().value(QLatin1String("id")).toString();
}

}  // namespace

// Works before and after ParsePartXml. While the source is there, a search of its bytes answers
// without parsing; afterwards the source is empty and the measures read from it are asked.
bool XmlPart::HasNotes() const {
    // A part not parsed yet has notes when it has a pitch; rests have none.
    if (!source.isEmpty()) return source.contains("<pitch") || source.contains("<unpitched");
    for (const XmlMeasure& measure : measures)
        for (const XmlNote& note : measure.notes)
            if (!note.rest && !note.badStep) return true;
    return false;
}

// Leaves the score in one of two states. After a split, the parts hold only their source and need
// ParsePartXml before their measures can be used; after a whole parse, the measures are already
// there and the sources are empty.
XmlParseResult ParseScoreXml(QByteArrayView xml, XmlScore& score, int itemLimit) {
    score = {};
    const Utf8Document utf8 = ToUtf8(xml);
    switch (utf8.outcome) {
    case Utf8Document::Outcome::AsIs: break;
    // From here on `xml` looks into utf8.bytes, which lives only until this function returns.
    // Whatever is kept in the score has to be copied out of it.
    case Utf8Document::Outcome::Converted: xml = utf8.bytes; break;
    case Utf8Document::Outcome::UnknownEncoding: return {ReadError::UnknownEncoding, 0, 0, utf8.encoding};
    case Utf8Document::Outcome::BadBytes: break;
    }
    // Before any parser sees the bytes: Qt's reader takes time quadratic in an element's attributes.
    if (!AttributesWithin(xml)) return {ReadError::TooManyAttributes, 0, 0, {}};
    // The parser decodes bad bytes the same way and says where they are.
    if (utf8.outcome == Utf8Document::Outcome::BadBytes) return Parser(xml, score, itemLimit).Run();
    PartSlices slices;
    // A document that cannot be cut into parts, for whatever reason, takes the slower way through
    // a single parser, which also finds and reports what is wrong with it.
    if (!SlicePartwise(xml, slices)) return Parser(xml, score, itemLimit).Run();

    // The document without its parts holds the header and the part list.
    QByteArray rest = xml.first(slices.firstPart).toByteArray();
    rest += xml.sliced(slices.afterLastPart);
    // Wraps `rest` without copying it, so `rest` has to stay unchanged while this parser reads.
    Parser header(rest, score, itemLimit);
    XmlParseResult result = header.Run();
    if (result.error == ReadError::NotXml) {
        // Parsed whole again, so that the error's line and column are the file's.
        score = {};
        return Parser(xml, score, itemLimit).Run();
    }
    // Other errors carry no position that the missing parts could have shifted, so they are
    // returned as they are.
    if (result.error != ReadError::None) return result;
    qint64 line = 1;
    qsizetype counted = 0;
    for (const QByteArrayView slice : slices.parts) {
        const qsizetype start = slice.data() - xml.data();
        line += xml.sliced(counted, start - counted).count('\n');
        counted = start;
        XmlPart& part = header.PartOf(PartId(slice));
        // A copy of its own, because the part is read after the caller's bytes may be gone.
        part.source = slice.toByteArray();
        part.sourceLine = line;
    }
    return result;
}

// Fills the measures of a part that ParseScoreXml has set aside. Its source was already brought to
// UTF-8 and checked for attribute counts there, so neither is done again. The parser needs a score
// to be built, but RunPart writes straight into `part`.
XmlParseResult ParsePartXml(XmlPart& part, int itemLimit) {
    XmlScore unused;
    // Moved to a local that lives through the parse, since the parser only wraps the bytes. The
    // emptied source tells HasNotes to look at the measures from now on.
    const QByteArray source = std::move(part.source);
    part.source.clear();
    part.measures.clear();
    XmlParseResult result = Parser(source, unused, itemLimit).RunPart(part);
    if (result.line > 0) result.line += part.sourceLine - 1;
    return result;
}

}  // namespace tonvela::musicxml
