#pragma once

class CommandLine;

// What both programs' entries do, `quillfen`'s (main.cpp) and the window
// program's (window_main.cpp): they read the same command line and answer
// alike what needs no window.

// Names the application, for Qt's messages and the version.
void NameApplication();

// The commands that need no window (help, version, --missing, a wrong command
// line), once the application object is made; returns the exit status.
int RunWithoutWindow(const CommandLine& command_line);

// Whether a window can be shown: a display to show it on, or a Qt platform
// asked for by name. Without one, Qt would abort.
bool HasDisplay();
// Says on standard error that the window cannot open and what works without
// one; returns the exit status.
int RefuseWindowWithoutDisplay();
