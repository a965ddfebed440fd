// The daily log under faults, with real processes: a file size limit that
// cuts a write short, two programs appending at once, and a program killed
// while it writes. Each time the log must hold whole lines only.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <optional>
#include <span>
#include <sstream>

#include "core/log/daily_log.h"
#include "tests/support/line_views.h"
#include "tests/support/temp_dir.h"

namespace quillfen {
namespace {

using testing::ReadBytes;
using testing::TempDir;

// The directory is captured by value, so the source does not depend on the caller's path object.
// The clock is the real one, matching the file name that TodaysLog builds.
DailyLogSource SourceIn(const std::filesystem::path& directory) {
    return {[directory] { return directory; }, [] { return std::chrono::system_clock::now(); }};
}

// The number of dots follows from the number, 40 giving three, so lengths vary and a reader can
// rebuild the whole line from writer and number alone.
std::string NumberedLine(const std::string& writer, int number) {
    return writer + " 줄 " + std::to_string(number) + std::string(number % 37, '.');
}

std::vector<std::string> NumberedLines(const std::string& writer, int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back(NumberedLine(writer, i));
    }
    return lines;
}

// The writer and number of a line that NumberedLine wrote whole, or nothing.
std::optional<std::pair<std::string, int>> ParseNumberedLine(const std::string& line) {
    std::istringstream in(line);
    std::string writer, word;
    int number = -1;
    // Reading the number stops at the first dot. Rebuilding the line then catches what parsing
    // lets through: "first 줄 40.." still yields 40, but lacks a dot and is refused.
    if (!(in >> writer >> word >> number) || line != NumberedLine(writer, number)) {
        return std::nullopt;
    }
    return std::pair(writer, number);
}

std::filesystem::path TodaysLog(const std::filesystem::path& directory) {
    return directory / "FILE" / DailyLogFileName(std::chrono::system_clock::now());
}

// Only CR LF ends a line here. Bytes after the last one fail the test and are not returned as a
// line; an empty log gives an empty list.
std::vector<std::string> SplitCrLfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = bytes.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
        lines.push_back(bytes.substr(begin, end - begin));
    }
    EXPECT_EQ(begin, bytes.size()) << "the log ends inside a line";
    return lines;
}

// Runs `work` in a child process, which ends with its result and never
// returns into the test framework.
template <typename Work>
pid_t Spawn(Work work) {
    const pid_t child = ::fork();
    if (child == 0) {
        // This value stays if the work throws, so an escaped exception reaches the parent as a
        // failure.
        int code = 99;
        try {
            code = work();
        } catch (...) {
        }
        ::_exit(code);
    }
    return child;
}

// Gives the status as waitpid fills it, not the exit code. For a child that was waited for, zero
// means it exited by itself with code 0; death by a signal is not zero.
int WaitFor(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST(DailyLogFaultsTest, WriteCutShortLeavesOnlyWholeLines) {
    TempDir dir;
    const std::vector<std::string> lines = NumberedLines("limit", 400);
    // The child sends its count of written lines through this pipe, since an exit code is too
    // narrow for counts up to 400.
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = Spawn([&] {
        // By default this signal ends the process when a write passes the size limit. Ignored, it
        // lets the write fail with EFBIG, which the log can report. Signal setting and limit are
        // both made in the child, so the test process keeps its own.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::size_t written = 0;
        // Code 1 stays if the append meets no error at all, 2 means another error than the
        // expected one, and 3 that the count could not be sent.
        int code = 1;
        try {
            AppendLinesToDailyLog(ViewsOf(lines), SourceIn(dir.path()));
        } catch (const DailyLogError& error) {
            written = error.lines_written();
            code = error.code() == std::errc::file_too_large ? 0 : 2;
        }
        return ::write(pipe_ends[1], &written, sizeof written) == sizeof written ? code : 3;
    });
    std::size_t written = 0;
    ASSERT_EQ(::read(pipe_ends[0], &written, sizeof written), sizeof written);
    ASSERT_EQ(WaitFor(child), 0) << "the writer did not fail with EFBIG";

    const std::vector<std::string> logged = SplitCrLfLines(ReadBytes(TodaysLog(dir.path())));
    // The count must lie strictly between none and all, or the limit did not strike in the middle.
    // It must also equal the lines really in the file, so a caller can rely on it to know where to
    // go on.
    ASSERT_GT(written, 0u);
    ASSERT_LT(written, lines.size());
    ASSERT_EQ(logged.size(), written);
    EXPECT_TRUE(std::equal(logged.begin(), logged.end(), lines.begin()));
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
}

TEST(DailyLogFaultsTest, ALongLineCutShortIsTakenBackWhole) {
    // Lines longer than a piece are written from where they lie, each under
    // the lock on its own: one cut short must go as a short one does.
    TempDir dir;
    // With CR LF the first three lines take 3, 100,002 and 3 bytes, 100,008 together. The fourth
    // would bring the log to 200,010, past the limit of 150,000, so exactly three lines must
    // remain.
    const std::vector<std::string> lines = {"a", std::string(100'000, 'x'), "b",
                                            std::string(100'000, 'y'), "c"};
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = Spawn([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{150'000, 150'000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::size_t written = 0;
        int code = 1;
        try {
            DailyLogAppender appender(SourceIn(dir.path()));
            const auto views = ViewsOf(lines);
            // These two lines fit under the limit, so an error here is unexpected and ends as code
            // 4 in the outer handler.
            appender.Append(std::span(views).first(2));
            try {
                // The failure may surface in the append or only in the finish, so both stand in
                // the same try block. The appender is declared outside it because its count is
                // read after the error.
                appender.Append(std::span(views).subspan(2));
                appender.Finish();
            } catch (const FileError& error) {
                written = appender.lines_written();
                code = error.code() == std::errc::file_too_large ? 0 : 2;
            }
        } catch (...) {
            code = 4;
        }
        return ::write(pipe_ends[1], &written, sizeof written) == sizeof written ? code : 3;
    });
    std::size_t written = 0;
    ASSERT_EQ(::read(pipe_ends[0], &written, sizeof written), sizeof written);
    ASSERT_EQ(WaitFor(child), 0) << "the writer did not fail with EFBIG";
    EXPECT_EQ(written, 3u);
    const std::vector<std::string> logged = SplitCrLfLines(ReadBytes(TodaysLog(dir.path())));
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_TRUE(std::equal(logged.begin(), logged.end(), lines.begin()));
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
}

TEST(DailyLogFaultsTest, TwoProgramsAppendingAtOnceNeverMixLines) {
    TempDir dir;
    constexpr int kLines = 40000;
    std::vector<pid_t> writers;
    for (const std::string name : {"first", "second"}) {
        writers.push_back(Spawn([&, name] {
            const auto lines = NumberedLines(name, kLines);
            try {
                for (int run = 0; run < 4; ++run) {
                    const auto views = ViewsOf(lines);
                    // Each writer logs its lines in four calls of 10,000, so the run at 3 covers
                    // 30,000 to 39,999.
                    AppendLinesToDailyLog(std::span(views).subspan(run * kLines / 4, kLines / 4),
                                          SourceIn(dir.path()));
                }
            } catch (...) {
                return 1;
            }
            return 0;
        }));
    }
    for (const pid_t writer : writers) {
        ASSERT_EQ(WaitFor(writer), 0);
    }
    // Holds the number expected next from each writer, starting at 0. The two writers may
    // alternate freely, but within one a lost, repeated or swapped line breaks the sequence.
    std::map<std::string, int> next;
    for (const std::string& line : SplitCrLfLines(ReadBytes(TodaysLog(dir.path())))) {
        const auto parsed = ParseNumberedLine(line);
        ASSERT_TRUE(parsed) << "mixed line: " << line;
        ASSERT_EQ(parsed->second, next[parsed->first]) << "lost or reordered: " << line;
        ++next[parsed->first];
    }
    // The sequence check cannot notice lines missing at the end; these totals do.
    EXPECT_EQ(next["first"], kLines);
    EXPECT_EQ(next["second"], kLines);
}

TEST(DailyLogFaultsTest, KilledWriterLeavesWholeLines) {
    TempDir dir;
    const pid_t writer = Spawn([&] {
        const auto lines = NumberedLines("killed", 100000);
        // The writer goes on until it is killed, so the kill finds it at work.
        for (;;) {
            AppendLinesToDailyLog(ViewsOf(lines), SourceIn(dir.path()));
        }
        return 0;
    });
    const auto log = TodaysLog(dir.path());
    // Waits at most about ten seconds for the log to pass 8 MiB. One round of lines takes roughly
    // 3.6 MB, so by then more than 100,000 lines are written, as is checked below.
    for (int wait = 0; wait < 2000; ++wait) {
        // The log may not exist yet on the first passes; the error code keeps that from throwing.
        std::error_code missing;
        const std::uintmax_t size = std::filesystem::file_size(log, missing);
        if (!missing && size > (std::uintmax_t{8} << 20)) {
            break;
        }
        ::usleep(5000);
    }
    ::kill(writer, SIGKILL);
    // The writer must be gone before the log is read, or the bytes could still change. Its status
    // is not checked, because death by the signal is what is expected.
    WaitFor(writer);
    // A kill can stop a write between two pages, leaving the start of a
    // line: the next run keeps it, ends it, and writes its own lines whole.
    const std::string before = ReadBytes(log);
    AppendLinesToDailyLog(ViewsOf(NumberedLines("next", 3)), SourceIn(dir.path()));
    const std::string after = ReadBytes(log);
    // Comparing the old bytes as a prefix shows that the next run only added to the log.
    ASSERT_EQ(after.substr(0, before.size()), before) << "a byte of the log was removed";
    const std::vector<std::string> lines = SplitCrLfLines(after);
    ASSERT_EQ(lines.back(), NumberedLine("next", 2));
    ASSERT_GT(lines.size(), 100000u);
    int broken = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!ParseNumberedLine(lines[i])) {
            ++broken;
            // Only the very line the kill struck, just before the next run's.
            EXPECT_EQ(i, lines.size() - 4) << "broken line: " << lines[i];
        }
    }
    // There may also be no broken line, when the kill falls between two writes or just at a line's
    // end.
    EXPECT_LE(broken, 1);
}

}  // namespace
}  // namespace quillfen
