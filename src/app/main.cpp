#include <QMainWindow>

#include "app/Application.h"

int main(int argc, char** argv) {
    tonvela::Application app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tonvela"));
    window.showMaximized();
    return app.exec();
}
