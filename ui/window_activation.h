#pragma once

class QWidget;

// Makes the window of `widget` the active one again, its focus widget with
// the focus, once a modal dialog over it (a file chooser, a message box) has
// closed, so that screen readers follow the keys again. Without a window
// manager nothing else gives the focus back.
void ReactivateAfterDialog(QWidget* widget);
