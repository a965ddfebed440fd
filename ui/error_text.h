#pragma once

#include <QString>
#include <exception>

// The message a user reads for `error`: what failed, on which file, and why,
// on several lines, as the window's error box shows it.
QString DescribeError(const std::exception& error);

// The same message on one line, for a terminal.
QString DescribeErrorOnOneLine(const std::exception& error);
