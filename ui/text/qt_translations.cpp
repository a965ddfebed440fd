/*
 * Loads Qt's own translation for the locale and installs it; loaded_ needs both steps to succeed,
 * so the destructor removes only what was installed.
 */
#include "ui/text/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

QtTranslations::QtTranslations(const QLocale& locale) {
    loaded_ = translator_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
              QCoreApplication::installTranslator(&translator_);
}

QtTranslations::~QtTranslations() {
    if (loaded_) {
        QCoreApplication::removeTranslator(&translator_);
    }
}
