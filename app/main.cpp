#include <QApplication>

#include "ui/U_Main.h"
#include "ui/qt_translations.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillfen"));
    const QtTranslations qt_translations(QLocale::system());
    TFrm_Main window;
    Frm_Main = &window;
    window.show();
    const int status = QApplication::exec();
    Frm_Main = nullptr;
    return status;
}
