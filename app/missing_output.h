#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/compare/ordered_search.h"
#include "core/log/daily_log.h"
#include "core/log/line_output.h"
#include "core/system/file_error.h"

// Where the command line's result lines go as they are found, in order: to
// standard output (or only counted), to the daily log, and, for the
// explanations made afterwards, their line numbers in the left text. No copy
// of the lines is kept: each batch is written where it lies. Each output
// fails on its own: standard output that cannot be written (a full disk) or
// whose reader has gone costs the log no line, and a log that cannot be
// written costs standard output none.
class MissingOutput final : public quillfen::LineSink {
  public:
    struct Options {
        bool write_lines = true;  // false: only count them (--count)
        std::string_view line_end = "\n";
        bool log = false;           // also append them to the daily log
        bool number_lines = false;  // keep their line numbers (--explain)
    };

    MissingOutput(std::string_view left_text, const Options& options);

    bool Take(std::span<const std::string_view> lines) override;

    // Writes what is still gathered, or the count when the lines are only
    // counted, and, with the log, syncs it. Failures are kept for the two
    // below, to be told once every output is done.
    void Finish();
    // How standard output failed, if it did, and how the log did (a
    // DailyLogError, which says how many lines reached it).
    const std::optional<quillfen::FileError>& output_failure() const { return output_failure_; }
    std::optional<quillfen::DailyLogError> log_failure() const;

    std::size_t count() const { return count_; }
    // With number_lines: whether line `number` of the left text (from 0,
    // as ForEachLine counts them) is a result line.
    const std::vector<bool>& numbered() const { return numbered_; }

  private:
    void Write(std::span<const std::string_view> lines);
    void Log(std::span<const std::string_view> lines);
    void Number(std::string_view line);

    std::string_view left_text_;
    Options options_;
    quillfen::LineWriter standard_output_;
    bool reader_gone_ = false;
    std::optional<quillfen::FileError> output_failure_;
    std::optional<quillfen::DailyLogAppender> log_;
    std::optional<quillfen::FileError> log_failure_;
    std::size_t logged_ = 0;
    std::size_t count_ = 0;
    // Where line number next_number_ of the left text starts.
    std::size_t next_line_ = 0;
    std::size_t next_number_ = 0;
    std::vector<bool> numbered_;
};
