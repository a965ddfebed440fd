/*
 * Carries out the actions that need no window and gives each an exit status. Help and version go
 * to standard output with 0, the missing command returns its own status, and any other action is
 * reported on standard error with 2.
 */
#include "app/without_window.h"

#include <QCoreApplication>
#include <cstdio>

#include "app/command_line.h"
#include "app/missing_command.h"
#include "ui/file_name.h"
#include "ui/qt_translations.h"

namespace {

void Print(std::FILE* stream, const QString& text) {
    // Converted to the locale's encoding and written by byte count, so a percent sign in the text
    // is not read as a format.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

}  // namespace

QStringList Arguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        // File names among them stay the bytes they are.
        arguments << FileNameFromBytes(QByteArray(argv[i]));
    }
    return arguments;
}

int RunWithoutWindow(int argc, char* argv[], const CommandLine& command_line) {
    // Keeps a reference to argc, which must therefore outlive it; as a parameter it does.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillfen"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLFEN_VERSION));
    const QtTranslations qt_translations(QLocale::system());
    switch (command_line.action()) {
        case CommandLine::Action::ShowHelp:
            Print(stdout, command_line.HelpText());
            return 0;
        case CommandLine::Action::ShowVersion:
            Print(stdout, QStringLiteral("quillfen %1\n").arg(QStringLiteral(QUILLFEN_VERSION)));
            return 0;
        case CommandLine::Action::ListMissing:
            return RunMissingCommand(command_line);
        default:
            // Both values go into one arg() call, so a "%2" inside the error text is not replaced.
            Print(stderr,
                  QStringLiteral("quillfen: %1\n%2\n")
                      .arg(command_line.error(), QStringLiteral("도움말: quillfen --help")));
            return 2;
    }
}
