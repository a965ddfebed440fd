#include "app/missing_command.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/compare/missing_lines.h"
#include "core/compare/near_miss.h"
#include "core/log/daily_log.h"
#include "core/log/line_output.h"
#include "core/system/standard_streams.h"
#include "core/system/threads.h"
#include "core/text/line_splitting.h"
#include "core/text/text_file_reading.h"
#include "ui/text/encoding_text.h"
#include "ui/text/error_text.h"
#include "ui/text/file_name.h"
#include "ui/text/near_miss_text.h"

namespace {

const QString kStandardInput = QStringLiteral("-");

quillfen::DecodedText ReadSide(const QString& name) {
    if (name == kStandardInput) {
        return quillfen::ReadDecodedText(quillfen::kStandardInput, "standard input");
    }
    return quillfen::ReadDecodedTextFile(FilePath(name));
}

void WriteError(const QString& message) {
    const QByteArray text = QStringLiteral("quillfen: %1\n").arg(message).toUtf8();
    quillfen::WriteTextToStream(stderr, {text.constData(), static_cast<std::size_t>(text.size())});
}

// A file with lines that hold units that are no character is still compared,
// those units kept as their bytes; so is one read in bytes that holds NUL
// bytes, which may be UTF-16 not known for one. The user hears of it.
void WarnOfDoubtfulReading(const QString& name, const quillfen::DecodedText& side) {
    if (side.damaged_lines != 0) {
        WriteError(QCoreApplication::translate("MissingCommand",
                                               "%1: %2 (그 바이트는 값 그대로 읽었습니다)")
                       .arg(name, DescribeEncoding(side.encoding, side.lines_in_other_encoding,
                                                   side.damaged_lines)));
    }
    if (side.lines_with_nul != 0) {
        WriteError(QCoreApplication::translate(
                       "MissingCommand",
                       "%1: %2 (UTF-16을 알아보지 못한 파일이거나 텍스트 파일이 아닐 수 있습니다)")
                       .arg(name, DescribeEncoding(side.encoding, side.lines_in_other_encoding, 0,
                                                   side.lines_with_nul)));
    }
}

// For each missing line that the right file holds in another form, a line on
// standard error: its line number in the left file, the right one's, and the
// differences, separated by tabs; letter case is no difference where it
// does not count.
void ExplainNearMisses(std::string_view left_text, std::string_view right_text,
                       std::span<const std::string_view> missing,
                       quillfen::LetterCase letter_case) {
    const std::vector<std::string_view> left = quillfen::LineViewsOf(left_text);
    const std::vector<std::string_view> right = quillfen::TrimmedLineViewsOf(right_text);
    auto near = quillfen::FindNearMisses(right, missing, quillfen::UsableThreads());
    std::vector<std::string> lines;
    std::size_t left_line = 0;
    for (std::size_t k = 0; k < missing.size(); ++k) {
        // The missing lines are the left file's own lines, trimmed, in its order.
        while (left_line < left.size() && left[left_line].data() + left[left_line].size() <
                                              missing[k].data() + missing[k].size()) {
            ++left_line;
        }
        if (!near[k]) {
            continue;
        }
        if (letter_case == quillfen::LetterCase::kIgnored) {
            std::erase_if(near[k]->differences, [](const quillfen::Difference& difference) {
                return difference.kind == quillfen::Difference::Kind::kLetterCase;
            });
        }
        if (near[k]->differences.empty()) {
            continue;
        }
        std::string line =
            std::to_string(left_line + 1) + '\t' + std::to_string(near[k]->right_index + 1) + '\t';
        for (std::size_t d = 0; d < near[k]->differences.size(); ++d) {
            line +=
                (d == 0 ? "" : "; ") + DescribeDifference(near[k]->differences[d]).toStdString();
        }
        lines.push_back(std::move(line));
    }
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    quillfen::WriteLines(quillfen::kStandardError, "standard error", views,
                         quillfen::NativeLineEnd());
}

}  // namespace

int RunMissingCommand(const CommandLine& command_line) {
    // A closed pipe is an answer to check for, not a signal that ends us.
    quillfen::IgnoreBrokenPipes();
    const quillfen::LineSelection selection{
        command_line.common() ? quillfen::Membership::kHeld : quillfen::Membership::kLacking,
        command_line.unique(),
        command_line.ignore_case() ? quillfen::LetterCase::kIgnored
                                   : quillfen::LetterCase::kCounts};
    // As diff and grep: 0 when no line is missing, or when some are common.
    const auto status = [&](std::size_t lines) {
        return (lines == 0) != command_line.common() ? 0 : 1;
    };
    try {
        // Both files at once; the right one's table is made while the left
        // one is still being read.
        std::optional<quillfen::DecodedText> sides[2];
        std::optional<quillfen::RightTextLines> right_lines;
        const QString names[2] = {command_line.left_files().first(),
                                  command_line.right_files().first()};
        const unsigned readers = quillfen::UsableThreads() > 1 ? 2 : 1;
        quillfen::RunOnThreads(readers, [&](unsigned thread) {
            for (unsigned side = thread; side < 2; side += readers) {
                sides[side] = ReadSide(names[side]);
            }
            if (thread + 1 == readers) {
                const std::string_view right = sides[1]->utf8;
                right_lines.emplace(right, quillfen::ThreadsForTexts(2 * right.size()), selection);
            }
        });
        for (int side = 0; side < 2; ++side) {
            WarnOfDoubtfulReading(names[side], *sides[side]);
        }
        const std::string_view left = sides[0]->utf8;
        const std::string_view right = sides[1]->utf8;
        if (!command_line.count() && !command_line.explain() && !command_line.log()) {
            // Only the lines out: written as they are found.
            const auto written =
                std::move(*right_lines)
                    .WriteLinesOf(left, quillfen::kStandardOutput, "standard output",
                                  command_line.crlf() ? "\r\n" : quillfen::NativeLineEnd());
            return status(written.lines);
        }
        const std::vector<std::string_view> missing = std::move(*right_lines).LinesOf(left);
        if (command_line.count()) {
            const std::string count = std::to_string(missing.size());
            const std::string_view line = count;
            quillfen::WriteLines(quillfen::kStandardOutput, "standard output", {&line, 1},
                                 quillfen::NativeLineEnd());
        } else {
            quillfen::WriteLines(quillfen::kStandardOutput, "standard output", missing,
                                 command_line.crlf() ? "\r\n" : quillfen::NativeLineEnd());
        }
        if (command_line.explain()) {
            ExplainNearMisses(left, right, missing, selection.letter_case);
        }
        if (command_line.log()) {
            quillfen::AppendLinesToDailyLog(missing);
        }
        return status(missing.size());
    } catch (const std::exception& error) {
        WriteError(DescribeErrorOnOneLine(error));
        return 2;
    }
}
