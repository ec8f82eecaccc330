#include "app/Application.h"

namespace tonvela {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Tonvela"));
    InstallFaceSubstitutions();
}

}  // namespace tonvela
