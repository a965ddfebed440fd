#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

// An error whose words for the user were written where it was raised.
class ErrorWithMessage : public std::runtime_error {
  public:
    explicit ErrorWithMessage(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

  private:
    QString message_;
};

// The message a user reads for `error`: what failed, on which file, and why,
// on several lines, as the window's error box shows it.
QString DescribeError(const std::exception& error);

// The same message on one line, for a terminal.
QString DescribeErrorOnOneLine(const std::exception& error);

// The message as the window's error box shows it: for a daily log that
// another program holds, also what the user can do about it.
QString DescribeErrorInWindow(const std::exception& error);
