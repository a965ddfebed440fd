#pragma once

#include <QCommandLineParser>
#include <QStringList>

// What the command line asks for. With no arguments: the window, empty.
//   quillfen [LEFT [RIGHT...]]           the window, LEFT in the left pane and
//   quillfen LEFT... -- RIGHT...         the others in the right pane
//   quillfen --missing LEFT RIGHT        no window: the missing lines on
//                                        standard output
//   quillfen --common LEFT RIGHT         no window: the common lines
class CommandLine {
  public:
    enum class Action { kOpenWindow, kListLines, kShowHelp, kShowHelpAll, kShowVersion, kRefuse };

    // `arguments` as the program got them, its own name first.
    explicit CommandLine(const QStringList& arguments);

    Action action() const { return action_; }
    const QStringList& left_files() const { return left_; }
    const QStringList& right_files() const { return right_; }
    bool crlf() const { return parser_.isSet(crlf_); }
    bool log() const { return parser_.isSet(log_); }
    bool explain() const { return parser_.isSet(explain_); }
    bool count() const { return parser_.isSet(count_); }
    // For kListLines: the common lines rather than the missing ones.
    bool common() const { return parser_.isSet(common_); }
    bool unique() const { return parser_.isSet(unique_); }
    bool ignore_case() const { return parser_.isSet(ignore_case_); }
    // Why the command line was refused, for kRefuse.
    const QString& error() const { return error_; }

    // The text of --help, or of --help-all with Qt's options, in 80 columns;
    // needs the application object.
    QString HelpText(bool with_qt_options = false) const;

  private:
    // The parser's description, options and positional arguments.
    void DescribeTheOptions();
    // Parses `arguments` into the action and the files; false when that
    // settles the action (help, the version, a parse error).
    bool Parse(const QStringList& arguments);
    // Whether the options and files make a comparison without the window,
    // the window, or neither.
    void CheckTheComparison();
    void Refuse(const QString& why);

    QCommandLineParser parser_;
    QCommandLineOption missing_;
    QCommandLineOption common_;
    QCommandLineOption unique_;
    QCommandLineOption ignore_case_;
    QCommandLineOption crlf_;
    QCommandLineOption log_;
    QCommandLineOption explain_;
    QCommandLineOption count_;
    Action action_ = Action::kOpenWindow;
    QStringList left_;
    QStringList right_;
    QString error_;
};
