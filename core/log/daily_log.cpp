#include "core/log/daily_log.h"

#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

#include "core/log/line_pieces.h"
#include "core/system/coarse_clock.h"
#include "core/system/local_time.h"
#include "core/system/system_file.h"
#include "core/text/trim.h"

namespace quillfen {
namespace {

using Clock = std::chrono::system_clock;

constexpr std::size_t kPieceLimit = std::size_t{64} * 1024;
constexpr std::string_view kLineEnd = "\r\n";

Clock::time_point NextLocalMidnight(Clock::time_point moment) {
    std::tm midnight = LocalTime(moment);
    midnight.tm_mday += 1;
    midnight.tm_hour = 0;
    midnight.tm_min = 0;
    midnight.tm_sec = 0;
    midnight.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&midnight));
}

// Ends a last line that has no line end, so that the lines this run appends
// start on lines of their own; removes nothing. Such a line is one that a
// writer killed in mid-write left behind (Linux may stop a write between two
// pages when its process is killed), perhaps while this run had the file
// open, or one edited in by hand. The caller holds the file's lock.
void EndUnfinishedLine(const SystemFile& file) {
    const std::uint64_t size = FileSize(file);
    if (size == 0) {
        return;
    }
    const char last = ByteAt(file, size - 1);
    if (last == '\n') {
        return;
    }
    std::size_t written = 0;
    WriteAll(file, last == '\r' ? std::string_view("\n") : kLineEnd, written);
}

void SyncAndClose(SystemFile& file) {
    SyncToDisk(file);
    file.Close();
}

}  // namespace

// Collects whole lines into pieces and writes each piece with one write on
// the day's file, counting the lines that reached it.
class DailyLogAppender::Writer {
  public:
    explicit Writer(const DailyLogSource& source)
        : source_(source), directory_(DailyLogDirectory(source.current_directory())) {}

    std::size_t lines_written() const { return lines_written_; }

    void Add(std::string_view text) {
        const Clock::time_point now = source_.now();
        if (!file_.is_open() || now >= next_midnight_) {
            Flush();
            if (file_.is_open()) {
                SyncAndClose(file_);
            }
            OpenDayFile(now);
        }
        const std::string_view line = Trim(text);
        if (piece_.TooLong(line)) {
            Flush();
            WriteLongLine(line);
            return;
        }
        if (piece_.Full(line)) {
            Flush();
        }
        piece_.Add(line);
        line_ends_.push_back(piece_.piece().size());
    }

    void Finish() {
        Flush();
        if (file_.is_open()) {
            SyncAndClose(file_);
        }
    }

  private:
    void OpenDayFile(Clock::time_point now) {
        CreateDirectoryIfMissing(directory_);
        file_ =
            OpenRegularFileForAppending(directory_ / DailyLogFileName(now), source_.lock_patience);
        next_midnight_ = NextLocalMidnight(now);
    }

    void Flush() {
        if (piece_.empty()) {
            return;
        }
        // Every Quillfen writing to the log takes its lock around each write,
        // so that none looks at or repairs a line that another is still
        // writing; other programs may read the file all the while.
        const ExclusiveFileLock lock(file_, source_.lock_patience);
        // Checked before every piece: another writer may have been killed in
        // the middle of a line since the last one.
        EndUnfinishedLine(file_);
        std::size_t written = 0;
        try {
            WriteAll(file_, piece_.piece(), written);
        } catch (const FileError&) {
            lines_written_ += WholeLinesWithin(written);
            DropPartialLine(written - WholeLineBytesWithin(written));
            throw;
        }
        lines_written_ += line_ends_.size();
        piece_.Clear();
        line_ends_.clear();
    }

    // A line that no piece holds, written from where it lies: under the
    // lock on its own, its line end after it, and taken back whole when
    // either write is cut short.
    void WriteLongLine(std::string_view line) {
        const ExclusiveFileLock lock(file_, source_.lock_patience);
        EndUnfinishedLine(file_);
        std::size_t line_written = 0;
        std::size_t end_written = 0;
        try {
            WriteAll(file_, line, line_written);
            WriteAll(file_, kLineEnd, end_written);
        } catch (const FileError&) {
            DropPartialLine(line_written + end_written);
            throw;
        }
        ++lines_written_;
    }

    // How many lines of the piece lie whole within its first `written` bytes.
    std::size_t WholeLinesWithin(std::size_t written) const {
        return static_cast<std::size_t>(
            std::upper_bound(line_ends_.begin(), line_ends_.end(), written) - line_ends_.begin());
    }

    // The bytes that those whole lines take.
    std::size_t WholeLineBytesWithin(std::size_t written) const {
        const std::size_t whole = WholeLinesWithin(written);
        return whole == 0 ? 0 : line_ends_[whole - 1];
    }

    // A write cut short (the disk full, a file size limit) leaves the start of
    // a line at the end of the file: cut it off again, so that the log holds
    // whole lines only. The caller holds the lock; the check that the file
    // still ends with our bytes also guards against writers that take none.
    void DropPartialLine(std::size_t partial_bytes) {
        if (partial_bytes > 0) {
            // The write error is what the caller hears of; if this fails too
            // there is nothing better to do.
            TakeBackLastBytesWritten(file_, partial_bytes);
        }
    }

    const DailyLogSource& source_;
    const std::filesystem::path directory_;
    SystemFile file_;
    Clock::time_point next_midnight_;
    LinePieces piece_{kLineEnd, kPieceLimit};
    std::vector<std::size_t> line_ends_;
    std::size_t lines_written_ = 0;
};

DailyLogSource SystemDailyLogSource() {
    // The date is asked for every line: the coarse clock is exact enough for
    // it and costs a quarter.
    return {[] { return std::filesystem::current_path(); }, [] { return CoarseNow(); }};
}

std::string DailyLogFileName(Clock::time_point moment) {
    const std::tm local = LocalTime(moment);
    char name[32];
    std::strftime(name, sizeof name, "%Y%m%d.txt", &local);
    return name;
}

std::filesystem::path DailyLogDirectory(const std::filesystem::path& current_directory) {
    return current_directory / "FILE";
}

DailyLogAppender::DailyLogAppender(DailyLogSource source) : source_(std::move(source)) {}

DailyLogAppender::~DailyLogAppender() = default;

void DailyLogAppender::Append(std::span<const std::string_view> texts) {
    if (texts.empty()) {
        return;
    }
    if (!writer_) {
        writer_ = std::make_unique<Writer>(source_);
    }
    // The lines of a result lie far apart in the text they view, each on a
    // cache line of its own that nothing foresees: each is fetched from
    // memory a few lines before it is copied, so that the fetches overlap.
    constexpr std::size_t kFetchAhead = 32;
    for (std::size_t index = 0; index < texts.size(); ++index) {
        if (index + kFetchAhead < texts.size()) {
            const std::string_view ahead = texts[index + kFetchAhead];
            __builtin_prefetch(ahead.data());
            __builtin_prefetch(ahead.data() + ahead.size());
        }
        writer_->Add(texts[index]);
    }
}

void DailyLogAppender::Finish() {
    if (writer_) {
        writer_->Finish();
    }
}

std::size_t DailyLogAppender::lines_written() const {
    return writer_ ? writer_->lines_written() : 0;
}

void AppendLinesToDailyLog(std::span<const std::string_view> texts, const DailyLogSource& source) {
    DailyLogAppender appender(source);
    try {
        appender.Append(texts);
        appender.Finish();
    } catch (const FileError& error) {
        throw DailyLogError(error, appender.lines_written(), texts.size());
    }
}

}  // namespace quillfen
