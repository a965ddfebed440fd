#include <QApplication>

#include "app/command_line.h"
#include "app/standard_descriptors.h"
#include "app/without_window.h"
#include "ui/U_Main.h"
#include "ui/text/qt_translations.h"

// The window program, which `quillfen` starts for the window; it reads the
// same command line, so run by itself it does what `quillfen` does.
int main(int argc, char* argv[]) {
    OpenClosedStandardDescriptors();
    const CommandLine command_line(Arguments(argc, argv));
    if (command_line.action() != CommandLine::Action::OpenWindow) {
        return RunWithoutWindow(argc, argv, command_line);
    }
    if (!HasDisplay()) {
        return RefuseWindowWithoutDisplay();
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillfen"));
    // The desktop ties the window to its launcher and icon by this name (the
    // Wayland app id); under X11 by the class "Quillfen" (StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillfen.Quillfen"));
    const QtTranslations qt_translations(QLocale::system());
    TFrm_Main window;
    window.show();
    // Once the window shows, as if the files had been dropped on it.
    QMetaObject::invokeMethod(
        &window,
        [&] { window.LoadFilesIntoPanes(command_line.left_files(), command_line.right_files()); },
        Qt::QueuedConnection);
    return QApplication::exec();
}
