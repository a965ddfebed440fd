#include "words/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

// Where the build puts our translations, as resources.
const QString kOurTranslations = QStringLiteral(":/i18n");

}  // namespace

Translations::Translations(const QLocale& locale) {
    // Only the first language asked for: a Korean desktop that lists English
    // second keeps the Korean source words.
    const QStringList languages = locale.uiLanguages();
    if (!languages.isEmpty()) {
        const QString language = QLocale(languages.first()).name().section(u'_', 0, 0);
        ours_loaded_ = ours_.load(QStringLiteral("quillfen_") + language, kOurTranslations);
    }
    // Qt's words in the language of ours, so that one box or one help never
    // mixes two: Korean wherever ours stay the Korean source words (under C
    // or POSIX too).
    const QLocale words = ours_loaded_ ? locale : QLocale(QLocale::Korean, QLocale::SouthKorea);
    qt_loaded_ = qt_.load(words, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                 QCoreApplication::installTranslator(&qt_);
    ours_loaded_ = ours_loaded_ && QCoreApplication::installTranslator(&ours_);
}

Translations::~Translations() {
    if (ours_loaded_) {
        QCoreApplication::removeTranslator(&ours_);
    }
    if (qt_loaded_) {
        QCoreApplication::removeTranslator(&qt_);
    }
}
