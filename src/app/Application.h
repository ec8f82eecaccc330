#pragma once
// The application object: the one owner of program-wide state (the font cache).

#include <QApplication>

#include "gfx/FontCache.h"

namespace tonvela {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    FontCache& Fonts() { return fonts_; }

private:
    FontCache fonts_;
};

}  // namespace tonvela
