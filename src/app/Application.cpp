#include "app/Application.h"

#include <QMainWindow>

namespace tonvela {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Tonvela"));
    InstallFaceSubstitutions();
}

int Application::Run() {
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tonvela"));
    window.showMaximized();
    return exec();
}

}  // namespace tonvela
