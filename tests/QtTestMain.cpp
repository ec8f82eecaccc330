// Test main for tests that draw with Qt: an application on the offscreen platform with
// the program's face substitutions (and, where built so, a fixed scale factor).
#include <QApplication>

#include <gtest/gtest.h>

#include "gfx/FontCache.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The screen width the documented figures assume, also when a test runs on its own.
    if (!qEnvironmentVariableIsSet("TONVELA_SCREEN_WIDTH")) qputenv("TONVELA_SCREEN_WIDTH", "1280");
#ifdef TONVELA_TEST_SCALE_FACTOR
    qputenv("QT_SCALE_FACTOR", TONVELA_TEST_SCALE_FACTOR);
#endif
    QApplication app(argc, argv);
    tonvela::InstallFaceSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
