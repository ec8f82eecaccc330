/*
 * Serves tests from two sides: it builds MusicXML text from a short notation, and it turns a
 * melody model into compact text that can be compared as a string. On the building side, strings
 * from Note are joined into the content of Measure, and the measures go to Score or
 * MultiPartScore, which wrap them in a document. Durations count 24 divisions to the quarter, and
 * both wrappers declare that figure in the first measure of a part. On the reading side, Events
 * visits the melody's variants, while Header and Verses print the rest in the same notation.
 */
#include "MusicXmlBuilders.h"

#include <QString>

#include <variant>

namespace tonvela::musicxml::test {

namespace {

// Joined piece by piece: GCC 12's optimiser misreads `literal + string&&` (-Wrestrict).
std::string Cat(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const std::string_view piece : pieces) text += piece;
    return text;
}

// Reads the figures up to the first dot, so "4." and "4" both give "quarter"; "0" stands for a
// breve and unlisted figures give "?".
std::string TypeName(std::string_view figures) {
    const std::string f(figures.substr(0, figures.find('.')));
    if (f == "1") return "whole";
    if (f == "2") return "half";
    if (f == "4") return "quarter";
    if (f == "8") return "eighth";
    if (f == "16") return "16th";
    if (f == "32") return "32nd";
    if (f == "0") return "breve";
    return "?";
}

int Dots(std::string_view type) {
    int dots = 0;
    for (const char c : type) dots += c == '.';
    return dots;
}

std::string Fraction(melody::Fraction f) {
    return std::to_string(f.num) + "/" + std::to_string(f.den);
}

// A plain quarter adds nothing, since it is the unmarked length. Lengths without a slash form are
// spelled out, as in {1/2}, and dots follow in either case.
std::string Written(const melody::Note& note) {
    std::string text;
    if (note.written == melody::Fraction{1, 8}) text = "/";
    else if (note.written == melody::Fraction{1, 16}) text = "//";
    else if (note.written == melody::Fraction{1, 32}) text = "///";
    else if (!(note.written == melody::Fraction{1, 4})) text = Cat({"{", Fraction(note.written), "}"});
    return text.append(std::size_t(note.dots), '.');
}

// "C" at the start of its note or dash, "G"@{1/8} an eighth after it.
std::string ChordsText(const std::vector<melody::TimedChord>& chords) {
    std::string text;
    for (const melody::TimedChord& chord : chords) {
        text += Cat({"\"", Utf8(melody::ChordText(chord.symbol)), "\""});
        if (chord.offset.num != 0) text += Cat({"@{", Fraction(chord.offset), "}"});
    }
    return text;
}

// The order of the pieces is fixed, because tests compare whole strings. A sharp fifth degree, one
// octave up, an eighth long and tied, reads #5'/~.
std::string NoteText(const melody::Note& note) {
    std::string text = ChordsText(note.chords);
    if (note.grace) text += note.graceAfter ? "a" : "g";
    static const char* const SIGNS[] = {"", "#", "b", "n"};
    // The enum value is the index, so SIGNS must keep the order of the accidental enum.
    text += SIGNS[int(note.accidental)];
    text += note.unpitched ? "x" : std::to_string(note.degree);
    // At most one of the two appends adds marks: octave -2 gives two commas. The max with 0 keeps
    // a negative count from becoming a huge size_t.
    text.append(std::size_t(std::max(note.octave, 0)), '\'').append(std::size_t(std::max(-note.octave, 0)), ',');
    text += Written(note);
    if (note.tieToNext) text += "~";
    if (note.slurStart) text += "(";
    if (note.slurEnd) text += ")";
    if (note.fermata) text += "!f";
    if (note.breathAfter) text += "!b";
    if (!note.textAbove.empty()) text += Cat({"^\"", Utf8(note.textAbove), "\""});
    if (!note.textBelow.empty()) text += Cat({"_\"", Utf8(note.textBelow), "\""});
    return text;
}

std::string KeyText(melody::Key key) {
    return std::string("1=") + (key.alter > 0 ? "#" : key.alter < 0 ? "b" : "") + key.letter;
}

std::string BarText(melody::BarKind kind) {
    // Indexed by the enum value, so the order must follow BarKind.
    static const char* const BARS[] = {"|", "||", "|.", "|:", ":|", ":|:"};
    return BARS[int(kind)];
}

std::string TimeText(melody::TimeSignature time) {
    return melody::IsFreeTime(time) ? "free" : std::to_string(time.beats) + "/" + std::to_string(time.beatType);
}

// Visitor for std::visit in Events. An event type that no overload accepts stops the build, so a
// new alternative needs its own text here.
struct EventText {
    std::string operator()(const melody::Note& n) const { return NoteText(n); }
    std::string operator()(const melody::Dash& d) const { return ChordsText(d.chords) + "-"; }
    std::string operator()(const melody::Bar& b) const { return BarText(b.kind); }
    std::string operator()(const melody::TupletStart& t) const {
        return std::to_string(t.number) + ":" + std::to_string(t.inSpaceOf) + "[";
    }
    std::string operator()(const melody::TupletEnd&) const { return "]"; }
    std::string operator()(const melody::KeyChange& k) const { return KeyText(k.key); }
    std::string operator()(const melody::TimeChange& t) const { return TimeText(t.time); }
    std::string operator()(const melody::TempoChange& t) const { return Cat({"4=", std::to_string(t.tempo)}); }
    std::string operator()(const melody::VoltaStart& v) const { return Cat({"<", Utf8(v.label)}); }
    std::string operator()(const melody::VoltaEnd&) const { return ">"; }
    // Prints the enum's number, so reordering the jump kinds changes the text tests see.
    std::string operator()(const melody::Jump& jump) const { return "jump" + std::to_string(static_cast<int>(jump.kind)); }
    std::string operator()(const melody::LineBreak&) const { return "\\break"; }
};

}  // namespace

int DurationOf(std::string_view type) {
    const std::string name = TypeName(type);
    // Lengths in divisions, with 24 to a quarter; the last branch gives 3 to a 32nd and to names
    // not listed.
    int base = name == "breve" ? 192 : name == "whole" ? 96 : name == "half" ? 48 : name == "quarter" ? 24
             : name == "eighth" ? 12 : name == "16th" ? 6 : 3;
    int total = base;
    // Each further dot adds half of what the one before added: "4." is 24 + 12 = 36 and "4.." is
    // 24 + 12 + 6 = 42.
    for (int d = 0; d < Dots(type); ++d) total += base >> (d + 1);
    return total;
}

// Pitch is "r" for a rest, "x" plus an octave for an unpitched note, or step, accidentals and
// octave, as in "Bb4". It must not be empty, since its first character is read. Whatever inner
// holds goes after the dots, apart from the grace and chord tags.
std::string Note(std::string_view pitch, std::string_view type, std::string_view inner, int voice) {
    std::string body;
    // The open-ended match also finds a grace tag that carries attributes.
    const bool grace = inner.find("<grace") != std::string_view::npos;
    if (pitch == "r") {
        body = "<rest/>";
    } else if (pitch[0] == 'x') {
        body = Cat({"<unpitched><display-step>C</display-step><display-octave>", pitch.substr(1), "</display-octave></unpitched>"});
    } else {
        int alter = 0;
        std::size_t i = 1;
        // Starts after the step letter, so in "Bb4" only the second character counts as a flat:
        // alter is -1 and the octave "4". "F##5" gives alter 2.
        for (; i < pitch.size() && (pitch[i] == '#' || pitch[i] == 'b'); ++i) alter += pitch[i] == '#' ? 1 : -1;
        const std::string alterXml = alter != 0 ? Cat({"<alter>", std::to_string(alter), "</alter>"}) : std::string();
        body = Cat({"<pitch><step>", pitch.substr(0, 1), "</step>", alterXml, "<octave>", pitch.substr(i), "</octave></pitch>"});
    }
    std::string xml = "<note>";
    // <grace/> and <chord/> come first, as the schema orders them.
    std::string rest(inner);
    // Takes the first of each tag out of the rest so that it isn't written twice; the list order
    // puts grace before chord however inner had them.
    for (const std::string lead : {"<grace/>", "<chord/>"}) {
        const auto at = rest.find(lead);
        if (at != std::string::npos) {
            xml += lead;
            rest.erase(at, lead.size());
        }
    }
    xml += body;
    // MusicXML grace notes take no time and so have no duration element.
    if (!grace) xml += "<duration>" + std::to_string(DurationOf(type)) + "</duration>";
    xml += "<voice>" + std::to_string(voice) + "</voice><type>" + TypeName(type) + "</type>";
    for (int d = 0; d < Dots(type); ++d) xml += "<dot/>";
    return xml + rest + "</note>";
}

std::string Measure(std::string_view content, std::string_view attributes) {
    std::string xml = "<measure>";
    if (!attributes.empty()) xml += "<attributes>" + std::string(attributes) + "</attributes>";
    return xml + std::string(content) + "</measure>";
}

std::string Score(const std::vector<std::string>& measures, std::string_view firstAttributes, std::string_view head) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">" +
                      std::string(head) +
                      "<part-list><score-part id=\"P1\"><part-name>Melody</part-name></score-part></part-list>"
                      "<part id=\"P1\">";
    for (std::size_t i = 0; i < measures.size(); ++i) {
        std::string measure = measures[i];
        if (i == 0) {
            const std::string first = Cat({"<attributes><divisions>24</divisions>", firstAttributes, "</attributes>"});
            // The first '>' ends the opening measure tag, so the divisions come before any
            // attributes the measure brought itself. They must stay 24 to agree with DurationOf.
            measure.insert(measure.find('>') + 1, first);
        }
        xml += measure;
    }
    return xml + "</part></score-partwise>";
}

// Each pair is a part name and its measures. The list and the body share ids numbered from P1,
// which ties them together. Names are inserted as they are, so they must already be valid XML
// text.
std::string MultiPartScore(const std::vector<std::pair<std::string, std::vector<std::string>>>& parts) {
    std::string list;
    std::string body;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const std::string id = Cat({"P", std::to_string(p + 1)});
        list += "<score-part id=\"" + id + "\"><part-name>" + parts[p].first + "</part-name></score-part>";
        body += "<part id=\"" + id + "\">";
        for (std::size_t i = 0; i < parts[p].second.size(); ++i) {
            std::string measure = parts[p].second[i];
            // Only divisions are added here; a key or time has to come from the measure's own
            // attributes.
            if (i == 0) measure.insert(measure.find('>') + 1, "<attributes><divisions>24</divisions></attributes>");
            body += measure;
        }
        body += "</part>";
    }
    return "<score-partwise><part-list>" + list + "</part-list>" + body + "</score-partwise>";
}

std::string Events(const melody::Melody& melody) {
    std::string text;
    for (const melody::Event& event : melody.events) {
        if (!text.empty()) text += ' ';
        text += std::visit(EventText{}, event);
    }
    return text;
}

// A tempo of 0 is left out, so the text is "1=C 4/4" without one and "1=C 4/4 4=120" with one.
std::string Header(const melody::Header& header) {
    std::string text = KeyText(header.key) + " " + TimeText(header.time);
    if (header.tempo != 0) text += Cat({" 4=", std::to_string(header.tempo)});
    return text;
}

// One line per verse, each ending in a newline. Label "1" with "Glo" hyphenated, "ry" extended and
// then an empty syllable gives "L: 1 Glo- ry__ _".
std::string Verses(const melody::Melody& melody) {
    std::string text;
    for (const melody::Verse& verse : melody.verses) {
        text += "L:";
        if (!verse.label.empty()) text += Cat({" ", Utf8(verse.label)});
        for (const melody::Syllable& syllable : verse.syllables)
            text += Cat({" ", syllable.text.empty() ? std::string("_") : Utf8(syllable.text), syllable.extend ? "__" : "",
                         syllable.hyphenAfter ? "-" : ""});
        text += "\n";
    }
    return text;
}

// Goes through QString, whose toStdString yields UTF-8.
std::string Utf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

}  // namespace tonvela::musicxml::test
