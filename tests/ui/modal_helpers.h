#pragma once

// Drives the window's real modal dialogs from a test: each helper waits, on a
// timer, for the next modal widget to come up and then acts on it as a user
// would.

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace quillfen::testing {

// Closes a modal dialog that a test did not expect, so that the test fails
// instead of waiting for ever.
inline void RejectUnexpected(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    }
}

// Calls `action` with the next modal widget once one is active.
inline void OnNextModal(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

// Types `path` into the next file chooser's name field and presses Enter.
inline void TypeIntoNextFileChooser(const QString& path) {
    OnNextModal([path](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        if (chooser == nullptr) {
            RejectUnexpected(modal);
            QFAIL(qPrintable(QStringLiteral("expected a file chooser, got ") +
                             modal->metaObject()->className()));
        }
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name != nullptr);
        name->setFocus();
        name->selectAll();  // a name from the previous choice may still stand there
        QTest::keyClicks(name, path);
        // Close the completion list first, as a user would, or Enter picks a
        // completion instead of confirming the typed name.
        if (name->completer() != nullptr && name->completer()->popup()->isVisible()) {
            QTest::keyClick(name->completer()->popup(), Qt::Key_Escape);
        }
        QTest::keyClick(name, Qt::Key_Return);
    });
}

// Cancels the next file chooser with Escape.
inline void CancelNextFileChooser() {
    OnNextModal([](QWidget* modal) {
        if (qobject_cast<QFileDialog*>(modal) == nullptr) {
            RejectUnexpected(modal);
            QFAIL("expected a file chooser");
        }
        QTest::keyClick(modal, Qt::Key_Escape);
    });
}

// What a message box showed.
struct SeenBox {
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Records the next message box and closes it with Enter.
inline void CloseNextMessageBox(SeenBox& seen) {
    OnNextModal([&seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            RejectUnexpected(modal);
            QFAIL(qPrintable(QStringLiteral("expected a message box, got ") +
                             modal->metaObject()->className()));
        }
        seen = {true, box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
        QTest::keyClick(box, Qt::Key_Return);
    });
}

}  // namespace quillfen::testing
