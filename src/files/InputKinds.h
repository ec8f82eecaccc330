#pragma once
// The kinds of file the program takes in, in one table: the suffixes that name each kind,
// how a file of it is read into a document, and whether Save may write a score under a
// name of that kind. Opening (打开, drops, the command line, the hand-over), --convert and
// Save all go by it.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "document/VantoDoc.h"
#include "files/FileAccess.h"
#include "files/FileIdentity.h"
#include "melody/Diagnostic.h"
#include "melody/Melody.h"

namespace tonvela {

enum class InputKind { Score, Song, MusicXml };

struct InputOptions {
    FileKind fileKind = FileKind::Regular;
    // Which part of a MusicXML file to set when several have notes: given the file name
    // and the parts' names, an index into them, or -1 to open nothing. Unset: the first.
    std::function<int(const QString& fileName, const QStringList& parts)> choosePart;
};

// A file read into a document.
struct InputDocument {
    // Null when the file could not be read (`error` says why) or the user cancelled
    // (`error` is empty). A score file's document has the file's path and title and is not
    // modified. A song or MusicXML file gives a new score without a path, modified when it
    // holds anything; a song with errors gives an empty one.
    std::unique_ptr<CVantoDoc> document;
    QString error;
    // A score file's: the identity of the file as it was read.
    FileIdentity file;
    // Songs and MusicXML files only: the melody as read, the song as shorthand text (a song
    // file's own text), the reader's errors and warnings in that text, and what a MusicXML
    // part leaves out, each as a message that names the file.
    std::optional<melody::Melody> melody;
    QString songText;
    std::vector<melody::Diagnostic> diagnostics;
    QStringList warnings;
};

struct InputKindEntry {
    InputKind kind;
    std::span<const std::string_view> suffixes;  // lower case, without the dot
    // What a file of this kind is, as it follows "是" in a message (a Latin word set off
    // from the Chinese by a space).
    std::u16string_view name;
    // A score file opens as that file, and Save writes scores under such names; files of
    // the other kinds are only read, into new untitled scores.
    bool scoreFile;
    InputDocument (*read)(const QString& path, const InputOptions& options);
};

// Every kind, score files first.
std::span<const InputKindEntry> InputKinds();
// The kind `path` names by its suffix, in any case; a name that no other kind claims is a
// score file's, as it always was.
const InputKindEntry& InputKindOf(const QString& path);
// Why Save must not write a score under `path`, in the program's words; empty when it may.
QString SaveNameRefusal(const QString& path);

}  // namespace tonvela
