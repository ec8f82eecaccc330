/*
 * Yields the base width in pixels: a positive integer override wins, then the primary screen's
 * available width, else 1280.
 */
#include "view/ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace tonvela {

int ScreenWidth() {
    bool ok = false;
    const int forced = qEnvironmentVariableIntValue("TONVELA_SCREEN_WIDTH", &ok);
    if (ok && forced > 0) return forced;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry().width();
    return 1280;
}

}  // namespace tonvela
