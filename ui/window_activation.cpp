#include "ui/window_activation.h"

#include <QApplication>
#include <QWidget>

void ReactivateAfterDialog(QWidget* widget) {
    if (widget == nullptr) {
        return;
    }
    QWidget* window = widget->window();
    if (!window->isVisible()) {
        return;
    }
    // Qt's own record first: it activates the window's widgets, gives its
    // focus widget the focus and tells screen readers both; then the window
    // system's, which without a window manager is the only one that moves the
    // keyboard there.
    QApplication::setActiveWindow(window);
    window->activateWindow();
}
