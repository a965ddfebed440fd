#include <QCoreApplication>

#include "app/command_line.h"
#include "app/program_entry.h"
#include "app/utf8_switch_notice.h"
#include "app/window_program.h"
#include "core/system/standard_streams.h"
#include "words/file_name.h"
#include "words/translations.h"

int main(int argc, char* argv[]) {
    quillfen::OpenClosedStandardDescriptors();
    // Qt's core only: the windowless commands need no display, and do not
    // even load the window toolkit; the window is another program.
    const QCoreApplication application =
        MakeWithoutUtf8SwitchNotice([&] { return QCoreApplication(argc, argv); });
    NameApplication();
    // Before the command line is read, so that its help and errors follow
    // the language too.
    const Translations translations(QLocale::system());
    const CommandLine command_line(ProgramArguments(argc, argv));
    if (command_line.action() == CommandLine::Action::kOpenWindow) {
        return HasDisplay() ? StartWindowProgram(argv) : RefuseWindowWithoutDisplay();
    }
    return RunWithoutWindow(command_line);
}
