// What the Windows port of core/system must do beyond what the portable
// tests show: names in UTF-16, files shared with other programs, the log's
// lock, and the system's own words for its errors.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/log/daily_log.h"
#include "core/system/file_error.h"
#include "core/system/file_reading.h"
#include "core/system/random_seed.h"
#include "core/system/system_file.h"
#include "core/system/threads.h"
#include "core/system/zeroed_pages.h"

namespace quillfen {
namespace {

// Gives each test a new folder with a random number in its name, so that test processes running
// side by side do not meet in the same files.
class WindowsSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quillfen-" + std::to_string(DrawRandomSeed()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // Windows may refuse to delete a file that is still open. Taking the error code keeps that
        // from throwing out of the clean-up.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Binary, because text mode would write each "\n" as "\r\n". The stream closes on return, so
    // the bytes are in the file before the caller opens it.
    std::filesystem::path Write(const std::filesystem::path& name, std::string_view bytes) const {
        const std::filesystem::path file = folder_ / name;
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    // Binary here too, so that an expected "\r\n" is compared as it stands in the file.
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder_;
};

TEST_F(WindowsSystemTest, AKoreanNameOpensThroughTheWideApi) {
    // The u8 literal makes the path convert from UTF-8 to UTF-16; a plain narrow string would be
    // read in the system's code page.
    const std::filesystem::path file = Write(u8"홍길동 목록.txt", "a\r\nb\r\n");
    EXPECT_EQ(FileReading::Open(file).Read(), "a\r\nb\r\n");
}

TEST_F(WindowsSystemTest, AFileAnotherProgramHasOpenForWritingIsRead) {
    const std::filesystem::path file = folder_ / "open.txt";
    // Stays open during the read below. The flush matters: without it the bytes could still sit in
    // the stream's buffer.
    std::ofstream writer(file, std::ios::binary);
    writer << "still being written\n" << std::flush;
    EXPECT_EQ(FileReading::Open(file).Read(), "still being written\n");
}

TEST_F(WindowsSystemTest, BytesComeAsTheyAreWithoutTextModeLineEnds) {
    // Text mode would turn "\r\n" into "\n" and take 0x1A, Ctrl+Z, as the end of the file, so
    // either would show in the result.
    std::string bytes = "\r\n\n\r\x1A\r\r\n";
    bytes += std::string(5u << 20, 'x');  // past where pieces are read on threads
    const std::filesystem::path file = Write("bytes.bin", bytes);
    FileReading reading = FileReading::Open(file);
    // 8 bytes and 5 MiB, 5,242,888 in all: the size counts the line ends as they are stored.
    EXPECT_EQ(reading.size(), bytes.size());
    EXPECT_EQ(reading.Read(), bytes);
}

TEST_F(WindowsSystemTest, AMissingFileIsAnOpenErrorInTheSystemsWords) {
    // Caught by hand and not with EXPECT_THROW, because the fields of the error are checked as
    // well.
    try {
        FileReading::Open(folder_ / "missing.txt").Read();
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.operation(), FileOperation::kOpen);
        EXPECT_EQ(error.path(), folder_ / "missing.txt");
        // Compares across categories: the system's own error number has to map to the portable
        // condition.
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        EXPECT_FALSE(error.code().message().empty());
        // Windows ends its message texts with a line break, which must be gone before the message
        // is put into a sentence.
        EXPECT_NE(error.code().message().back(), '\n');
    }
}

TEST_F(WindowsSystemTest, AFolderAndADeviceAreRefused) {
    try {
        FileReading::Open(folder_).Read();
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), std::errc::is_a_directory);
    }
    try {
        // NUL is the null device, whatever folder it is named in.
        FileReading::Open("NUL").Read();
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), FileProblem::kNotRegularFile);
    }
}

TEST_F(WindowsSystemTest, TheCommandLinesOpenReadsADeviceAndStillRefusesAFolder) {
    // A device has no length to tell, hence no size, and NUL is at its end from the first read.
    FileReading device = FileReading::OpenFileOrStream("NUL");
    EXPECT_EQ(device.size(), std::nullopt);
    EXPECT_EQ(device.Read(), "");
    try {
        FileReading::OpenFileOrStream(folder_).Read();
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), std::errc::is_a_directory);
    }
}

TEST_F(WindowsSystemTest, APipeIsReadToItsEnd) {
    int ends[2];
    ASSERT_EQ(::_pipe(ends, 1 << 16, _O_BINARY), 0);
    const std::string bytes = "one\r\ntwo\n";
    // The nine bytes fit into the pipe's buffer of 65,536, so the write returns though nobody
    // reads yet.
    ASSERT_EQ(::_write(ends[1], bytes.data(), static_cast<unsigned>(bytes.size())),
              static_cast<int>(bytes.size()));
    ::_close(ends[1]);
    // The write end has to be closed by now: a pipe's reader meets the end only when no writer is
    // left, and Read would otherwise wait for more.
    FileReading pipe(ends[0], "pipe");
    EXPECT_EQ(pipe.size(), std::nullopt);
    EXPECT_EQ(pipe.Read(), bytes);
    ::_close(ends[0]);
}

TEST_F(WindowsSystemTest, TheLockStopsOnlyThoseWhoAskForIt) {
    const std::filesystem::path file = Write("locked.txt", "line\r\n");
    const SystemFile holder = OpenRegularFileForAppending(file, std::chrono::milliseconds(0));
    // Nobody else holds the lock, so no patience is needed. Byte-range locks on Windows are
    // mandatory, so one that covered the file's text would make the read below fail.
    const ExclusiveFileLock held(holder, std::chrono::milliseconds(0));
    // Readers are not stopped, as with flock.
    EXPECT_EQ(FileReading::Open(file).Read(), "line\r\n");
    // A second handle in the same process is enough for a conflict, as Windows ties such locks to
    // the handle and not just to the process.
    const SystemFile other = OpenRegularFileForAppending(file, std::chrono::milliseconds(0));
    const auto started = std::chrono::steady_clock::now();
    try {
        const ExclusiveFileLock waited(other, std::chrono::milliseconds(200));
        FAIL() << "locked twice";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), FileProblem::kLockedByAnotherProgram);
    }
    // The refusal may come only after the whole patience, not at the first try.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
}

// Opens `file` as an editor or a spreadsheet keeps what it shows: others may
// read it, but no one may write to it until the handle is closed.
HANDLE HoldOpenWithoutSharingWrites(const std::filesystem::path& file) {
    // With FILE_SHARE_READ alone, another open for writing fails with a sharing violation.
    // OPEN_ALWAYS makes an empty file where there is none, but not its folders. The caller closes
    // the handle; a failure is INVALID_HANDLE_VALUE, not null.
    return ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST_F(WindowsSystemTest, ALogHeldOpenWithoutSharingWritesGetsTheLocksPatience) {
    // Taken once, so that the log's name here and the one the append works out agree even if
    // midnight passes during the test.
    const auto now = std::chrono::system_clock::now();
    DailyLogSource source{.current_directory = [&] { return folder_; },
                          .now = [&] { return now; },
                          .lock_patience = std::chrono::milliseconds(300)};
    std::filesystem::create_directories(DailyLogDirectory(folder_));
    const std::filesystem::path log = DailyLogDirectory(folder_) / DailyLogFileName(now);
    const std::vector<std::string_view> lines = {"홍길동", "abc"};

    // Still held when the patience is spent: said so, nothing written.
    HANDLE held = HoldOpenWithoutSharingWrites(log);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto asked = std::chrono::steady_clock::now();
    try {
        AppendLinesToDailyLog(lines, source);
        FAIL() << "appended to a file held open without sharing";
    } catch (const DailyLogError& error) {
        EXPECT_EQ(error.operation(), FileOperation::kOpen);
        // Told apart from kLockedByAnotherProgram: here the file cannot even be opened, so the
        // lock is never reached.
        EXPECT_EQ(error.code(), FileProblem::kHeldOpenByAnotherProgram);
        EXPECT_EQ(error.path(), log);
        EXPECT_EQ(error.lines_written(), 0u);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - asked, source.lock_patience);

    // Let go within the patience: every line goes in.
    source.lock_patience = std::chrono::seconds(5);
    // Closes the handle after 300 ms, far within the 5 seconds, while the append below is trying
    // on this thread.
    std::thread letting_go([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::CloseHandle(held);
    });
    AppendLinesToDailyLog(lines, source);
    letting_go.join();
    // The file was created empty, so this exact text shows that the refused append left nothing
    // behind and the second wrote each line once.
    EXPECT_EQ(Read(log), std::string("홍길동\r\nabc\r\n"));
}

TEST_F(WindowsSystemTest, TheDailyLogGetsWholeCrLfLinesAtItsEnd) {
    const auto now = std::chrono::system_clock::now();
    DailyLogSource source{.current_directory = [&] { return folder_; }, .now = [&] { return now; }};
    const std::filesystem::path log = DailyLogDirectory(folder_) / DailyLogFileName(now);
    const std::vector<std::string_view> first = {"홍길동", "abc"};
    // Neither the log nor its directory exists yet, so the append has to make both.
    AppendLinesToDailyLog(first, source);
    // A hand edit left a last line without its end.
    {
        // The inner block closes this stream, so the edit is in the file before the next append
        // looks at its end.
        std::ofstream out(log, std::ios::binary | std::ios::app);
        out << "edited";
    }
    const std::vector<std::string_view> second = {"  zzz  "};
    AppendLinesToDailyLog(second, source);
    // The edited line gets its missing "\r\n" before the new one is added, and the spaces around
    // "zzz" are trimmed.
    EXPECT_EQ(Read(log), std::string("홍길동\r\nabc\r\nedited\r\nzzz\r\n"));
}

TEST_F(WindowsSystemTest, TheSystemGivesThreadsPagesAndSeeds) {
    EXPECT_GE(UsableThreads(), 1u);
    EXPECT_NE(DrawRandomSeed(), DrawRandomSeed());
    const ZeroedPages pages(std::size_t{3} << 20);
    pages.HandOutShare(0, 1);
    const auto* bytes = static_cast<const unsigned char*>(pages.data());
    // The bytes are added as int, so the sum cannot wrap around: it is 0 only if the first, middle
    // and last byte are all 0.
    EXPECT_EQ(bytes[0] + bytes[pages.size() / 2] + bytes[pages.size() - 1], 0);
}

}  // namespace
}  // namespace quillfen
