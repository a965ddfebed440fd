#pragma once

// Replaces this process with the window program, handing on `argv` as it
// stands (on Windows, starts it and returns 0). The window program is a
// program of its own so that the commands without a window start without
// loading the window toolkit. When it cannot be started, returns with the
// reason on standard error and the exit status to end with.
int StartWindowProgram(char* argv[]);
