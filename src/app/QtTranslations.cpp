#include "app/QtTranslations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace tonvela {

bool InstallQtTranslations(QCoreApplication& app, const QLocale& locale) {
    // "qtbase" holds the texts of Qt Core, Gui, Widgets and Print Support: every dialog
    // the program borrows from Qt.
    auto* translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

}  // namespace tonvela
