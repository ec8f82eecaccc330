#pragma once
// Compressed MusicXML (.mxl): a zip file whose META-INF/container.xml names the score's
// root file. The zip is read by libzip from memory; what is inflated is bounded by
// MAX_FILE_BYTES and by MAX_INFLATE_RATIO times the zip's own size, whatever the zip
// claims, and a damaged entry (bad checksum, truncated data) is refused. Bytes before the
// archive are passed over, as unzip and Python's zipfile do.

#include <QByteArray>
#include <QByteArrayView>

#include "musicxml/ReadError.h"

namespace tonvela::musicxml {

// True when the bytes begin as a zip file does, or end as one whose archive begins after
// some other bytes.
bool LooksLikeZip(QByteArrayView bytes);

struct MxlScore {
    ReadError error = ReadError::None;
    QByteArray xml;      // the root file's bytes
};

MxlScore ExtractMxlScore(QByteArrayView zip);

}  // namespace tonvela::musicxml
