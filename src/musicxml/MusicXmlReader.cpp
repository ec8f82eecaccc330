/*
 * Turns the bytes of a score into a melody in two stages. LoadMusicXml unpacks zipped input and
 * parses it into a LoadedScore; MelodyOf then picks one part and maps it. A part may still carry
 * its XML as source bytes after loading and is parsed only when its melody is asked for, so a
 * score that loaded without error can still fail for one part. An error at either stage ends the
 * work and is handed on with its position.
 */
#include "musicxml/MusicXmlReader.h"

#include "musicxml/MxlContainer.h"
#include "musicxml/PartMapper.h"
#include "musicxml/XmlScoreParser.h"

namespace tonvela::musicxml {

std::vector<PartSummary> LoadedScore::Parts() const {
    std::vector<PartSummary> parts;
    for (const XmlPart& part : score.parts) parts.push_back({part.id, part.name, part.HasNotes()});
    return parts;
}

std::vector<int> LoadedScore::PartsWithNotes() const {
    std::vector<int> indexes;
    for (std::size_t i = 0; i < score.parts.size(); ++i)
        if (score.parts[i].HasNotes()) indexes.push_back(int(i));
    return indexes;
}

LoadedScore LoadMusicXml(QByteArrayView bytes) {
    LoadedScore loaded;
    // The limit is on the bytes as handed in, zipped or not, and comes before any of them is read.
    if (bytes.size() > MAX_FILE_BYTES) {
        loaded.error = ReadError::TooLarge;
        return loaded;
    }
    // Declared outside the block because `bytes` becomes a view into it, which ParseScoreXml still
    // reads.
    QByteArray inflated;
    if (LooksLikeZip(bytes)) {
        MxlScore mxl = ExtractMxlScore(bytes);
        if (mxl.error != ReadError::None) {
            loaded.error = mxl.error;
            return loaded;
        }
        inflated = std::move(mxl.xml);
        bytes = inflated;
    }
    const XmlParseResult parsed = ParseScoreXml(bytes, loaded.score);
    loaded.error = parsed.error;
    loaded.line = parsed.line;
    loaded.column = parsed.column;
    loaded.encoding = parsed.encoding;
    if (loaded.error == ReadError::None && loaded.PartsWithNotes().empty()) loaded.error = ReadError::NoNotes;
    // A failed load keeps its error, position and encoding but no half-read parts.
    if (loaded.error != ReadError::None) loaded.score = {};
    return loaded;
}

MelodyRead MelodyOf(const LoadedScore& loaded, int partIndex) {
    MelodyRead read;
    if (loaded.error != ReadError::None) {
        read.error = loaded.error;
        read.line = loaded.line;
        read.column = loaded.column;
        return read;
    }
    if (partIndex < 0) {
        const std::vector<int> withNotes = loaded.PartsWithNotes();
        partIndex = withNotes.empty() ? -1 : withNotes.front();
    }
    if (partIndex < 0 || partIndex >= int(loaded.score.parts.size()) || !loaded.score.parts[std::size_t(partIndex)].HasNotes()) {
        read.error = ReadError::NoNotes;
        return read;
    }
    // A part kept as bytes is parsed now, into a copy: the loaded score stays as it was.
    const XmlPart* part = &loaded.score.parts[std::size_t(partIndex)];
    // Lives until the end of the function, since `part` may point to it when MapPart runs.
    XmlPart parsed;
    if (!part->source.isEmpty()) {
        parsed = *part;
        const XmlParseResult result = ParsePartXml(parsed);
        if (result.error != ReadError::None) {
            read.error = result.error;
            read.line = result.line;
            read.column = result.column;
            return read;
        }
        // The answer before parsing was for the unparsed part, so it is asked again.
        if (!parsed.HasNotes()) {
            read.error = ReadError::NoNotes;
            return read;
        }
        part = &parsed;
    }
    MappedPart mapped = MapPart(loaded.score, *part);
    read.melody = std::move(mapped.melody);
    read.warnings = std::move(mapped.warnings);
    return read;
}

MusicXmlRead ReadMusicXml(QByteArrayView bytes) {
    const LoadedScore loaded = LoadMusicXml(bytes);
    MelodyRead read = MelodyOf(loaded);
    MusicXmlRead result;
    result.error = read.error;
    // Only the loaded score knows the encoding an error names; a failure in the part itself has
    // just its position.
    result.errorText = loaded.error != ReadError::None ? loaded.ErrorText() : ReadErrorText(read.error, read.line, read.column);
    result.melody = std::move(read.melody);
    result.warnings = std::move(read.warnings);
    return result;
}

}  // namespace tonvela::musicxml
