#pragma once

#include <QStringList>

class CommandLine;

// The program's arguments as the command line reads them.
QStringList Arguments(int argc, char* argv[]);

// The commands that need no window (help, version, --missing, a wrong command
// line), with the core application only; returns the exit status.
int RunWithoutWindow(int argc, char* argv[], const CommandLine& command_line);
