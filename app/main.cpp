#include "app/command_line.h"
#include "app/standard_descriptors.h"
#include "app/window_program.h"
#include "app/without_window.h"

int main(int argc, char* argv[]) {
    OpenClosedStandardDescriptors();
    // Decided before any window toolkit starts, so that the windowless
    // commands need no display, and do not even load it.
    const CommandLine command_line(Arguments(argc, argv));
    if (command_line.action() == CommandLine::Action::OpenWindow) {
        return HasDisplay() ? StartWindowProgram(argv) : RefuseWindowWithoutDisplay();
    }
    return RunWithoutWindow(argc, argv, command_line);
}
