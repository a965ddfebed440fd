#pragma once

#include <QLocale>
#include <QTranslator>

// The program's words and Qt's own (the message boxes' buttons, the file
// chooser, the command line's errors) in the language of `locale`, for as
// long as this lives. The program's source words are Korean: they stay when
// the first language `locale` asks for is one without a translation of ours,
// and then Qt's are Korean too. Qt's stay English where Qt has no
// translation installed.
class Translations {
  public:
    explicit Translations(const QLocale& locale);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // Whether Qt's translation for the language of ours was found and is in use.
    bool qt_loaded() const { return qt_loaded_; }

  private:
    QTranslator qt_;
    QTranslator ours_;
    bool qt_loaded_ = false;
    bool ours_loaded_ = false;
};
