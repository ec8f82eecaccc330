#include "shell/DiagramsLine.h"

#include <QStringList>

#include <string_view>

#include "melody/Diagnostic.h"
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

// A line of the header: alone it gives no music and no error (titles, key and time,
// settings, comments, blank lines).
bool IsHeaderLine(const QString& line) {
    const shorthand::ShorthandResult read = Read(line);
    return read.melody.events.empty() && read.melody.verses.empty() && read.diagnostics.empty();
}

}  // namespace

bool AsksForDiagrams(const QString& text) { return Read(text).melody.header.chordDiagrams; }

QString WithDiagrams(const QString& text, bool on) {
    if (AsksForDiagrams(text) == on) return text;
    QStringList lines = text.split(u'\n');
    lines.removeIf(on ? &TurnsOff : &TurnsOn);
    if (on) {
        qsizetype at = 0;
        while (at < lines.size() && !lines[at].isEmpty() && IsHeaderLine(lines[at])) ++at;
        lines.insert(at, DiagramsOnLine());
    }
    return lines.join(u'\n');
}

}  // namespace tonvela
