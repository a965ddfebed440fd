#include "app/missing_command.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/missing_output.h"
#include "app/program_messages.h"
#include "core/compare/missing_lines.h"
#include "core/compare/near_miss.h"
#include "core/compare/text_entries.h"
#include "core/log/line_output.h"
#include "core/system/standard_streams.h"
#include "core/system/system_file.h"
#include "core/system/threads.h"
#include "core/text/line_splitting.h"
#include "core/text/text_file_reading.h"
#include "core/text/trim.h"
#include "words/encoding_text.h"
#include "words/error_text.h"
#include "words/file_name.h"
#include "words/near_miss_text.h"

namespace {

const QString kStandardInput = QStringLiteral("-");

// Reads what cat reads: a file, standard input, a device, a FIFO, a process
// substitution; a folder is refused. In huge pages: the text goes back to
// the system when the command ends.
quillfen::DecodedText ReadSide(const QString& name) {
    quillfen::FileReading reading =
        name == kStandardInput ? quillfen::FileReading(quillfen::kStandardInput,
                                                       StandardStreamName(quillfen::kStandardInput))
                               : quillfen::FileReading::OpenFileOrStream(FilePath(name));
    reading.UseHugePages();
    return quillfen::ReadDecodedText(std::move(reading));
}

// The pipe that `name` names, or that standard input is.
std::optional<quillfen::PipeIdentity> PipeOfSide(const QString& name) {
    return name == kStandardInput ? quillfen::PipeOfDescriptor(quillfen::kStandardInput)
                                  : quillfen::PipeNamed(FilePath(name));
}

// A file with lines that hold units that are no character is still compared,
// those units kept as their bytes; so is one read in bytes that holds NUL
// bytes, which may be UTF-16 not known for one. The user hears of it.
void WarnOfDoubtfulReading(const QString& name, const quillfen::DecodedText& side) {
    if (side.damaged_lines != 0) {
        PrintError(QCoreApplication::translate("MissingCommand",
                                               "%1: %2 (그 바이트는 값 그대로 읽었습니다)")
                       .arg(DisplayedFileName(name),
                            DescribeEncoding(side.encoding, side.lines_in_other_encoding,
                                             side.damaged_lines)));
    }
    if (side.lines_with_nul != 0) {
        PrintError(QCoreApplication::translate(
                       "MissingCommand",
                       "%1: %2 (UTF-16을 알아보지 못한 파일이거나 텍스트 파일이 아닐 수 있습니다)")
                       .arg(DisplayedFileName(name),
                            DescribeEncoding(side.encoding, side.lines_in_other_encoding, 0,
                                             side.lines_with_nul)));
    }
}

// For each missing line that the right file holds in another form, a line on
// standard error: its line number in the left file, the right one's, and the
// differences, separated by tabs; letter case is no difference where it
// does not count. The lines are taken from the left text again by their
// numbers, a batch at a time, so that neither side is made into a list:
// each batch costs one pass over the right text and about 190 bytes a line,
// so a batch holds an eighth as many lines as the right text has (131,072 at
// least): about the room that the right text's table gave back, and passes
// that cost about what the lines they explain cost.
void ExplainNearMisses(std::string_view left_text, std::string_view right_text,
                       const std::vector<bool>& numbers_to_explain,
                       quillfen::LetterCase letter_case) {
    constexpr std::size_t kFewestInBatch = std::size_t{1} << 17;
    const unsigned threads = quillfen::ThreadsFor(left_text.size() + right_text.size(),
                                                  quillfen::kThreadsFromComparedTextBytes);
    const quillfen::TextEntries right(right_text, threads);
    const std::size_t batch_size = std::max(kFewestInBatch, right.size() / 8);
    quillfen::LineWriter out(quillfen::kStandardError, StandardStreamName(quillfen::kStandardError),
                             quillfen::NativeLineEnd());
    std::vector<std::string_view> batch;
    std::vector<std::size_t> numbers;
    const auto explain_batch = [&] {
        auto near = quillfen::FindNearMisses(right, batch, threads);
        for (std::size_t k = 0; k < batch.size(); ++k) {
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
            std::string line = std::to_string(numbers[k] + 1) + '\t' +
                               std::to_string(near[k]->right_index + 1) + '\t';
            for (std::size_t d = 0; d < near[k]->differences.size(); ++d) {
                line += (d == 0 ? "" : "; ") +
                        DescribeDifference(near[k]->differences[d]).toStdString();
            }
            const std::string_view view = line;
            out.Write({&view, 1});
        }
        batch.clear();
        numbers.clear();
    };
    std::size_t number = 0;
    quillfen::ForEachLine(left_text, [&](std::string_view line) {
        if (number < numbers_to_explain.size() && numbers_to_explain[number]) {
            batch.push_back(quillfen::Trim(line));
            numbers.push_back(number);
            if (batch.size() == batch_size) {
                explain_batch();
            }
        }
        ++number;
    });
    if (!batch.empty()) {
        explain_batch();
    }
    out.Finish();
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
    // Both sides are read at once: one pipe on both (a FIFO named twice,
    // standard input and /dev/stdin) would share its lines out between them.
    if (const auto pipe = PipeOfSide(command_line.left_files().first());
        pipe && pipe == PipeOfSide(command_line.right_files().first())) {
        PrintError(QCoreApplication::translate("MissingCommand",
                                               "%1, %2: 같은 파이프는 한쪽에만 쓸 수 있습니다")
                       .arg(DisplayedFileName(command_line.left_files().first()),
                            DisplayedFileName(command_line.right_files().first())));
        return 2;
    }
    try {
        // Both files at once; the right one's table is made while the left
        // one is still being read.
        quillfen::DecodedText sides[2] = {};
        std::optional<quillfen::RightTextLines> right_lines;
        const QString names[2] = {command_line.left_files().first(),
                                  command_line.right_files().first()};
        const unsigned readers = quillfen::UsableThreads() > 1 ? 2 : 1;
        quillfen::RunOnThreads(readers, [&](unsigned thread) {
            for (unsigned side = thread; side < 2; side += readers) {
                sides[side] = ReadSide(names[side]);
            }
            if (thread + 1 == readers) {
                const std::string_view right = sides[1].utf8;
                right_lines.emplace(
                    right,
                    quillfen::ThreadsFor(2 * right.size(), quillfen::kThreadsFromComparedTextBytes),
                    selection);
            }
        });
        for (int side = 0; side < 2; ++side) {
            WarnOfDoubtfulReading(names[side], sides[side]);
        }
        const std::string_view left = sides[0].utf8;
        const std::string_view right = sides[1].utf8;
        MissingOutput output(left,
                             {.write_lines = !command_line.count(),
                              .line_end = command_line.crlf() ? "\r\n" : quillfen::NativeLineEnd(),
                              .log = command_line.log(),
                              .number_lines = command_line.explain()});
        // Made by now: the team's last thread makes it, and the team ends
        // only when each thread has, throwing what any of them threw.
        std::move(*right_lines)  // NOLINT(bugprone-unchecked-optional-access)
            .SendLinesOf(left,
                         quillfen::ThreadsFor(left.size() + right.size(),
                                              quillfen::kThreadsFromComparedTextBytes),
                         output);
        right_lines.reset();
        output.Finish();
        if (command_line.explain()) {
            ExplainNearMisses(left, right, output.numbered(), selection.letter_case);
        }
        // Each output's failure is told, standard output's first.
        const auto& output_failure = output.output_failure();
        const auto log_failure = output.log_failure();
        if (output_failure) {
            PrintError(DescribeErrorOnOneLine(*output_failure));
        }
        if (log_failure) {
            PrintError(DescribeErrorOnOneLine(*log_failure));
        }
        return output_failure || log_failure ? 2 : status(output.count());
    } catch (const std::exception& error) {
        PrintError(DescribeErrorOnOneLine(error));
        return 2;
    }
}
