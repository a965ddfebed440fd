/*
 * Runs AppendLinesToDailyLog on real files and compares the bytes left on disk with those
 * expected. The fixture pins the time zone and hands out a DailyLogSource whose two functions give
 * a temporary directory and a clock the test controls. From these the log picks FILE/<local
 * date>.txt, so a test steers the file by setting now_ and step_. Failures are caught as
 * DailyLogError, whose operation, path, code and line counts are checked along with what stayed in
 * the file.
 */
#include "core/log/daily_log.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "tests/support/line_views.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace quillfen {
namespace {

using Clock = std::chrono::system_clock;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testing::ReadBytes;
using testing::TempDir;

// A moment given in UTC.
Clock::time_point Utc(int year, unsigned month, unsigned day, int hour, int minute = 0) {
    // sys_days counts days from the system clock's epoch in UTC, so the sum never passes through
    // the TZ setting that the fixture changes.
    const std::chrono::sys_days date = std::chrono::year(year) / month / day;
    return date + std::chrono::hours(hour) + std::chrono::minutes(minute);
}

// The log under test runs in a temporary current directory, in Korea's time
// zone (UTC+9, so the local date differs from the UTC one), with a clock that
// moves on by `step` every time it is asked.
class DailyLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        // Copied into a string because setenv may invalidate the pointer getenv gave. nullopt
        // keeps "was not set" apart from "was set to an empty string".
        saved_tz_ = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("TZ", "KST-9", 1);
        ::tzset();
    }
    // A variable that was unset must be removed again, not set to something. The second tzset
    // makes the C library drop the Korean zone for whatever test runs next in this process.
    void TearDown() override {
        if (saved_tz_) {
            ::setenv("TZ", saved_tz_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

    // Both functions hold the fixture's this, so they read now_ and step_ when called, not when
    // Source() is called. Several sources from one test therefore share a single clock, and none
    // may outlive the fixture.
    DailyLogSource Source() {
        return {[this] { return dir_.path(); },
                [this] {
                    // The reading is taken before the clock moves, so the first caller gets now_
                    // exactly as the test set it.
                    const Clock::time_point now = now_;
                    now_ += step_;
                    return now;
                }};
    }

    // Spells out the directory's name instead of asking DailyLogDirectory, so that a changed name
    // makes the tests fail.
    std::filesystem::path LogFile(std::string_view name) const {
        return dir_.path() / "FILE" / name;
    }

    TempDir dir_;
    Clock::time_point now_ = Utc(2026, 3, 4, 20);  // 5 March, 05:00 in Korea
    // With no step the clock stands still, and a test that leaves it alone stays within one day's
    // file.
    Clock::duration step_ = 0s;
    std::optional<std::string> saved_tz_;
};

TEST_F(DailyLogTest, NamesTheFileByTheLocalDate) {
    // 20:00 UTC plus nine hours is 05:00 on the 5th; 14:59 UTC is 23:59 on the 4th, the last
    // minute before the local date changes.
    EXPECT_EQ(DailyLogFileName(Utc(2026, 3, 4, 20)), "20260305.txt");
    EXPECT_EQ(DailyLogFileName(Utc(2026, 3, 4, 14, 59)), "20260304.txt");
    EXPECT_EQ(DailyLogDirectory("/"), std::filesystem::path("/FILE"));
}

TEST_F(DailyLogTest, FirstRunCreatesTheDirectoryAndTheFile) {
    // Blanks and tabs around a line are trimmed off, while an empty line is kept and becomes a
    // bare CR LF.
    const std::vector<std::string_view> lines = {"  a \t", "한글 목록", ""};
    AppendLinesToDailyLog(lines, Source());
    EXPECT_EQ(ReadBytes(LogFile("20260305.txt")), "a\r\n한글 목록\r\n\r\n");
}

TEST_F(DailyLogTest, LaterRunsExtendTheFileNeverReplaceIt) {
    std::filesystem::create_directory(dir_.path() / "FILE");
    dir_.Write("FILE/20260305.txt", "from an earlier run\r\n");
    // Two separate calls, each with its own source, stand for two runs on the same day.
    AppendLinesToDailyLog(std::vector<std::string_view>{"first"}, Source());
    AppendLinesToDailyLog(std::vector<std::string_view>{"second"}, Source());
    EXPECT_EQ(ReadBytes(LogFile("20260305.txt")), "from an earlier run\r\nfirst\r\nsecond\r\n");
}

// A log whose last line has no line end: every byte stays, and the new lines
// start on lines of their own.
struct UnfinishedLog {
    std::string before;
    std::string after;
};

class DailyLogUnfinishedLineTest : public DailyLogTest,
                                   public ::testing::WithParamInterface<UnfinishedLog> {};

TEST_P(DailyLogUnfinishedLineTest, IsEndedNeverCutOff) {
    std::filesystem::create_directory(dir_.path() / "FILE");
    dir_.Write("FILE/20260305.txt", GetParam().before);
    AppendLinesToDailyLog(std::vector<std::string_view>{"new"}, Source());
    EXPECT_EQ(ReadBytes(LogFile("20260305.txt")), GetParam().after);
}

// Only the missing part of the line end is added: CR LF after plain text, LF alone after a lone
// CR, and nothing after an LF or in an empty file. An old line ending in LF keeps that end, though
// new lines get CR LF.
INSTANTIATE_TEST_SUITE_P(
    Logs, DailyLogUnfinishedLineTest,
    ::testing::Values(UnfinishedLog{"edited by hand", "edited by hand\r\nnew\r\n"},
                      UnfinishedLog{"a\r\nhalf a li", "a\r\nhalf a li\r\nnew\r\n"},
                      UnfinishedLog{"cut after CR\r", "cut after CR\r\nnew\r\n"},
                      UnfinishedLog{"unix line\n", "unix line\nnew\r\n"},
                      UnfinishedLog{"", "new\r\n"}));

// Another writer killed in the middle of a line while this run has the file
// open: this run's next piece still starts on a line of its own.
TEST_F(DailyLogTest, AFragmentLeftWhileTheFileIsOpenIsEndedBeforeTheNextPiece) {
    std::filesystem::create_directory(dir_.path() / "FILE");
    dir_.Write("FILE/20260305.txt", "");
    DailyLogSource source = Source();
    int asked = 0;
    // The old function is copied into the capture before the assignment replaces it, so the
    // wrapper calls the fixture's clock and not itself.
    source.now = [&, now = source.now] {
        // The clock serves as a hook into the middle of the run. The expected bytes have the
        // fragment ahead of "first", so at the second reading neither line may have reached the
        // file yet. A change in when the log asks for the time or writes its piece moves the
        // fragment.
        if (++asked == 2) {
            // The temporary stream is closed at the end of this statement, so the fragment is in
            // the file before the log gets its time.
            std::ofstream(LogFile("20260305.txt"), std::ios::app) << "A-0167051-B-torn";
        }
        return now();
    };
    AppendLinesToDailyLog(std::vector<std::string_view>{"first", "second"}, source);
    EXPECT_EQ(ReadBytes(LogFile("20260305.txt")), "A-0167051-B-torn\r\nfirst\r\nsecond\r\n");
}

TEST_F(DailyLogTest, LockHeldByAnotherProgramIsAnErrorAfterAWhile) {
    std::filesystem::create_directory(dir_.path() / "FILE");
    const auto log = dir_.Write("FILE/20260305.txt", "earlier\r\n");
    // Another open file description: its lock conflicts with the log's own.
    const int holder = ::open(log.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    // flock grants an exclusive lock through a read-only descriptor too.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    DailyLogSource source = Source();
    source.lock_patience = 200ms;
    // Real waiting is measured with the steady clock, as the source's own clock stands still here.
    const auto asked = std::chrono::steady_clock::now();
    try {
        AppendLinesToDailyLog(std::vector<std::string_view>{"a", "b"}, source);
        FAIL() << "no error";
    } catch (const DailyLogError& error) {
        EXPECT_EQ(error.code(), FileProblem::kLockedByAnotherProgram);
        EXPECT_EQ(error.path(), log);
        EXPECT_EQ(error.lines_written(), 0u);
    }
    // Giving up sooner than lock_patience would be as wrong as waiting without end.
    EXPECT_GE(std::chrono::steady_clock::now() - asked, source.lock_patience);
    EXPECT_EQ(ReadBytes(log), "earlier\r\n");
    // Once the other program lets go, the next run goes in.
    ::close(holder);
    AppendLinesToDailyLog(std::vector<std::string_view>{"a"}, source);
    EXPECT_EQ(ReadBytes(log), "earlier\r\na\r\n");
}

TEST_F(DailyLogTest, NothingToWriteCreatesNothing) {
    // The FILE directory must not appear as a side effect of a call without lines.
    AppendLinesToDailyLog({}, Source());
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "FILE"));
}

TEST_F(DailyLogTest, RunAcrossMidnightGoesOnInTheNextDaysFile) {
    now_ = Utc(2026, 3, 5, 14, 58);  // 23:58 in Korea
    step_ = 1min;
    AppendLinesToDailyLog(std::vector<std::string_view>{"a", "b", "c", "d"}, Source());
    // Each line takes one reading of the clock: a at 23:58, b at 23:59, c at 00:00 and d at 00:01,
    // so the change of file falls between b and c.
    EXPECT_EQ(ReadBytes(LogFile("20260305.txt")), "a\r\nb\r\n");
    EXPECT_EQ(ReadBytes(LogFile("20260306.txt")), "c\r\nd\r\n");
}

TEST_F(DailyLogTest, ManyLinesAndLongLinesArriveWholeAndInOrder) {
    std::vector<std::string> lines;
    std::string expected;
    for (int i = 0; i < 50000; ++i) {
        lines.push_back("줄 " + std::to_string(i));
        // The long line sits among short ones, so pieces before and after it show whether the
        // order holds.
        if (i == 20000) {
            lines.back() += std::string(200000, 'x');  // longer than one write's piece
        }
        expected += lines.back() + "\r\n";
    }
    AppendLinesToDailyLog(ViewsOf(lines), Source());
    EXPECT_EQ(ReadBytes(LogFile("20260305.txt")), expected);
}

TEST_F(DailyLogTest, FileNamedFileBlockingTheDirectoryIsAnError) {
    dir_.Write("FILE", "not a directory");
    try {
        AppendLinesToDailyLog(std::vector<std::string_view>{"a", "b"}, Source());
        FAIL() << "no error";
    } catch (const DailyLogError& error) {
        // The name FILE is taken by a regular file, and this is reported when the log is opened,
        // with the log's path, not as a failure to create the directory.
        EXPECT_EQ(error.operation(), FileOperation::kOpen);
        EXPECT_EQ(error.path(), LogFile("20260305.txt"));
        EXPECT_EQ(error.code(), std::make_error_code(std::errc::not_a_directory));
        EXPECT_THAT(error.what(), HasSubstr(LogFile("20260305.txt").string()));
        EXPECT_EQ(error.lines_written(), 0u);
        // Counts the whole input of the call, whereas lines_written counts what got into files
        // before the failure.
        EXPECT_EQ(error.lines_requested(), 2u);
    }
    EXPECT_EQ(ReadBytes(dir_.path() / "FILE"), "not a directory");
}

TEST_F(DailyLogTest, FailureAfterMidnightKeepsTheLinesWrittenBefore) {
    std::filesystem::create_directories(LogFile("20260306.txt"));  // the next day's name is taken
    // Readings are 23:59:00, 23:59:20 and 23:59:40 for a, b and c, then 00:00:00 for d, which
    // needs the blocked file. Hence three lines are written, and they must stay in the first day's
    // file.
    now_ = Utc(2026, 3, 5, 14, 59);
    step_ = 20s;
    try {
        AppendLinesToDailyLog(std::vector<std::string_view>{"a", "b", "c", "d", "e"}, Source());
        FAIL() << "no error";
    } catch (const DailyLogError& error) {
        EXPECT_EQ(error.code(), std::make_error_code(std::errc::is_a_directory));
        EXPECT_EQ(error.lines_written(), 3u);
    }
    EXPECT_EQ(ReadBytes(LogFile("20260305.txt")), "a\r\nb\r\nc\r\n");
}

// What an append of one line as an unprivileged user gives: 0 when it fails
// with `operation` and permission denied, having written nothing.
int AppendFailsWithPermissionDenied(const DailyLogSource& source, FileOperation operation) {
    // Permission bits do not stop root, so the append has to run as another user for the failure
    // to happen at all. The result 1 means the append went through, 2 that it failed in some other
    // way.
    return testing::RunUnprivileged([&] {
        try {
            AppendLinesToDailyLog(std::vector<std::string_view>{"a"}, source);
            return 1;
        } catch (const DailyLogError& error) {
            return error.operation() == operation && error.code() == std::errc::permission_denied &&
                           error.lines_written() == 0
                       ? 0
                       : 2;
        }
    });
}

TEST_F(DailyLogTest, UnwritableCurrentDirectoryNamesTheLogDirectory) {
    // The directory can be entered and listed but nothing can be created in it. The bits for
    // others count when the unprivileged user is not the directory's owner.
    std::filesystem::permissions(
        dir_.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                         std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    EXPECT_EQ(AppendFailsWithPermissionDenied(Source(), FileOperation::kCreateDirectory), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "FILE"));
}

TEST_F(DailyLogTest, UnwritableLogFileIsAnErrorAndStaysAsItWas) {
    // Both directories are opened to everyone so that the file's own mode is the one thing that
    // can refuse the append. The file gets its content before its write permission is taken away.
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
    std::filesystem::create_directory(dir_.path() / "FILE");
    std::filesystem::permissions(dir_.path() / "FILE", std::filesystem::perms::all);
    dir_.Write("FILE/20260305.txt", "earlier\r\n");
    std::filesystem::permissions(LogFile("20260305.txt"), std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::others_read);
    EXPECT_EQ(AppendFailsWithPermissionDenied(Source(), FileOperation::kOpen), 0);
    EXPECT_EQ(ReadBytes(LogFile("20260305.txt")), "earlier\r\n");
}

}  // namespace
}  // namespace quillfen
