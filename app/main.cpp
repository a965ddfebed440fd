#include <QApplication>
#include <cstdio>

#include "app/command_line.h"
#include "app/missing_command.h"
#include "ui/U_Main.h"
#include "ui/qt_translations.h"

namespace {

QStringList Arguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

// The commands that need no window, with the core application only.
int RunWithoutWindow(int argc, char* argv[], const CommandLine& command_line) {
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
            Print(stderr,
                  QStringLiteral("quillfen: %1\n%2\n")
                      .arg(command_line.error(), QStringLiteral("도움말: quillfen --help")));
            return 2;
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    // Decided before any window toolkit starts, so that the windowless
    // commands need no display.
    const CommandLine command_line(Arguments(argc, argv));
    if (command_line.action() != CommandLine::Action::OpenWindow) {
        return RunWithoutWindow(argc, argv, command_line);
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillfen"));
    const QtTranslations qt_translations(QLocale::system());
    TFrm_Main window;
    Frm_Main = &window;
    window.show();
    // Once the window shows, as if the files had been dropped on it.
    QMetaObject::invokeMethod(
        &window,
        [&] { window.LoadFilesIntoPanes(command_line.left_files(), command_line.right_files()); },
        Qt::QueuedConnection);
    const int status = QApplication::exec();
    Frm_Main = nullptr;
    return status;
}
