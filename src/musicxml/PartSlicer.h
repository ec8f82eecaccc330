#pragma once
// Finds the <part> elements of a score-partwise document by their bytes, without parsing
// them, so that only the part that becomes the melody goes through the XML parser: the
// other parts of a four-part score are three quarters of its bytes. The scan knows enough
// of XML to be right for every well-formed document (comments, CDATA sections, processing
// instructions and quoted attribute values are passed over); on anything it does not
// expect it answers false and the whole document is parsed as usual.

#include <QByteArrayView>

#include <vector>

namespace tonvela::musicxml {

struct PartSlices {
    qsizetype firstPart = 0;             // where the first <part> begins
    qsizetype afterLastPart = 0;         // where the last </part> ends
    std::vector<QByteArrayView> parts;   // each <part ...>...</part>, in order
};

bool SlicePartwise(QByteArrayView xml, PartSlices& slices);

}  // namespace tonvela::musicxml
