#pragma once

// Drives the window's real modal dialogs from a test: each helper waits, on a
// timer, for the next modal widget to come up and then acts on it as a user
// would.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace quillfen::testing {

// Closes the modal dialog that a test did not expect, and any that follow it
// for a while, so that the test fails instead of waiting for ever.
inline void RejectUnexpected(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    }
    auto* sweeper = new QTimer(qApp);
    int rounds = 0;
    QObject::connect(sweeper, &QTimer::timeout, sweeper, [sweeper, rounds]() mutable {
        if (auto* next = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            next->reject();
        }
        if (++rounds == 200) {
            sweeper->deleteLater();
        }
    });
    sweeper->start(10);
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

// Enters `path` in the next file chooser's name field and confirms it.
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
        // Put the whole name in at once, as pasting it would: typed character
        // by character, the chooser opens every folder on the way and selects
        // its entries, at a speed that depends on the machine.
        name->setText(path);
        auto* buttons = chooser->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(buttons != nullptr);
        QPushButton* open = buttons->button(QDialogButtonBox::Open);
        // The chooser enables it once it has looked at the typed name.
        if (open == nullptr || !QTest::qWaitFor([open] { return open->isEnabled(); }, 5000)) {
            RejectUnexpected(chooser);
            QFAIL(qPrintable(QStringLiteral("cannot confirm ") + name->text()));
        }
        QTest::mouseClick(open, Qt::LeftButton);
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
