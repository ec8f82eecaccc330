// Test main for tests that draw with Qt: an application on the offscreen platform with
// the program's face substitutions.
#include <QApplication>

#include <gtest/gtest.h>

#include "gfx/FontCache.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tonvela::InstallFaceSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
