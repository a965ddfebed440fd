#pragma once

class CommandLine;

// Runs `quillfen --missing LEFT RIGHT` (or --common) without a window: reads
// both files by the same rules as the panes, writes the left lines that the
// right lacks (or holds) to standard output (or their count), and with --log
// appends them to the daily log. Returns the exit status: for --missing 0
// when no line is missing and 1 when some are, for --common 0 when some line
// is common and 1 when none is; 2 on trouble, told on standard error in one
// line (two when both standard output and the log fail). A reader that
// closes the pipe early ends the output quietly; neither that nor a failing
// standard output keeps a line from the log.
int RunMissingCommand(const CommandLine& command_line);
