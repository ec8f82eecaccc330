#include "shell/DiagramsLine.h"

#include <QStringList>

#include <string_view>

#include "shorthand/Shorthand.h"
#include "shorthand/ShorthandTokens.h"

namespace tonvela {

namespace {

shorthand::ShorthandResult Read(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return shorthand::ReadShorthand(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString FromUcs4(std::u32string_view text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

// The line the box writes, as the shorthand writer writes it.
QString DiagramsOnLine() {
    return FromUcs4(shorthand::SETTING_DIAGRAMS) + u'=' + FromUcs4(shorthand::DIAGRAMS_WORDS[0].text);
}

bool TurnsOn(const QString& line) { return AsksForDiagrams(line); }
bool TurnsOff(const QString& line) { return !AsksForDiagrams(DiagramsOnLine() + u'\n' + line); }

// A line that names the song (title, subtitle, composer, lyricist): the diagrams line goes
// after these, before the key, where the shorthand writer puts it.
bool IsNameLine(const QString& line) {
    const melody::Header header = Read(line).melody.header;
    return !header.title.empty() || !header.subtitle.empty() || !header.composer.empty() || !header.lyricist.empty();
}

}  // namespace

bool AsksForDiagrams(const QString& text) { return Read(text).melody.header.chordDiagrams; }

QString WithDiagrams(const QString& text, bool on) {
    if (AsksForDiagrams(text) == on) return text;
    QStringList lines = text.split(u'\n');
    lines.removeIf(on ? &TurnsOff : &TurnsOn);
    if (on) {
        qsizetype at = 0;
        while (at < lines.size() && IsNameLine(lines[at])) ++at;
        lines.insert(at, DiagramsOnLine());
    }
    return lines.join(u'\n');
}

}  // namespace tonvela
