/*
 * Separates Qt's own command-line options from the program's, and describes them for the long
 * help. Both uses draw on one table: WithoutQtOptions looks each argument up in it and drops the
 * matches with their values, and QtOptionsHelp prints it row by row.
 */
#include "app/qt_options.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>

#include "app/terminal_columns.h"

namespace {

// The texts are only marked for translation in the table; QtOptionsHelp looks them up when it
// runs, under the same "QtOptions" context. Names are written without dashes.
struct QtOption {
    const char* name;
    const char* value;  // nullptr for an option that takes none
    const char* words;
};

// Those of QCoreApplication, QGuiApplication (with its X11 platform's) and
// QApplication.
constexpr std::array kQtOptions{
    QtOption{"platform", QT_TRANSLATE_NOOP("QtOptions", "이름[:설정]"),
             QT_TRANSLATE_NOOP("QtOptions", "창을 그릴 플랫폼 플러그인 (xcb, wayland, …)")},
    QtOption{"platformpluginpath", QT_TRANSLATE_NOOP("QtOptions", "경로"),
             QT_TRANSLATE_NOOP("QtOptions", "플랫폼 플러그인을 찾을 경로")},
    QtOption{"platformtheme", QT_TRANSLATE_NOOP("QtOptions", "테마"),
             QT_TRANSLATE_NOOP("QtOptions", "데스크톱 테마 플러그인")},
    QtOption{"plugin", QT_TRANSLATE_NOOP("QtOptions", "플러그인"),
             QT_TRANSLATE_NOOP("QtOptions", "더 불러올 플러그인")},
    QtOption{"qwindowgeometry", QT_TRANSLATE_NOOP("QtOptions", "위치"),
             QT_TRANSLATE_NOOP("QtOptions", "첫 창의 크기와 위치")},
    QtOption{"qwindowicon", QT_TRANSLATE_NOOP("QtOptions", "아이콘"),
             QT_TRANSLATE_NOOP("QtOptions", "창 아이콘")},
    QtOption{"qwindowtitle", QT_TRANSLATE_NOOP("QtOptions", "제목"),
             QT_TRANSLATE_NOOP("QtOptions", "첫 창의 제목")},
    QtOption{"reverse", nullptr, QT_TRANSLATE_NOOP("QtOptions", "화면 배치를 오른쪽에서 왼쪽으로")},
    QtOption{"session", QT_TRANSLATE_NOOP("QtOptions", "세션"),
             QT_TRANSLATE_NOOP("QtOptions", "복원할 세션")},
    QtOption{"display", QT_TRANSLATE_NOOP("QtOptions", "화면"),
             QT_TRANSLATE_NOOP("QtOptions", "X11 디스플레이")},
    QtOption{"geometry", QT_TRANSLATE_NOOP("QtOptions", "위치"),
             QT_TRANSLATE_NOOP("QtOptions", "X11: 첫 창의 크기와 위치")},
    QtOption{"style", QT_TRANSLATE_NOOP("QtOptions", "스타일"),
             QT_TRANSLATE_NOOP("QtOptions", "위젯 스타일 (fusion, …)")},
    QtOption{"stylesheet", QT_TRANSLATE_NOOP("QtOptions", "파일"),
             QT_TRANSLATE_NOOP("QtOptions", "스타일 시트")},
    QtOption{"widgetcount", nullptr,
             QT_TRANSLATE_NOOP("QtOptions", "끝날 때 남은 위젯 수를 알립니다")},
    QtOption{"qmljsdebugger", QT_TRANSLATE_NOOP("QtOptions", "포트"),
             QT_TRANSLATE_NOOP("QtOptions", "QML 디버거")},
};

// The option that `argument` names, with or without its value after "=".
const QtOption* QtOptionOf(const QString& argument, bool* value_attached) {
    // One dash or two are taken alike, so "-platform" and "--platform=xcb" both give "platform". A
    // lone "-" leaves an empty name, matches nothing and so stays an argument of the program.
    QString name = argument;
    if (name.startsWith(QStringLiteral("--"))) {
        name = name.mid(2);
    } else if (name.startsWith(u'-')) {
        name = name.mid(1);
    } else {
        return nullptr;
    }
    const qsizetype equals = name.indexOf(u'=');
    *value_attached = equals >= 0;
    if (equals >= 0) {
        name.truncate(equals);
    }
    for (const QtOption& option : kQtOptions) {
        // An option that takes no value does not match when one is attached: "-reverse=1" is left
        // for the program's own parser to judge.
        if (name == QLatin1String(option.name) && (option.value != nullptr || equals < 0)) {
            return &option;
        }
    }
    return nullptr;
}

}  // namespace

// Keeps the order of what remains. From "--" on, the list is copied unchanged, the mark included,
// because CommandLine still needs it to tell left files from right ones.
QStringList WithoutQtOptions(const QStringList& arguments) {
    QStringList own;
    for (qsizetype at = 0; at < arguments.size(); ++at) {
        if (arguments[at] == QStringLiteral("--")) {
            // Past it, every argument is a file.
            own << arguments.mid(at);
            break;
        }
        bool value_attached = false;
        // Entry 0 is the program's name and is kept whatever it looks like.
        const QtOption* option = at == 0 ? nullptr : QtOptionOf(arguments[at], &value_attached);
        if (option == nullptr) {
            own << arguments[at];
        } else if (option->value != nullptr && !value_attached) {
            // The value is the next argument, so it is skipped too: `quillfen -platform xcb A`
            // becomes `quillfen A`. If the option comes last, the index just runs past the end and
            // the loop stops.
            ++at;
        }
    }
    return own;
}

QString QtOptionsHelp() {
    QString help = QCoreApplication::translate("QtOptions", "\nQt 옵션 (창을 열 때):\n");
    for (const QtOption& option : kQtOptions) {
        QString left = QStringLiteral("  -") + QLatin1String(option.name);
        if (option.value != nullptr) {
            left += u' ' + QCoreApplication::translate("QtOptions", option.value);
        }
        constexpr int kWordsColumn = 30;
        // The width is measured in terminal columns, not characters, so that Hangul value names
        // line up as well. "  -reverse" takes 10 columns and gets 20 spaces; a left part of 29
        // columns or more still gets 2, which keeps the words apart from it.
        const int gap = std::max(2, kWordsColumn - TerminalColumns(left));
        help += left + QString(gap, u' ') + QCoreApplication::translate("QtOptions", option.words) +
                u'\n';
    }
    return help;
}
