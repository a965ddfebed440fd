/*
 * Turns the program's arguments into one action and two lists of files. The constructor registers
 * the options, parses, and checks the rules of a comparison only when parsing has not already
 * settled the action. The action starts as opening the window, so a path that leaves it alone
 * means the window; help, the version, a refusal and a comparison each overwrite it. The first
 * "--" splits the files before the parser sees them, and without one the first file alone goes
 * left.
 */
#include "app/command_line.h"

#include <QCoreApplication>

#include "app/qt_options.h"
#include "app/terminal_columns.h"
#include "words/file_name.h"

namespace {

const QString kEndOfLeftFiles = QStringLiteral("--");

}  // namespace

CommandLine::CommandLine(const QStringList& arguments)
    : missing_({QStringLiteral("m"), QStringLiteral("missing")},
               QCoreApplication::translate(
                   "CommandLine",
                   "창 없이 비교합니다: LEFT에는 있고 RIGHT에는 없는 줄을 표준 출력에 "
                   "UTF-8로 한 줄씩 씁니다. - 는 표준 입력입니다. 종료 상태는 없는 "
                   "줄이 없으면 0, 있으면 1, 문제가 생기면 2입니다.")),
      common_(QStringLiteral("common"),
              QCoreApplication::translate(
                  "CommandLine",
                  "창 없이 비교합니다: LEFT의 줄 가운데 RIGHT에도 있는 줄을 --missing처럼 "
                  "씁니다. 종료 상태는 그런 줄이 있으면 0, 없으면 1, 문제가 생기면 "
                  "2입니다.")),
      unique_({QStringLiteral("u"), QStringLiteral("unique")},
              QCoreApplication::translate("CommandLine",
                                          "찾은 줄을 한 번씩만, LEFT에서 처음 나온 자리에 "
                                          "씁니다.")),
      ignore_case_({QStringLiteral("i"), QStringLiteral("ignore-case")},
                   QCoreApplication::translate(
                       "CommandLine",
                       "대소문자만 다른 글자를 같은 글자로 봅니다 (유니코드 대소문자 접기: "
                       "ß와 ss도 같습니다). 쓰는 줄은 LEFT에 있는 그대로입니다.")),
      crlf_(QStringLiteral("crlf"),
            QCoreApplication::translate("CommandLine", "찾은 줄의 끝을 LF 대신 CR LF로 씁니다.")),
      log_(QStringLiteral("log"),
           QCoreApplication::translate("CommandLine",
                                       "찾은 줄을 창의 비교처럼 일일 기록 (%1)에도 덧붙입니다.")
               .arg(DisplayedFileName(QStringLiteral("FILE/YYYYMMDD.txt")))),
      explain_(QStringLiteral("explain"),
               QCoreApplication::translate(
                   "CommandLine",
                   "--missing이 찾은 줄 가운데 RIGHT에 다른 꼴로 있는 줄마다, 왼쪽 "
                   "줄 번호, 오른쪽 줄 번호와 차이를 탭으로 나누어 표준 오류에 "
                   "씁니다.")),
      count_(QStringLiteral("count"),
             QCoreApplication::translate("CommandLine", "찾은 줄 대신 그 줄 수만 씁니다.")) {
    // The parser refuses options it does not know, so they are registered before anything is
    // parsed.
    DescribeTheOptions();
    if (Parse(arguments)) {
        CheckTheComparison();
    }
}

void CommandLine::DescribeTheOptions() {
    parser_.setApplicationDescription(QCoreApplication::translate(
        "CommandLine",
        "두 줄 목록을 비교합니다.\n"
        "  quillfen                      빈 창을 엽니다.\n"
        "  quillfen A B                  A를 왼쪽 창에, B를 오른쪽 창에 불러옵니다.\n"
        "  quillfen A1 A2 -- B1 B2       -- 앞의 파일은 왼쪽, 뒤의 파일은 오른쪽 창에 "
        "불러옵니다.\n"
        "  quillfen --missing A B        창 없이 A에는 있고 B에는 없는 줄을 씁니다.\n"
        "  quillfen --common A B         창 없이 A에도 B에도 있는 줄을 씁니다."));
    parser_.addHelpOption();
    parser_.addVersionOption();
    parser_.addOptions({missing_, common_, unique_, ignore_case_, crlf_, log_, explain_, count_});
    parser_.addPositionalArgument(
        QStringLiteral("LEFT"),
        QCoreApplication::translate("CommandLine",
                                    "왼쪽 창(또는 --missing, --common의 왼쪽)의 파일"),
        QStringLiteral("[LEFT...]"));
    parser_.addPositionalArgument(
        QStringLiteral("RIGHT"),
        QCoreApplication::translate("CommandLine",
                                    "오른쪽 창(또는 --missing, --common의 오른쪽)의 파일"),
        QStringLiteral("[[--] RIGHT...]"));
}

bool CommandLine::Parse(const QStringList& arguments) {
    // The parser drops "--" itself, so the files after it are told apart
    // here: every argument after the first "--" is a right-pane file.
    QStringList own = WithoutQtOptions(arguments);
    const qsizetype end_of_left = own.indexOf(kEndOfLeftFiles);
    if (end_of_left >= 0) {
        // For `quillfen A1 A2 -- B1 B2` the "--" is at index 3: right_ takes B1 and B2 from index
        // 4 on, and own keeps the program name, A1 and A2. What follows is never parsed, so a name
        // there may begin with a dash. It is copied out before own is cut.
        right_ = own.mid(end_of_left + 1);
        own = own.mid(0, end_of_left);
    }
    // Unlike process(), parse() neither prints nor exits: it returns false on an error and leaves
    // help and the version to be asked for below. An unknown option is therefore refused even
    // beside --help.
    if (!parser_.parse(own)) {
        Refuse(parser_.errorText());
        return false;
    }
    // The first match wins: --help-all before --help, and both before --version. Each returns
    // false, so the comparison rules are not applied to them.
    if (parser_.isSet(QStringLiteral("help-all"))) {
        action_ = Action::kShowHelpAll;
        return false;
    }
    if (parser_.isSet(QStringLiteral("help"))) {
        action_ = Action::kShowHelp;
        return false;
    }
    if (parser_.isSet(QStringLiteral("version"))) {
        action_ = Action::kShowVersion;
        return false;
    }
    left_ = parser_.positionalArguments();
    // One list of files without "--": the first for the left pane, the rest
    // for the right, so that `quillfen A B` and two files chosen in a file
    // manager open side by side.
    if (end_of_left < 0 && !left_.isEmpty()) {
        // `quillfen A B C` gives A to the left and B and C to the right; right_ is filled first
        // because the next line cuts left_ down to one name. After a "--" this is skipped, so
        // `quillfen -- B` keeps an empty left list.
        right_ = left_.mid(1);
        left_ = left_.mid(0, 1);
    }
    return true;
}

// The checks run from the choice of mode to the files, and each refusal returns at once, so only
// the first problem is told.
void CommandLine::CheckTheComparison() {
    const bool windowless_option =
        crlf() || log() || explain() || count() || unique() || ignore_case();
    // No comparison was asked for: the action stays the window, with any number of files, unless
    // an option that only a comparison uses was given.
    if (!parser_.isSet(missing_) && !common()) {
        if (windowless_option) {
            Refuse(QCoreApplication::translate(
                "CommandLine",
                "--crlf, --log, --explain, --count, --unique와 --ignore-case는 --missing이나 "
                "--common과 함께만 쓸 수 있습니다"));
        }
        return;
    }
    if (parser_.isSet(missing_) && common()) {
        Refuse(QCoreApplication::translate("CommandLine",
                                           "--missing과 --common은 함께 쓸 수 없습니다"));
        return;
    }
    // What it would explain are lines that RIGHT lacks.
    if (common() && explain()) {
        Refuse(QCoreApplication::translate("CommandLine",
                                           "--explain은 --missing과 함께만 쓸 수 있습니다"));
        return;
    }
    // `--missing A B` and `--missing A -- B` both arrive here as one file on each side; `--missing
    // A B C` arrives as one and two and is refused. Past this point first() is valid on both
    // lists, which RunMissingCommand relies on too.
    if (left_.size() != 1 || right_.size() != 1) {
        Refuse(QCoreApplication::translate("CommandLine",
                                           "%1에는 파일이 꼭 두 개 필요합니다 (LEFT RIGHT)")
                   .arg(common() ? QStringLiteral("--common") : QStringLiteral("--missing")));
        return;
    }
    // Only the literal "-" is compared here; RunMissingCommand itself looks for one pipe given
    // under two names.
    if (left_.first() == QStringLiteral("-") && right_.first() == QStringLiteral("-")) {
        Refuse(
            QCoreApplication::translate("CommandLine", "표준 입력(-)은 한쪽에만 쓸 수 있습니다"));
        return;
    }
    action_ = Action::kListLines;
}

QString CommandLine::HelpText(bool with_qt_options) const {
    // Qt wraps by characters; a Hangul syllable takes two columns.
    constexpr int kColumns = 80;
    // Qt's options are appended before wrapping, so both parts keep to the same width.
    return WrapToColumns(parser_.helpText() + (with_qt_options ? QtOptionsHelp() : QString()),
                         kColumns);
}

// Sets the action and its reason together. Callers return right afterwards, since a later
// assignment to the action would undo the refusal.
void CommandLine::Refuse(const QString& why) {
    action_ = Action::kRefuse;
    error_ = why;
}
