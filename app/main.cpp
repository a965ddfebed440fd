#include <QApplication>

#include "ui/U_Main.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillfen"));
    TFrm_Main window;
    Frm_Main = &window;
    window.show();
    const int status = QApplication::exec();
    Frm_Main = nullptr;
    return status;
}
