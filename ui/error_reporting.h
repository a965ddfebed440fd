#pragma once

#include <QString>
#include <functional>

class QWidget;

// Runs `handler`. An exception that escapes it is shown in a critical message
// box over `parent`, and the window goes on with whatever the handler had
// done before.
void RunReportingErrors(QWidget* parent, const std::function<void()>& handler);

// A modal information box with a single OK button.
void ShowInformation(QWidget* parent, const QString& text);
