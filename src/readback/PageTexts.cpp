/*
 * Turns printed text back into keys, times, tempos, jumps and capo frets; a parser that returns an
 * optional gives nullopt unless the text fits its form. LeadingChange tries the key, time, tempo
 * and jump forms on the start of a text, and ParseAboveText calls it again and again, peeling off
 * changes until one fails and keeping the rest as free text. The capo-key and bar-jump tests are
 * built on these readers, so a change to their grammar reaches them too.
 */
#include "readback/PageTexts.h"

#include <algorithm>
#include <array>
#include <limits>

#include "melody/MusicText.h"
#include "melody/Transposition.h"

namespace tonvela::readback {

using namespace melody;

namespace {

// A whole number of at most six digits, the whole of `text`.
std::optional<int> Number(std::u16string_view text) {
    // Six digits keep the value at 999999 or less, so the int can't overflow. Refusing an empty
    // text makes "/4" and "3/" fail as times.
    if (text.empty() || text.size() > 6) return std::nullopt;
    int value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

constexpr std::array<JumpKind, 6> JUMPS{JumpKind::Segno, JumpKind::Coda, JumpKind::DaCapo,
                                        JumpKind::DalSegno, JumpKind::ToCoda, JumpKind::Fine};

// The change `text` starts with, and its length.
std::optional<std::pair<Event, std::size_t>> LeadingChange(std::u16string_view text) {
    // Key, time and tempo are tried on the first word. Jumps are compared with the text itself,
    // since a printed jump may hold a space.
    const std::size_t end = std::min(text.find(u' '), text.size());
    const std::u16string_view word = text.substr(0, end);
    if (const auto key = ParseKeyText(word)) return std::pair<Event, std::size_t>{KeyChange{*key}, end};
    if (const auto time = ParseTimeText(word)) return std::pair<Event, std::size_t>{TimeChange{*time}, end};
    if (const auto tempo = ParseTempoText(word)) return std::pair<Event, std::size_t>{TempoChange{*tempo}, end};
    for (JumpKind kind : JUMPS) {
        const std::u16string jump = JumpText(kind);
        // The jump must end at a space or at the text's end, so a longer word that begins like a
        // jump stays free text.
        if (text.substr(0, jump.size()) == jump && (text.size() == jump.size() || text[jump.size()] == u' '))
            return std::pair<Event, std::size_t>{Jump{kind}, jump.size()};
    }
    return std::nullopt;
}

}  // namespace

std::optional<Key> ParseKeyText(std::u16string_view text) {
    if (text.substr(0, 2) != u"1=") return std::nullopt;
    text.remove_prefix(2);
    Key key;
    if (!text.empty() && (text[0] == u'\u266D' || text[0] == u'b')) key.alter = -1;
    if (!text.empty() && (text[0] == u'\u266F' || text[0] == u'#')) key.alter = 1;
    if (key.alter != 0) text.remove_prefix(1);
    // Exactly one capital letter may remain: "1=bB" gives alter -1 and letter B, while "1=C 3/4"
    // is refused.
    if (text.size() != 1 || text[0] < u'A' || text[0] > u'G') return std::nullopt;
    key.letter = static_cast<char>(text[0]);
    return key;
}

std::optional<TimeSignature> ParseTimeText(std::u16string_view text) {
    const std::size_t slash = text.find(u'/');
    if (slash == std::u16string_view::npos) return std::nullopt;
    const auto beats = Number(text.substr(0, slash)), type = Number(text.substr(slash + 1));
    if (!beats || !type || *beats == 0 || *type == 0) return std::nullopt;
    return TimeSignature{*beats, *type};
}

std::optional<int> ParseTempoText(std::u16string_view text) {
    if (text.substr(0, 2) != u"\u2669=") return std::nullopt;
    return Number(text.substr(2));
}

// The returned text is a view into the argument, which must outlive it. "1=G 3/4 rit." gives a key
// change, a time change and the text "rit.".
AboveParts ParseAboveText(std::u16string_view text) {
    AboveParts parts;
    while (!text.empty()) {
        const auto change = LeadingChange(text);
        if (!change) break;
        parts.changes.push_back(change->first);
        text.remove_prefix(change->second);
        if (!text.empty() && text[0] == u' ') text.remove_prefix(1);
    }
    parts.text = text;
    return parts;
}

std::optional<int> ParseCapoText(std::u16string_view text) {
    constexpr std::u16string_view CAPO = u"变调夹", FRET = u"品";
    if (!text.starts_with(CAPO) || !text.ends_with(FRET)) return std::nullopt;
    // The subtraction can't wrap: the prefix and suffix share no character, so a text that passed
    // both tests holds them side by side.
    const auto fret = Number(text.substr(CAPO.size(), text.size() - CAPO.size() - FRET.size()));
    if (!fret || *fret < 1 || *fret > MAX_CAPO) return std::nullopt;
    return fret;
}

bool IsCapoKeyText(std::u16string_view text) {
    if (!text.starts_with(u"选") || !text.ends_with(u"调") || text.size() < 3) return false;
    // The key is put into the "1=" form so that ParseKeyText judges it: "选♭B调" is tried as "1=♭B".
    return ParseKeyText(u"1=" + std::u16string(text.substr(1, text.size() - 2))).has_value();
}

bool IsBarJumpText(std::u16string_view text) {
    const AboveParts parts = ParseAboveText(text);
    // Free text left over, or no change at all, means the text belongs over a note.
    if (parts.changes.empty() || !parts.text.empty()) return false;
    return std::ranges::all_of(parts.changes, [](const Event& change) {
        const Jump* jump = std::get_if<Jump>(&change);
        return jump != nullptr && jump->kind != JumpKind::Segno && jump->kind != JumpKind::Coda;
    });
}

}  // namespace tonvela::readback
