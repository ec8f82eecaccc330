#pragma once
// The places a song being played is marked: a score window, and the jianpu panel's preview.

#include <QPointer>
#include <QScrollArea>

#include <memory>

#include "shell/Playback.h"

namespace tonvela {

class CVantoView;
class JianpuPreview;

std::unique_ptr<PlayingMarkHost> MarkInView(CVantoView& view);
// `area` scrolls the preview.
std::unique_ptr<PlayingMarkHost> MarkInPreview(JianpuPreview& preview, QScrollArea& area);

}  // namespace tonvela
