#pragma once
// The sizes and distances of the set song, as fractions of the page width. The digit sizes
// are the text-entry bar's; the ink figures are those of the default face's digits in a
// 0.025 cell (the digit fills 0.12 to 0.87 of the cell's height and its box's width).

namespace tonvela::typeset::metrics {

// The digit row.
inline constexpr double DIGIT_W = 0.0125;
inline constexpr double DIGIT_H = 0.025;
inline constexpr double X_W = 0.0175;            // the unpitched "X" is wider than a digit
inline constexpr double INK_TOP = 0.003;         // below the digit box's top
inline constexpr double INK_BOTTOM = 0.0218;
inline constexpr double INK_MIDDLE = 0.0124;
inline constexpr double DIGIT_CENTRE = 0.0068;   // right of the digit box's left

// Dots: the box sets the dot's size (radius a seventh of the width).
inline constexpr double DOT_BOX = 0.0125;
inline constexpr double DOT_RADIUS = DOT_BOX / 7;
inline constexpr double DOT_FIRST = 0.0032;      // first octave dot's centre off the digit ink
inline constexpr double DOT_PITCH = 0.0045;      // between stacked octave dots
inline constexpr double AUG_FIRST = 0.0042;      // first augmentation dot's centre right of the box
inline constexpr double AUG_PITCH = 0.0055;
inline constexpr double AUG_SLOT_SHARE = 0.5;    // of a note's slot, added by each augmentation dot

// Underlines: one line per level, the longest nearest the digits.
inline constexpr double LINE_BOX_H = 0.00625;    // a horizontal line is drawn at its box's middle
inline constexpr double UNDERLINE_FIRST = 0.0025;
inline constexpr double UNDERLINE_PITCH = 0.0035;
inline constexpr double UNDERLINE_INSET = 0.0005;
inline constexpr double RULE_MIN_W = 0.001;      // no drawn line is shorter

// Dash, accidentals, bar lines.
inline constexpr double DASH_W = 0.019;
inline constexpr double DASH_H = 0.0127;
inline constexpr double ACC_W = 0.01;
inline constexpr double ACC_H = 0.0125;
inline constexpr double NATURAL_W = 0.0075;
inline constexpr double ACC_GAP = 0.0005;
inline constexpr double BAR_W = 0.00625;
inline constexpr double BAR_H = 0.03;
inline constexpr double BAR_TOP = -0.0025;       // above the digit box's top
inline constexpr double DOUBLE_BAR_GAP = 0.004;
inline constexpr double SIGN_W = 0.025;          // repeat signs and the final bar
inline constexpr double REPEAT_PAIR_OFFSET = 0.012;

// Arcs (ties, slurs, tuplets): the arch fills the lower half of its box, its ends quarter
// ellipses as wide as the arch is high. The arch's height grows with its width up to a cap,
// so that a short arc keeps little flat top and reads as a curve; a tie is lower and flatter.
inline constexpr double SLUR_RISE = 0.34;        // of the width: a short slur's height
inline constexpr double SLUR_MAX_H = 0.0075;
inline constexpr double TIE_RISE = 0.24;
inline constexpr double TIE_MAX_H = 0.005;
inline constexpr double ARC_MIN_H = 0.002;       // no arch is lower
inline constexpr double ARC_STACK_GAP = 0.0015;  // between an arc's ink and the arc above it
inline constexpr double ARC_GAP = 0.0015;
inline constexpr double ARC_MIN_W = 0.01;
inline constexpr double ARC_CLEARANCE = 0.002;   // between the ends of arcs side by side
inline constexpr double SMALL_DIGIT_W = 0.0075;  // tuplet figures and grace notes
inline constexpr double SMALL_DIGIT_H = 0.015;
inline constexpr double SMALL_INK_TOP = 0.12 * SMALL_DIGIT_H;      // below the small digit box's top
inline constexpr double SMALL_INK_BOTTOM = 0.873 * SMALL_DIGIT_H;
inline constexpr double SMALL_INK_CENTRE = 0.55 * SMALL_DIGIT_W;   // right of the small digit box's left
inline constexpr double SMALL_DOT_BOX = 0.0075;
inline constexpr double SMALL_DOT_RADIUS = SMALL_DOT_BOX / 7;
inline constexpr double SMALL_DOT_PITCH = 0.003;
inline constexpr double FIGURE_GAP = 0.0005;     // between a tuplet's arc and its figure
inline constexpr double FIGURE_H = 0.7 * DIGIT_H;   // a tuplet's figure and an ending's label

// Grace notes: small digits before their note or after it, raised.
inline constexpr double GRACE_TOP = -0.004;
inline constexpr double GRACE_GAP = 0.003;       // between grace notes and their note's accidental, digit, dots or dash
inline constexpr double GRACE_PITCH = SMALL_DIGIT_W + 0.001;   // from one grace note to the next
inline constexpr double GRACE_ACC_W = 0.006;     // the room of a grace note's accidental; a sharp or flat fills it
inline constexpr double GRACE_NATURAL_W = 0.0045;
inline constexpr double GRACE_ACC_H = 0.0075;
inline constexpr double GRACE_DOT_FIRST = 0.002;           // first octave dot's centre above the small ink
inline constexpr double GRACE_UNDERLINE_FIRST = 0.0012;    // below the small ink
inline constexpr double GRACE_UNDERLINE_PITCH = 0.0025;
inline constexpr double GRACE_DOT_BELOW_FIRST = 0.0022;    // first dot's centre below the lowest grace underline

// Fermata and breath mark.
inline constexpr double HOLD_BOX = 0.0125;
inline constexpr double HOLD_GAP = 0.002;        // between the fermata's box and the ink below it
inline constexpr double BREATH_BOX = 0.0125;
inline constexpr double BREATH_TOP = -0.002;
inline constexpr double BREATH_GAP = 0.001;      // after the digit and its dots

// Text rows.
inline constexpr double CHORD_H = 0.02;
// In a chord name a sign and an extension in parentheses or from "add" on are smaller than
// the letters and raised, their tops the letters'; a sign's box joins it to its neighbours
// (the default face centres it in a square cell, its ink within three quarters of it). One
// smaller size, near enough the letters' for a name to read as one row of text.
inline constexpr double CHORD_SMALL_H = 0.78 * CHORD_H;
inline constexpr double CHORD_SIGN_ADVANCE = 0.75;   // of the sign's height
inline constexpr double CHORD_ARC_GAP = CHORD_H / 3;   // between the chord row and the arcs and notes below
inline constexpr double TEXT_H = 0.018;
inline constexpr double ABOVE_GAP = TEXT_H / 3;      // between the band above the line and what stands below it
inline constexpr double LYRIC_H = 0.025;
inline constexpr double LYRIC_PITCH = 0.032;
inline constexpr double LYRIC_TOP_GAP = 0.006;
inline constexpr double TITLE_H = 0.04;
inline constexpr double TITLE_PITCH = 0.05;
inline constexpr double SUBTITLE_H = 0.025;
inline constexpr double SUBTITLE_PITCH = 0.032;
inline constexpr double INFO_H = 0.02;
inline constexpr double INFO_PITCH = 0.026;
inline constexpr double VOLTA_H = 0.0125;
inline constexpr double VOLTA_LABEL_H = FIGURE_H;
inline constexpr double VOLTA_LABEL_GAP = 0.001;     // below the bracket's line
inline constexpr double VOLTA_LABEL_INSET = 0.003;   // right of the bracket's start
inline constexpr double VOLTA_LABEL_CUT = 0.004;     // the label's room: the bracket's width less this
inline constexpr double ROW_GAP = 0.003;
inline constexpr double SPLIT_ARC_MIN_W = DIGIT_W;   // the least a half of an arc split by a line break spans
inline constexpr double LINE_GAP = 0.03;         // between one line's lowest ink and the next's highest
inline constexpr double HEADER_GAP = 0.02;
// Between one song and the next placed below it: the room of a line of music, its digit row
// and the gap to the line after it, left blank.
inline constexpr double SONG_GAP = DIGIT_H + LINE_GAP;
inline constexpr double TITLE_INFO_GAP = 0.005;  // between the title rows and the rows of key, time and names
inline constexpr double INFO_SPACE = 0.015;      // between key, time and tempo
inline constexpr double SIDE_GAP = 0.03;         // least room between the left and right texts of a header row
inline constexpr double VERSE_LABEL_GAP = 0.004; // between a verse's label and its first syllable
inline constexpr double HYPHEN_ROOM = 0.002;     // a hyphen between syllables needs this much more than its width
inline constexpr double HYPHEN_DROP = 0.003;     // below the top of the lyric row
inline constexpr double HYPHEN_MIN_SCALE = 0.5;  // a hyphen in a narrow gap is set smaller, down to this
inline constexpr double EXTENDER_GAP = 0.002;    // between a held syllable and its extender line
inline constexpr double EXTENDER_DROP = 0.0215;  // the extender's middle below the top of the lyric row: the text's foot
inline constexpr double EXTENDER_MIN_W = 0.004;  // a shorter extender is not drawn

// Horizontal spacing by duration on a gentle curve: a quarter's slot, shorter notes narrower
// (slot ∝ length^0.45, so that a 16th keeps more than half a quarter's room), an
// augmentation dot adds half a slot.
inline constexpr double QUARTER_SLOT = 0.042;
inline constexpr double SLOT_EXPONENT = 0.45;
inline constexpr double INK_GAP = 0.004;         // least space between a bar's signs, and around an ending
inline constexpr double NOTE_INK_GAP = DIGIT_W / 2;   // least space between two notes' inks
inline constexpr double BEAT_GROUP_GAP = 0.3 * DIGIT_W;   // added where an underline group ends
inline constexpr double MULTI_REST_MAX_BEATS = 4;   // a multi-bar rest takes one bar's room, at most this many quarters
inline constexpr double REST_COUNT_H = TEXT_H;   // the count over a multi-bar rest
inline constexpr double REST_COUNT_GAP = 0.002;  // between the count's ink and the digit's
inline constexpr double REST_COUNT_INK_TOP = 0.12 * REST_COUNT_H;      // below the count's box top
inline constexpr double REST_COUNT_INK_BOTTOM = 0.873 * REST_COUNT_H;
inline constexpr double CHORD_GAP = CHORD_H / 2;   // between chord names side by side
inline constexpr double TEXT_GAP = 0.006;
inline constexpr double LYRIC_GAP = LYRIC_H / 4;   // between syllables (characters never touch)
inline constexpr double BAR_GAP = 0.012;         // from a note's ink to the bar line
inline constexpr double BAR_GAP_AFTER = 0.013;   // from the bar line to the next note
inline constexpr double BAR_SLOT_SHARE = 0.6;    // of the last note's slot, before the bar
inline constexpr double HYPHEN_H = 0.02;
inline constexpr double TEXT_WIDTH_SHARE = 0.9;  // of the line: the widest a chord or text is set (a syllable: the line)

// Chord diagrams: a grid of six strings and five frets under the chord's name (printed as
// the chord row prints it), the open and muted marks between them, the grid's first fret at
// its left when it is not the nut.
inline constexpr double DIAGRAM_MARK_H = 0.011;
inline constexpr double DIAGRAM_STRING_GAP = 0.01;
inline constexpr double DIAGRAM_FRET_GAP = 0.012;
inline constexpr double DIAGRAM_STRING_BOX = 0.003;   // a string's bar line is drawn at its box's middle
inline constexpr double DIAGRAM_DOT_BOX = 0.028;      // a dot's radius is a seventh of its box: 0.004
inline constexpr double DIAGRAM_MARK_GAP = 0.004;         // between the open and muted marks and the nut
inline constexpr double DIAGRAM_NUMBER_H = 0.013;
inline constexpr double DIAGRAM_FRET_NUMBER_GAP = 0.006;
inline constexpr double DIAGRAM_W = 0.075;            // a diagram's room, its fret number included
inline constexpr double DIAGRAM_GAP = 0.02;           // between diagrams of a row
inline constexpr double DIAGRAM_ROW_GAP = 0.012;      // between rows, and after the last

// A song book's contents: a title, then a row per song with a dotted leader to its page.
inline constexpr double CONTENTS_TITLE_PITCH = 0.08;
inline constexpr double CONTENTS_H = 0.022;
inline constexpr double CONTENTS_PITCH = 0.034;
inline constexpr double CONTENTS_LEADER_GAP = 0.008;    // between the leader and the title or number
inline constexpr double CONTENTS_LEADER_ROOM = 0.06;    // the least room a title leaves for its leader
inline constexpr double CONTENTS_LEADER_PITCH = 0.012;

// Bounds on the layout settings, whatever is asked.
inline constexpr double MIN_PAGE_H = 0.2;
inline constexpr double MAX_SIDE_MARGIN = 0.4;
inline constexpr double MAX_TOP = 1e9;
inline constexpr double MIN_LINE_W = 0.1;

}  // namespace tonvela::typeset::metrics
