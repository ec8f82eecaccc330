#include "app/ScoreFileIo.h"

namespace tonvela {

LoadResult LoadScoreFile(const QString&) { return {nullptr, QStringLiteral("Failed to open document.")}; }

QString SaveScoreFile(CVantoDoc&, const QString&) { return QStringLiteral("Failed to save document."); }

}  // namespace tonvela
