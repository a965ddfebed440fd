/*
 * Looks for the window program from this program's own folder and hands the process over to it; an
 * error code coming back becomes one line of error text and exit status 2.
 */
#include "app/window_program.h"

#include <QString>
#include <filesystem>
#include <system_error>

#include "app/program_messages.h"
#include "core/system/file_error.h"
#include "core/system/process_start.h"
#include "words/error_text.h"

namespace {

// Beside this program in the build, in the library programs' folder when
// installed.
std::filesystem::path FindWindowProgram() {
    const std::filesystem::path folder = quillfen::ThisProgramsFolder();
    std::filesystem::path beside = folder / QUILLFEN_WINDOW_PROGRAM;
    if (quillfen::IsRunnable(beside)) {
        return beside;
    }
    // Not checked here: if this one cannot run either, the hand-over fails and the error is
    // reported for this path.
    return (folder / QUILLFEN_WINDOW_PROGRAM_FROM_BINDIR).lexically_normal();
}

}  // namespace

int StartWindowProgram(char* argv[]) {
    const std::filesystem::path program = FindWindowProgram();
    const std::error_code reason = quillfen::HandOverTo(program, argv);
    if (!reason) {
        return 0;
    }
    const quillfen::FileError failure(quillfen::FileOperation::kOpen, program, reason);
    PrintError(DescribeErrorOnOneLine(failure));
    return 2;
}
