#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "core/system/file_error.h"

namespace quillfen {

// Where the daily log lives and what time it is, asked afresh on every append,
// and how long to wait for the file while another program holds it: holds its
// lock, or (on Windows) has it open without sharing writes.
struct DailyLogSource {
    std::function<std::filesystem::path()> current_directory;
    std::function<std::chrono::system_clock::time_point()> now;
    std::chrono::milliseconds lock_patience = std::chrono::seconds(5);
};

// The process's current directory and the system clock.
DailyLogSource SystemDailyLogSource();

// The name of the log file for the local date of `moment`: "YYYYMMDD.txt".
std::string DailyLogFileName(std::chrono::system_clock::time_point moment);

// The log directory under `current_directory`: its "FILE".
std::filesystem::path DailyLogDirectory(const std::filesystem::path& current_directory);

// A daily log append that failed, with the number of lines that did reach the
// log before it.
class DailyLogError : public FileError {
  public:
    DailyLogError(const FileError& cause, std::size_t lines_written, std::size_t lines_requested)
        : FileError(cause), lines_written_(lines_written), lines_requested_(lines_requested) {}

    std::size_t lines_written() const { return lines_written_; }
    std::size_t lines_requested() const { return lines_requested_; }

  private:
    std::size_t lines_written_;
    std::size_t lines_requested_;
};

// Appends each of `texts`, trimmed and ended by CR LF, in order, to the daily
// log: the file named by the local date in the log directory of the current
// directory, which is created when missing. Existing files are only ever
// extended: before every piece is written, a last line without a line end
// (a killed writer's, or a hand edit's) is ended with one, so that the new
// lines start on lines of their own. The date is checked for every line, so a run across midnight
// goes on in the next day's file. Lines are written whole, up to 64 KiB of them in one write under
// the file's lock, so that two programs appending at once never mix inside a line; a lock that
// another program holds longer than `source.lock_patience`, or a file that another program keeps
// open without sharing writes for as long, is an error. A write of this run cut
// short (disk full) is taken back to its last whole line. Each day's file is synced to disk when
// the run is done with it. Writes nothing and creates nothing when `texts` is empty. Throws
// DailyLogError.
void AppendLinesToDailyLog(std::span<const std::string_view> texts,
                           const DailyLogSource& source = SystemDailyLogSource());

// The same append made one batch of lines after another, for lines that are
// found a batch at a time and never all held at once. A line too long for a
// piece is written from where it lies, under the lock on its own, and taken
// back whole if its write is cut short. Nothing is created before the first
// line. Append and Finish throw FileError; after one has thrown, the append
// is over and lines_written() tells how many lines reached the log.
class DailyLogAppender {
  public:
    explicit DailyLogAppender(DailyLogSource source = SystemDailyLogSource());
    ~DailyLogAppender();
    DailyLogAppender(const DailyLogAppender&) = delete;
    DailyLogAppender& operator=(const DailyLogAppender&) = delete;

    void Append(std::span<const std::string_view> texts);
    // Writes what is gathered and syncs the day's file.
    void Finish();
    std::size_t lines_written() const;

  private:
    class Writer;
    DailyLogSource source_;
    std::unique_ptr<Writer> writer_;
};

}  // namespace quillfen
