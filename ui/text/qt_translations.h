#pragma once

#include <QLocale>
#include <QTranslator>

// Qt's own words (the message boxes' buttons, the file chooser, the text
// boxes' context menus) in the language of `locale`, for as long as this
// lives. The program's own texts are Korean already; this covers what Qt
// supplies. Nothing changes when no translation for the locale is installed.
class QtTranslations {
  public:
    explicit QtTranslations(const QLocale& locale);
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Whether a translation was found and is in use.
    bool loaded() const { return loaded_; }

  private:
    QTranslator translator_;
    bool loaded_ = false;
};
