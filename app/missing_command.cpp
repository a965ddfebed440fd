#include "app/missing_command.h"

#include <unistd.h>

#include <QFile>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "core/daily_log.h"
#include "core/line_output.h"
#include "core/missing_lines.h"
#include "core/text_file_reading.h"
#include "core/threads.h"
#include "ui/error_text.h"

namespace {

const QString kStandardInput = QStringLiteral("-");

quillfen::TextFileLines ReadSide(const QString& name) {
    if (name == kStandardInput) {
        return quillfen::ReadTextLines(STDIN_FILENO, "standard input");
    }
    return quillfen::ReadTextFileLines(QFile::encodeName(name).toStdString());
}

void WriteError(const QString& message) {
    const QByteArray text = QStringLiteral("quillfen: %1\n").arg(message).toLocal8Bit();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
}

}  // namespace

int RunMissingCommand(const CommandLine& command_line) {
    // A closed pipe is an answer to check for, not a signal that ends us.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        // Both files at once: reading, decoding and splitting one is work for
        // one processor.
        std::optional<quillfen::TextFileLines> sides[2];
        const QString names[2] = {command_line.left_files().first(),
                                  command_line.right_files().first()};
        quillfen::RunOnThreads(quillfen::UsableThreads() > 1 ? 2 : 1, [&](unsigned thread) {
            for (unsigned side = thread; side<2; side += quillfen::UsableThreads()> 1 ? 2 : 1) {
                sides[side] = ReadSide(names[side]);
            }
        });
        const quillfen::TextFileLines& left = *sides[0];
        const quillfen::TextFileLines& right = *sides[1];
        const std::vector<std::string_view> missing =
            quillfen::FindMissingLines(left.lines.lines(), right.lines.lines());
        if (command_line.count()) {
            const std::string count = std::to_string(missing.size());
            const std::string_view line = count;
            quillfen::WriteLines(STDOUT_FILENO, "standard output", {&line, 1}, "\n");
        } else {
            quillfen::WriteLines(STDOUT_FILENO, "standard output", missing,
                                 command_line.crlf() ? "\r\n" : "\n");
        }
        if (command_line.log()) {
            quillfen::AppendLinesToDailyLog(missing);
        }
        return missing.empty() ? 0 : 1;
    } catch (const std::exception& error) {
        WriteError(DescribeErrorOnOneLine(error));
        return 2;
    }
}
