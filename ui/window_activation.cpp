#include "ui/window_activation.h"

#include <QWidget>

void ReactivateAfterDialog(QWidget* widget) {
    if (widget == nullptr) {
        return;
    }
    QWidget* window = widget->window();
    if (!window->isVisible()) {
        return;
    }
    // The window system's word comes back as a focus event, and Qt brings its
    // own record (the active window, its focus widget, what screen readers
    // hear) in line with it then. Without a window manager this is the only
    // call that moves the keyboard there.
    window->activateWindow();
}
