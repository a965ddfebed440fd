#pragma once

#include <QtGlobal>

// Qt's application object, from Qt 6.5 on Linux, switches the C library's
// character set to UTF-8 when the environment's locale has another one (C,
// POSIX, a locale that is not installed) and says so on standard error, in
// four lines that begin "Detected locale". This program reads and writes
// UTF-8 whatever the locale, so the switch changes nothing that it does, and
// the user asked for none of those lines. While an object of this class lives
// (around the application object's construction), that notice is left out
// when the switch has taken place; every other message goes on as before,
// and so does Qt's notice that it found no UTF-8 locale to switch to.
class Utf8SwitchNoticeLeftOut {
  public:
    Utf8SwitchNoticeLeftOut();
    ~Utf8SwitchNoticeLeftOut();
    Utf8SwitchNoticeLeftOut(const Utf8SwitchNoticeLeftOut&) = delete;
    Utf8SwitchNoticeLeftOut& operator=(const Utf8SwitchNoticeLeftOut&) = delete;
};

// Makes Qt's application object with `make`, without that notice.
template <typename Make>
auto MakeWithoutUtf8SwitchNotice(const Make& make) {
    const Utf8SwitchNoticeLeftOut left_out;
    return make();
}
