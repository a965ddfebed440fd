/*
 * Shows modal message boxes over a window, one for a std::exception that a handler lets out and
 * one for plain information, and has the window reactivated after each.
 */
#include "ui/error_reporting.h"

#include <QMessageBox>

#include "ui/window_activation.h"
#include "words/error_text.h"

namespace {

const QString kTitle = QStringLiteral("Quillfen");

}  // namespace

void RunReportingErrors(QWidget* parent, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        QMessageBox box(QMessageBox::Critical, kTitle, DescribeErrorInWindow(error),
                        QMessageBox::Ok, parent);
        box.setObjectName(QStringLiteral("ErrorBox"));
        // exec() returns only once the user has closed the box, so the reactivation has to come
        // after it.
        box.exec();
        ReactivateAfterDialog(parent);
    }
}

void ShowInformation(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Information, kTitle, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("InformationBox"));
    box.exec();
    ReactivateAfterDialog(parent);
}
