#pragma once

class QWidget;

// Makes the window of `widget` the active one again, its focus widget with
// the focus, once a modal dialog over it (a file chooser, a message box) has
// closed. On X11, Qt can miss the focus coming back: it then still counts the
// closed dialog as the active window and the main window as inactive, moves
// the focus without telling anyone, and screen readers fall silent. Without a
// window manager nothing gives the focus back at all.
void ReactivateAfterDialog(QWidget* widget);
