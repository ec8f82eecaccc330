#pragma once
// Qt's own texts in the user's language: the buttons and labels of the standard dialogs
// (open, save, print, page set-up, print preview) and of message boxes, from the
// translations installed with Qt (Debian: qt6-translations-l10n). The program's own texts
// are not Qt's and stay as they are.

#include <QCoreApplication>
#include <QLocale>

namespace tonvela {

// Installs Qt's translation for `locale` on `app`, which owns it. Answers whether one was
// found; without one (English, or none installed) Qt speaks English.
bool InstallQtTranslations(QCoreApplication& app, const QLocale& locale);

}  // namespace tonvela
