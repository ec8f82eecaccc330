/*
 * Builds short display texts from key, time, tempo and jump values, bringing out-of-range keys and
 * signs to something printable instead of failing.
 */
#include "melody/MusicText.h"

#include <array>
#include <string_view>

#include "melody/Diagnostic.h"

namespace tonvela::melody {

// At most two signs are written, so 3 gives two sharps. Testing for less than -2 first also means
// the smallest int is never negated.
std::u16string AlterText(int alter, SignStyle style) {
    const char16_t sharp = style == SignStyle::Music ? u'\u266F' : u'#';
    const char16_t flat = style == SignStyle::Music ? u'\u266D' : u'b';
    if (alter > 0) return std::u16string(static_cast<std::size_t>(alter > 2 ? 2 : alter), sharp);
    if (alter < 0) return std::u16string(static_cast<std::size_t>(alter < -2 ? 2 : -alter), flat);
    return {};
}

std::u16string KeyText(const Key& key, SignStyle style) {
    // A key carries one sign at most, so an alter of -2 prints a single flat here, unlike in
    // AlterText.
    std::u16string text = u"1=" + AlterText(key.alter > 0 ? 1 : key.alter < 0 ? -1 : 0, style);
    text += static_cast<char16_t>(key.letter >= 'A' && key.letter <= 'G' ? key.letter : 'C');
    return text;
}

std::u16string KeyText(const Key& key, SignStyle style, int octave) {
    return KeyText(key, style) + NumberText(octave);
}

std::u16string TimeText(const TimeSignature& time) {
    if (IsFreeTime(time)) return {};
    return NumberText(time.beats) + u"/" + NumberText(time.beatType);
}

std::u16string TempoText(int tempo) { return u"\u2669=" + NumberText(tempo); }

std::u16string JumpText(JumpKind kind) {
    // Indexed by JumpKind.
    static constexpr std::array<std::u16string_view, 6> TEXTS{u"\U0001D10B", u"\u2295", u"D.C.", u"D.S.", u"To Coda", u"Fine"};
    const auto index = static_cast<std::size_t>(kind);
    return std::u16string(index < TEXTS.size() ? TEXTS[index] : std::u16string_view{});
}

}  // namespace tonvela::melody
