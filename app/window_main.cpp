#include <QApplication>
#include <memory>

#include "app/command_line.h"
#include "app/program_entry.h"
#include "app/utf8_switch_notice.h"
#include "core/system/standard_streams.h"
#include "ui/U_Main.h"
#include "words/file_name.h"
#include "words/translations.h"

// The window program, which `quillfen` starts for the window; it reads the
// same command line, so run by itself it does what `quillfen` does.
int main(int argc, char* argv[]) {
    quillfen::OpenClosedStandardDescriptors();
    // Without a display Qt's window toolkit would abort: the core then
    // answers what needs no window, and refuses the window.
    const bool display = HasDisplay();
    const std::unique_ptr<QCoreApplication> application =
        MakeWithoutUtf8SwitchNotice([&]() -> std::unique_ptr<QCoreApplication> {
            if (display) {
                return std::make_unique<QApplication>(argc, argv);
            }
            return std::make_unique<QCoreApplication>(argc, argv);
        });
    NameApplication();
    // The Wayland app id, by which the desktop ties the window to its
    // launcher and icon; under X11 the class "Quillfen" (StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillfen.Quillfen"));
    const Translations translations(QLocale::system());
    const CommandLine command_line(ProgramArguments(argc, argv));
    if (command_line.action() != CommandLine::Action::kOpenWindow) {
        return RunWithoutWindow(command_line);
    }
    if (!display) {
        return RefuseWindowWithoutDisplay();
    }
    TFrm_Main window;
    window.show();
    // Once the window shows, as if the files had been dropped on it.
    QMetaObject::invokeMethod(
        &window,
        [&] { window.LoadFilesIntoPanes(command_line.left_files(), command_line.right_files()); },
        Qt::QueuedConnection);
    return QApplication::exec();
}
