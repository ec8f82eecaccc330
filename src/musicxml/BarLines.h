#pragma once
// The bar line printed where one measure ends and the next begins.

#include "melody/Melody.h"
#include "musicxml/ScoreData.h"

namespace tonvela::musicxml {

// `right` ends a measure; `nextLeft` begins the next one, null after the last measure.
melody::BarKind BoundaryBar(const XmlBarline& right, const XmlBarline* nextLeft);

}  // namespace tonvela::musicxml
