/*
 * Passes batches of found lines on to standard output, the daily log and a table of line numbers.
 * Take runs once for each batch, then Finish once, and only then are the failures complete. A
 * FileError from either output is caught and stored, which stops further writes to that output
 * alone.
 */
#include "app/missing_output.h"

#include <string>

#include "core/system/standard_streams.h"
#include "core/text/line_splitting.h"
#include "words/file_name.h"

// Keeps a view of the left text, which must outlive this object: Number measures offsets against
// it.
MissingOutput::MissingOutput(std::string_view left_text, const Options& options)
    : left_text_(left_text),
      options_(options),
      standard_output_(quillfen::kStandardOutput, StandardStreamName(quillfen::kStandardOutput),
                       options.line_end) {
    if (options.log) {
        log_.emplace();
    }
}

bool MissingOutput::Take(std::span<const std::string_view> lines) {
    // Counted before any write, so lines that an output fails to take are in the total too.
    count_ += lines.size();
    Write(lines);
    Log(lines);
    if (options_.number_lines) {
        for (const std::string_view line : lines) {
            Number(line);
        }
    }
    // Standard output gone (its reader left early, or it failed) ends the
    // search, unless the lines go elsewhere too.
    return (!reader_gone_ && !output_failure_) || options_.log || options_.number_lines;
}

void MissingOutput::Write(std::span<const std::string_view> lines) {
    if (!options_.write_lines || reader_gone_ || output_failure_) {
        return;
    }
    try {
        // False means that the reader has gone, which is kept apart from a failure and not
        // reported as one.
        reader_gone_ = !standard_output_.Write(lines);
    } catch (const quillfen::FileError& failure) {
        output_failure_ = failure;
    }
}

void MissingOutput::Log(std::span<const std::string_view> lines) {
    if (!log_ || log_failure_) {
        return;
    }
    try {
        log_->Append(lines);
    } catch (const quillfen::FileError& failure) {
        log_failure_ = failure;
        logged_ = log_->lines_written();
    }
}

// In "a\nb\nc" the line "c" has offset 4: the breaks at 1 and 3 lie before it, so next_number_
// goes from 0 to 2. The position only moves forward, so all calls together pass over the text
// once, and lines must come in text order.
void MissingOutput::Number(std::string_view line) {
    const auto offset = static_cast<std::size_t>(line.data() - left_text_.data());
    // The lines are the left text's own, trimmed, in order: the line breaks
    // before this one are counted from the last.
    for (std::size_t end = quillfen::FindLineBreak(left_text_, next_line_); end < offset;
         end = quillfen::FindLineBreak(left_text_, next_line_)) {
        next_line_ = quillfen::PastLineEnd(left_text_, end);
        ++next_number_;
    }
    // The table ends at the last result line, so readers must check its size before indexing.
    if (numbered_.size() <= next_number_) {
        numbered_.resize(next_number_ + 1);
    }
    numbered_[next_number_] = true;
}

void MissingOutput::Finish() {
    try {
        if (options_.write_lines && !reader_gone_ && !output_failure_) {
            reader_gone_ = !standard_output_.Finish();
        } else if (!options_.write_lines) {
            // The count takes the system's own line end, whatever line_end says.
            const std::string count = std::to_string(count_);
            const std::string_view line = count;
            quillfen::WriteLines(quillfen::kStandardOutput,
                                 StandardStreamName(quillfen::kStandardOutput), {&line, 1},
                                 quillfen::NativeLineEnd());
        }
    } catch (const quillfen::FileError& failure) {
        output_failure_ = failure;
    }
    // In its own try block, so that the log is finished even when standard output has just failed.
    if (log_ && !log_failure_) {
        try {
            log_->Finish();
        } catch (const quillfen::FileError& failure) {
            log_failure_ = failure;
            logged_ = log_->lines_written();
        }
    }
}

std::optional<quillfen::DailyLogError> MissingOutput::log_failure() const {
    if (!log_failure_) {
        return std::nullopt;
    }
    // If the log stopped after 3 of 5 found lines, the error carries 3 and 5.
    return quillfen::DailyLogError(*log_failure_, logged_, count_);
}
