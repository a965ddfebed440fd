#pragma once

// Replaces this process with the window program, handing on `argv` as it
// stands. The window program is a program of its own so that the commands
// without a window start without loading the window toolkit. Returns only
// when it cannot be started, with the reason on standard error and the exit
// status to end with.
int StartWindowProgram(char* argv[]);
