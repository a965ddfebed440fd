#include "app/program_entry.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "app/command_line.h"
#include "app/missing_command.h"
#include "app/program_messages.h"
#include "core/system/file_error.h"
#include "core/system/standard_streams.h"
#include "words/error_text.h"
#include "words/file_name.h"

namespace {

// Help and the version go out through the C library's buffer: whether they
// reached standard output is known only once it is flushed.
int ExitAfterStandardOutput(int status) {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return status;
    }
    const int reason = errno;
    // A reader that stopped reading (`| head -1`) hears nothing more.
    if (reason != EPIPE) {
        // Worded as a failed write of the lines is; errno's value, on
        // Windows too.
        const quillfen::FileError failure(quillfen::FileOperation::kWrite,
                                          StandardStreamName(quillfen::kStandardOutput),
                                          std::error_code(reason, std::generic_category()));
        PrintError(DescribeErrorOnOneLine(failure));
    }
    return 2;
}

}  // namespace

bool HasDisplay() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
#ifdef _WIN32
    // Windows always has its desktop; only a Qt platform asked for by name
    // could be missing, and Qt says so itself.
    static_cast<void>(set);
    return true;
#else
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
#endif
}

int RefuseWindowWithoutDisplay() {
    PrintText(stderr, QCoreApplication::translate(
                          "Program",
                          "quillfen: 화면이 없어 창을 열 수 없습니다 (DISPLAY도 WAYLAND_DISPLAY도 "
                          "없습니다). 창 없이 비교하려면 --missing LEFT RIGHT를 쓰십시오.\n"));
    return 2;
}

void NameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Quillfen"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLFEN_VERSION));
}

int RunWithoutWindow(const CommandLine& command_line) {
    switch (command_line.action()) {
        case CommandLine::Action::kShowHelp:
        case CommandLine::Action::kShowHelpAll:
            PrintText(stdout, command_line.HelpText(command_line.action() ==
                                                    CommandLine::Action::kShowHelpAll));
            return ExitAfterStandardOutput(0);
        case CommandLine::Action::kShowVersion:
            PrintText(
                stdout,
                QCoreApplication::translate("Program",
                                            "quillfen %1\n"
                                            "Copyright (C) 2026 The Quillfen developers\n"
                                            "이용 허락: MIT 라이선스 (%2)\n")
                    .arg(QStringLiteral(QUILLFEN_VERSION), QStringLiteral(QUILLFEN_LICENSE_FILE)));
            return ExitAfterStandardOutput(0);
        case CommandLine::Action::kListLines:
            return RunMissingCommand(command_line);
        default:
            PrintError(QStringLiteral("%1\n%2").arg(
                command_line.error(),
                QCoreApplication::translate("Program", "도움말: quillfen --help")));
            return 2;
    }
}
