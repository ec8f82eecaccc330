#pragma once
// A MusicXML score as read from the file, before any jianpu decision: every part's
// measures with their notes, marks and bar lines, in the file's own terms (steps, written
// types, positions in quarter notes). The part mapper turns one part into a melody.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

#include "melody/Melody.h"

namespace tonvela::musicxml {

struct XmlLyric {
    QString number;          // the verse, as the file names it ("1", "2", "chorus")
    QString text;
    bool hyphenAfter = false;
    bool extend = false;     // <extend> starts here: the syllable is held over the notes after it
    bool cut = false;        // the text went on past SYLLABLE_LIMIT
};

struct XmlNote {
    bool rest = false;
    bool measureRest = false;    // a whole-bar rest, measured by its duration
    bool unpitched = false;
    bool chord = false;          // sounds with the note before it
    bool grace = false;
    bool stealsPrevious = false; // a grace note that takes its time from the note before it
    bool cue = false;
    bool printed = true;         // print-object="no" clears it
    char step = 'C';             // 'A'..'G'
    bool badStep = false;        // a <pitch> without a step 'A'..'G': no pitch to print
    int alter = 0;               // semitones, rounded
    int octave = 4;              // MusicXML octave: 4 holds middle C
    melody::Fraction type{0, 1}; // written type; num 0 when the file gives none
    int dots = 0;
    double duration = 0;         // sounding length in quarter notes
    double start = 0;            // position in the measure, in quarter notes
    int voice = 1;
    int tupletActual = 1;        // <time-modification>: actual notes ...
    int tupletNormal = 1;        // ... in the time of normal notes
    melody::Fraction tupletNormalType{0, 1};
    int tupletStarts = 0;        // <tuplet type="start"> on this note
    int tupletStops = 0;
    int tupletShownNumber = 0;   // <tuplet-actual><tuplet-number>, 0 when not given
    // Each <tuplet type="start"> in order, outermost first: its <tuplet-actual> and
    // <tuplet-normal> numbers, 0 where not given.
    std::vector<std::pair<int, int>> tupletFigures;
    bool tieStart = false;
    bool tieStop = false;
    std::vector<int> slurStarts; // slur numbers
    std::vector<int> slurStops;
    bool fermata = false;
    bool breath = false;
    std::vector<XmlLyric> lyrics;
};

// Something placed at a position of the measure rather than on a note.
struct XmlMark {
    enum class Kind : std::uint8_t { Key, Time, Tempo, Harmony, Jump };
    Kind kind = Kind::Key;
    double position = 0;         // quarter notes from the measure's start
    melody::Key key;             // Kind::Key
    int fifths = 0;              // Kind::Key, the signature as written
    melody::TimeSignature time;  // Kind::Time
    int tempo = 0;               // Kind::Tempo, quarter notes per minute
    melody::ChordSymbol chord;   // Kind::Harmony
    melody::JumpKind jump = melody::JumpKind::Fine;   // Kind::Jump
};

struct XmlBarline {
    bool present = false;
    QString style;               // <bar-style>, empty when none
    bool repeatForward = false;
    bool repeatBackward = false;
    QString endingStart;         // the label of an ending that starts here ("1.")
    bool endingStop = false;     // an ending stops or is discontinued here
};

struct XmlMeasure {
    std::vector<XmlNote> notes;
    std::vector<XmlMark> marks;
    XmlBarline left;
    XmlBarline right;
    int forwards = 0;            // <forward> elements, any voice
    std::vector<int> forwardVoices;
};

struct XmlPart {
    QString id;
    QString name;
    std::vector<XmlMeasure> measures;
    // A part not parsed yet: its <part> element's bytes, and the line they start on.
    QByteArray source;
    qint64 sourceLine = 1;
    // Notes past the most a melody holds (melody::MAX_EVENTS) were left out, and all after them.
    bool cut = false;
    bool HasNotes() const;       // a pitched or unpitched note that is not a rest
};

struct XmlScore {
    QString workTitle;
    QString movementTitle;
    QString creditTitle;         // the largest credit text, or the one typed "title"
    QString creditSubtitle;
    QString composer;
    QString lyricist;
    std::vector<XmlPart> parts;
};

}  // namespace tonvela::musicxml
