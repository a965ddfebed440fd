#include "app/window_program.h"

#include <unistd.h>

#include <QString>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/system/file_error.h"
#include "ui/text/error_text.h"

namespace {

// Beside this program in the build, in the library programs' folder when
// installed.
std::filesystem::path FindWindowProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path folder = error ? std::filesystem::path(".") : self.parent_path();
    std::filesystem::path beside = folder / QUILLFEN_WINDOW_PROGRAM;
    if (::access(beside.c_str(), X_OK) == 0) {
        return beside;
    }
    return (folder / QUILLFEN_WINDOW_PROGRAM_FROM_BINDIR).lexically_normal();
}

}  // namespace

int StartWindowProgram(char* argv[]) {
    const std::filesystem::path program = FindWindowProgram();
    ::execv(program.c_str(), argv);
    const quillfen::FileError failure(quillfen::FileOperation::Open, program,
                                      std::error_code(errno, std::system_category()));
    const QByteArray text =
        QStringLiteral("quillfen: %1\n").arg(DescribeErrorOnOneLine(failure)).toLocal8Bit();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    return 2;
}
