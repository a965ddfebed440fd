/*
 * Puts real files, pipes and devices through FileReading, ReadDecodedText and SplitDecodedText and
 * checks the text, encoding, lines, progress or FileError that comes out. A FileReading is opened
 * by name or built on a descriptor, then moved into ReadDecodedText, whose result is moved on into
 * the splitting. The tables of cases pair a captureless lambda, which makes the input or runs the
 * reader, with what must follow. The tests of changing files depend on order: the size is taken
 * first, then the file is cut, then the reading must notice.
 */
#include "core/text/text_file_reading.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "core/system/file_error.h"
#include "core/system/file_reading.h"
#include "core/text/line_splitting.h"
#include "core/text/text_decoding.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace quillfen {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::TempDir;

TEST(TextFileLinesTest, DecodesSplitsAndTrimsAWindowsFile) {
    TempDir dir;
    // The first four bytes are no valid UTF-8, since 0xC7 needs a continuation byte and 0xD1 is
    // none, so they must be read as CP949. The blank second line stays as an empty entry, and the
    // last line counts though no line end follows it.
    const auto file = dir.Write("list.txt", "\xC7\xD1\xB1\xDB  \r\n\r\n  \tb c \r\nlast");
    const TextFileLines read = SplitDecodedText(ReadDecodedText(FileReading::Open(file)));
    EXPECT_THAT(read.lines.lines(), ElementsAre("한글", "", "b c", "last"));
    EXPECT_EQ(read.encoding, TextEncoding::kCp949);
}

TEST(TextFileLinesTest, EmptyFileHasNoLines) {
    TempDir dir;
    // No bytes give no lines at all, not one empty line, and with nothing to judge by the encoding
    // is told as UTF-8.
    const TextFileLines read =
        SplitDecodedText(ReadDecodedText(FileReading::Open(dir.Write("empty.txt", ""))));
    EXPECT_TRUE(read.lines.empty());
    EXPECT_EQ(read.encoding, TextEncoding::kUtf8);
}

TEST(TextFileLinesTest, ProgressRisesToTheWholeFileAndTheLinesCountedFirstSplit) {
    TempDir dir;
    std::string text;
    // Each line is 7 bytes and its number's digits, which comes to 3,788,890 bytes: enough for
    // progress to be told in several steps.
    for (int i = 0; i < 300000; ++i) {
        text += " 줄 " + std::to_string(i) + "\r\n";
    }
    std::vector<double> reports;
    WorkControl control({}, [&](double done) { reports.push_back(done); });
    DecodedText decoded = ReadDecodedText(FileReading::Open(dir.Write("big.txt", text)), control);
    // An ASSERT, because front() and back() below need a vector that is not empty.
    ASSERT_GT(reports.size(), 3u);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_EQ(reports.front(), 0.0);
    EXPECT_EQ(reports.back(), 1.0);
    // Counted while `decoded` still holds its text; the split below moves it away.
    const std::size_t counted = CountLines(decoded.utf8);
    EXPECT_EQ(counted, 300000u);
    // The runs must come to the same count as the plain CountLines, and the split that follows
    // must still give that many lines when the runs were counted beforehand.
    decoded.line_runs.CountLines(decoded.utf8);
    EXPECT_EQ(decoded.line_runs.LineCount(), counted);
    const TextFileLines read = SplitDecodedText(std::move(decoded));
    ASSERT_EQ(read.lines.size(), 300000u);
    EXPECT_EQ(read.lines[read.lines.size() - 1], "줄 299999");
}

TEST(ReadDecodedTextTest, ALargeFileComesBackByteForByte) {
    // Large enough to be read in pieces on several threads, with a piece
    // that ends short; every line names its place.
    TempDir dir;
    std::string text;
    // Stops at the first line that reaches 9 MiB + 12345 = 9,449,529 bytes, so the text may run a
    // few bytes over.
    for (int i = 0; text.size() < (std::size_t{9} << 20) + 12345; ++i) {
        text += std::to_string(i) + "번째 줄\n";
    }
    EXPECT_EQ(ReadDecodedText(FileReading::Open(dir.Write("large.txt", text))).utf8, text);
}

// A file large enough to be read in pieces on several threads, each piece
// checked as it comes in: what is read must be decoded as its bytes are
// when they are decoded whole, with NUL bytes, stray bytes and characters of
// several bytes wherever the pieces cut the text.
struct PiecesDecodedCase {
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    // Put before the first line, so a byte order mark given here stands at the very start of the
    // file.
    std::string start;
    // On every line.
    std::string each_line;
    // Follows the last line end, so whatever is given here makes a last line of its own without a
    // line end.
    std::string end;
};

// GoogleTest finds this by the argument's type and prints the case's name in place of the struct's
// raw bytes.
void PrintTo(const PiecesDecodedCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadInPiecesTest : public ::testing::TestWithParam<PiecesDecodedCase> {};

// No result is written out by hand: DecodeText on the whole string is the measure, and the reading
// in pieces must agree with it in the encoding, the line records and the text.
TEST_P(ReadInPiecesTest, IsDecodedAsItsBytesAreWhole) {
    const PiecesDecodedCase& c = GetParam();
    TempDir dir;
    std::string text = c.start;
    for (int i = 0; text.size() < (std::size_t{9} << 20); ++i) {
        // The leading "줄 " is UTF-8 in all the cases, so those with CP949 or stray bytes mix both
        // kinds in one line. The growing numbers change the line length, which shifts where
        // characters fall against the cuts between pieces.
        text += "줄 " + std::to_string(i) + c.each_line + "\r\n";
    }
    text += c.end;
    const DecodedText read = ReadDecodedText(FileReading::Open(dir.Write("pieces.txt", text)));
    const DecodedText whole = DecodeText(text);
    EXPECT_EQ(read.encoding, whole.encoding);
    EXPECT_EQ(read.lines_with_nul, whole.lines_with_nul);
    EXPECT_EQ(read.lines_in_other_encoding, whole.lines_in_other_encoding);
    EXPECT_EQ(read.damaged_lines, whole.damaged_lines);
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of 9 MiB.
    EXPECT_TRUE(read.utf8 == whole.utf8);
}

// The strings with NUL bytes are given their length, as in std::string("a\0b\0", 4); made from the
// bare literal they would end before the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadInPiecesTest,
    ::testing::Values(PiecesDecodedCase{"Utf8", "", "한글", ""},
                      PiecesDecodedCase{"Utf8WithAMark", "\xEF\xBB\xBF", "\xF0\x9F\x98\x80", ""},
                      PiecesDecodedCase{"NulBytes", "", std::string("a\0b\0", 4), ""},
                      PiecesDecodedCase{"OneNulByteAtTheEnd", "", "é", std::string("\0", 1)},
                      PiecesDecodedCase{"OneStrayByteAtTheEnd", "", "é", "\xB0"},
                      PiecesDecodedCase{"AStrayByteOnEachLine", "", "\xB0", ""},
                      PiecesDecodedCase{"Cp949", "", "\xC7\xD1", ""}),
    [](const ::testing::TestParamInfo<PiecesDecodedCase>& info) { return info.param.name; });

TEST(ReadDecodedTextTest, ADescriptorIsReadFromWhereItStands) {
    // Standard input may be a file of which the shell has read a part.
    TempDir dir;
    const auto file = dir.Write("partly.txt", "first\nsecond\nthird\n");
    const int descriptor = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    // "first\n" is 6 bytes, so reading starts at the "s" of "second".
    ASSERT_EQ(::lseek(descriptor, 6, SEEK_SET), 6);
    FileReading reading(descriptor, "standard input");
    // The size is what is left from the current position, 19 - 6 = 13 bytes, not the size of the
    // whole file.
    EXPECT_EQ(reading.size(), 13u);
    EXPECT_EQ(ReadDecodedText(std::move(reading)).utf8, "second\nthird\n");
    // Moving by 0 only asks for the position: 6 + 13 = 19, the end of the file. That the call
    // succeeds also shows the descriptor is still open after the reading, so closing it is left to
    // this test.
    EXPECT_EQ(::lseek(descriptor, 0, SEEK_CUR), 19);
    ::close(descriptor);
}

struct ReadErrorCase {
    const char* name;
    // Makes the path to read inside `dir`.
    std::filesystem::path (*make)(const TempDir& dir);
    // Tells a file refused at opening from one that opens and then fails as it is read.
    FileOperation operation;
    // Compared as one error_code with another, so the category must match as well as the number.
    std::error_code reason;
};

void PrintTo(const ReadErrorCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadTextFileErrorTest : public ::testing::TestWithParam<ReadErrorCase> {};

TEST_P(ReadTextFileErrorTest, NamesTheFileAndTheReason) {
    const ReadErrorCase& c = GetParam();
    TempDir dir;
    const std::filesystem::path path = c.make(dir);
    try {
        ReadDecodedText(FileReading::Open(path));
        // Reached only when nothing was thrown. An exception of another type passes the catch
        // below and fails the test too.
        FAIL() << "no error for " << path;
    } catch (const FileError& error) {
        EXPECT_EQ(error.operation(), c.operation);
        EXPECT_EQ(error.path(), path);
        EXPECT_EQ(error.code(), c.reason);
        EXPECT_THAT(error.what(), HasSubstr(path.string()));
        EXPECT_THAT(error.what(), HasSubstr(c.reason.message()));
    }
}

// /dev/zero never ends, so it has to be refused before any reading. /proc/self/mem passes as a
// regular file, but nothing is mapped at address 0, where the reading starts, so the first read
// gives EIO.
INSTANTIATE_TEST_SUITE_P(
    BadInput, ReadTextFileErrorTest,
    ::testing::Values(
        ReadErrorCase{"Missing", [](const TempDir& dir) { return dir.path() / "absent.txt"; },
                      FileOperation::kOpen,
                      std::make_error_code(std::errc::no_such_file_or_directory)},
        ReadErrorCase{"Directory", [](const TempDir& dir) { return dir.path(); },
                      FileOperation::kOpen, std::make_error_code(std::errc::is_a_directory)},
        ReadErrorCase{"FifoDoesNotBlock",
                      [](const TempDir& dir) {
                          const auto fifo = dir.path() / "fifo";
                          // No writer ever opens this FIFO, so an ordinary blocking open would
                          // hang the test. EXPECT is used because ASSERT cannot stand in a
                          // function that returns a value.
                          EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
                          return fifo;
                      },
                      FileOperation::kOpen, make_error_code(FileProblem::kNotRegularFile)},
        ReadErrorCase{"Device", [](const TempDir&) { return std::filesystem::path("/dev/zero"); },
                      FileOperation::kOpen, make_error_code(FileProblem::kNotRegularFile)},
        // A regular file whose read fails at once.
        ReadErrorCase{"ReadFailure",
                      [](const TempDir&) { return std::filesystem::path("/proc/self/mem"); },
                      FileOperation::kRead, std::error_code(EIO, std::generic_category())}),
    [](const ::testing::TestParamInfo<ReadErrorCase>& info) { return info.param.name; });

// What the command line reads, as cat does: anything but a folder.
struct StreamScene {
    // A scene is filled in place through a reference, since its thread and its own destructor
    // leave it neither copyable nor movable.
    std::filesystem::path path;
    // A FIFO's writer, which waits until a reader opens it.
    std::jthread writer;
    // A pipe's reading end, which its /dev/fd/N name opens again.
    int descriptor = -1;

    // If the test ended before the FIFO was opened for reading, the writer would still be waiting
    // in its open and join() would never return. Opening the FIFO with O_RDWR does not wait on
    // Linux and counts as a reader, which lets the writer go on. That descriptor is closed only
    // after the join, so the writer has a reader for as long as it writes.
    ~StreamScene() {
        // A writer that no reader took is let finish.
        const int release = writer.joinable() ? ::open(path.c_str(), O_RDWR | O_NONBLOCK) : -1;
        if (writer.joinable()) {
            writer.join();
        }
        for (const int open : {release, descriptor}) {
            if (open >= 0) {
                ::close(open);
            }
        }
    }
};

struct StreamCase {
    const char* name;
    // Makes what holds `text` inside `dir` (for a device: nothing).
    void (*make)(const TempDir& dir, const std::string& text, StreamScene& scene);
    // Whether the reading knows a size beforehand; pipes and devices have none to tell.
    bool regular;
    bool empty;
};

void PrintTo(const StreamCase& c, std::ostream* out) {
    *out << c.name;
}

class OpenFileOrStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(OpenFileOrStreamTest, ReadsWhatCatReads) {
    const StreamCase& c = GetParam();
    const std::string text = "첫째 줄\n둘째 줄\n";
    TempDir dir;
    // Declared after `dir` and so destroyed before it: the destructor may still have to open the
    // FIFO inside that folder.
    StreamScene scene;
    c.make(dir, text, scene);
    FileReading reading = FileReading::OpenFileOrStream(scene.path);
    EXPECT_EQ(reading.size().has_value(), c.regular);
    EXPECT_EQ(ReadDecodedText(std::move(reading)).utf8, c.empty ? "" : text);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OpenFileOrStreamTest,
    ::testing::Values(
        StreamCase{"RegularFile",
                   [](const TempDir& dir, const std::string& text, StreamScene& scene) {
                       scene.path = dir.Write("list.txt", text);
                   },
                   true, false},
        StreamCase{"EmptyDevice",
                   [](const TempDir&, const std::string&, StreamScene& scene) {
                       scene.path = "/dev/null";
                   },
                   false, true},
        StreamCase{"NamedPipe",
                   [](const TempDir& dir, const std::string& text, StreamScene& scene) {
                       scene.path = dir.path() / "fifo";
                       ASSERT_EQ(::mkfifo(scene.path.c_str(), 0600), 0);
                       // Opening a FIFO for writing waits for a reader, so doing it on the test's
                       // own thread would block before the reading began. The thread keeps copies
                       // of the path and the text, and its temporary stream closes at once, which
                       // gives the reader its end of file.
                       scene.writer = std::jthread([path = scene.path, text] {
                           std::ofstream(path, std::ios::binary) << text;
                       });
                   },
                   false, false},
        // A process substitution's name, <(sort list.txt).
        StreamCase{"PipeByItsDescriptorName",
                   [](const TempDir&, const std::string& text, StreamScene& scene) {
                       int ends[2];
                       ASSERT_EQ(::pipe(ends), 0);
                       // The text is 22 bytes and fits in the pipe's buffer, so this write returns
                       // though nobody reads yet. The writing end is closed next; left open, it
                       // would keep the reader waiting for an end of file.
                       ASSERT_EQ(::write(ends[1], text.data(), text.size()),
                                 static_cast<ssize_t>(text.size()));
                       ::close(ends[1]);
                       // Must stay open until the reading is done, because the /dev/fd name exists
                       // only as long as the descriptor does. The scene closes it.
                       scene.descriptor = ends[0];
                       scene.path = "/dev/fd/" + std::to_string(ends[0]);
                   },
                   false, false}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

// Taking streams as well does not loosen this: a folder gives the same error, at opening, as it
// does with Open.
TEST(OpenFileOrStreamTest, AFolderIsStillRefused) {
    TempDir dir;
    try {
        FileReading::OpenFileOrStream(dir.path());
        FAIL() << "no error for " << dir.path();
    } catch (const FileError& error) {
        EXPECT_EQ(error.operation(), FileOperation::kOpen);
        EXPECT_EQ(error.code(), std::make_error_code(std::errc::is_a_directory));
    }
}

// Numbered lines, `bytes` long or a little longer.
std::string NumberedLines(std::size_t bytes) {
    std::string text;
    // The size is checked before each line, so the text ends with a whole line. For 1000 bytes: 10
    // lines of 7, 90 of 8 and 24 of 9 make 1006 bytes, ending with "line-123".
    for (int i = 0; text.size() < bytes; ++i) {
        text += "line-" + std::to_string(i) + "\n";
    }
    return text;
}

// Passes only when `read` throws a FileError of the reading step with kChangedWhileRead and this
// very path; an error at opening would not do.
void ExpectChangedWhileRead(const std::function<void()>& read, const std::filesystem::path& path) {
    try {
        read();
        ADD_FAILURE() << "no error for " << path;
    } catch (const FileError& error) {
        EXPECT_EQ(error.operation(), FileOperation::kRead);
        EXPECT_EQ(error.code(), make_error_code(FileProblem::kChangedWhileRead));
        EXPECT_EQ(error.path(), path);
        EXPECT_THAT(error.what(), HasSubstr(path.string()));
    }
}

struct ChangedWhileReadCase {
    const char* name;
    // Decides how the file is read: 1000 is a small file, 9 MiB one read in pieces on several
    // threads.
    std::size_t bytes;
    // Whether the file comes as standard input does, as a descriptor opened
    // elsewhere, rather than by its name.
    bool as_descriptor;
    // Reads it as one of the program's readers does.
    void (*read)(FileReading reading);
};

void PrintTo(const ChangedWhileReadCase& c, std::ostream* out) {
    *out << c.name;
}

class ChangedWhileReadTest : public ::testing::TestWithParam<ChangedWhileReadCase> {};

TEST_P(ChangedWhileReadTest, AFileCutShortIsAReadErrorNotAPart) {
    const ChangedWhileReadCase& c = GetParam();
    TempDir dir;
    const auto file = dir.Write("cut.txt", NumberedLines(c.bytes));
    const int descriptor = c.as_descriptor ? ::open(file.c_str(), O_RDONLY) : -1;
    // The reading has to exist before the file is cut, as it takes the size now. A descriptor is
    // given the file's path as its name, so the same path is expected in the error either way.
    FileReading reading = c.as_descriptor ? FileReading(descriptor, file) : FileReading::Open(file);
    // Another program cuts the file to half its size once its size is taken,
    // before any of it is read.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    ExpectChangedWhileRead([&] { c.read(std::move(reading)); }, file);
    // Only the case that opened its own descriptor has one to close here.
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readers, ChangedWhileReadTest,
    ::testing::Values(
        // The window's load.
        ChangedWhileReadCase{
            "PaneLoad", 1000, false,
            [](FileReading reading) { SplitDecodedText(ReadDecodedText(std::move(reading))); }},
        // The command line's file, small and in pieces on several threads.
        ChangedWhileReadCase{"CommandLineFile", 1000, false,
                             [](FileReading reading) { ReadDecodedText(std::move(reading)); }},
        ChangedWhileReadCase{"CommandLineLargeFile", std::size_t{9} << 20, false,
                             [](FileReading reading) { ReadDecodedText(std::move(reading)); }},
        // Standard input redirected from the file.
        ChangedWhileReadCase{"StandardInputFromAFile", 1000, true,
                             [](FileReading reading) { ReadDecodedText(std::move(reading)); }}),
    [](const ::testing::TestParamInfo<ChangedWhileReadCase>& info) { return info.param.name; });

// The first piece read, another program cuts the file inside a line of the
// second piece: what came would end in a torn line.
struct CutWhileReadCase {
    const char* name;
    // As over FUSE, SMB or NFS, where the size is cached: the size seen after
    // the reading is the one taken before it (here the file is grown back to
    // it with zeros, once all is read).
    bool size_stays_the_old;
};

void PrintTo(const CutWhileReadCase& c, std::ostream* out) {
    *out << c.name;
}

class CutWhileReadTest : public ::testing::TestWithParam<CutWhileReadCase> {};

TEST_P(CutWhileReadTest, AFileCutInTheMiddleOfALineWhileItIsReadIsAReadError) {
    const CutWhileReadCase& c = GetParam();
    TempDir dir;
    const std::string text = NumberedLines(std::size_t{3} << 20);
    const auto file = dir.Write("torn.txt", text);
    // 5 << 19 is 2.5 MiB. From the first line feed at or after it, 4 bytes are kept: the line feed
    // and "lin", so the file ends inside a line's "line-".
    const std::size_t cut_at = text.find('\n', std::size_t{5} << 19) + 4;
    bool cut = false;
    bool grown_back = false;
    ExpectChangedWhileRead(
        [&] {
            WorkControl control({}, [&](double done) {
                // A report of 0.0 comes before anything is read, so the cut waits for the first
                // one above it; `cut` keeps it to a single time.
                if (done > 0.0 && done < 1.0 && !cut) {
                    std::filesystem::resize_file(file, cut_at);
                    cut = true;
                } else if (done == 1.0 && cut && c.size_stays_the_old) {
                    // From here the file has its old size again, so comparing sizes cannot show
                    // the cut; the reading must tell it by the bytes that did not come.
                    std::filesystem::resize_file(file, text.size());
                    grown_back = true;
                }
            });
            FileReading::Open(file).Read(control);
        },
        file);
    // Make sure the scene was really played: the cut came in the middle of the reading, and
    // progress still reached 1.0 where the file had to be grown back.
    EXPECT_TRUE(cut);
    EXPECT_EQ(grown_back, c.size_stays_the_old);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CutWhileReadTest,
                         ::testing::Values(CutWhileReadCase{"SizeToldAnew", false},
                                           CutWhileReadCase{"SizeStaysTheOld", true}),
                         [](const ::testing::TestParamInfo<CutWhileReadCase>& info) {
                             return info.param.name;
                         });

TEST(ChangedWhileReadTest, AFileWhoseSizeIsOverstatedIsReadAsItStands) {
    // Linux's /sys tells 4096 bytes for files that hold a line.
    const std::filesystem::path online = "/sys/devices/system/cpu/online";
    // With an error_code, file_size does not throw for a missing file but returns the largest
    // value, which is not 4096, so the test is skipped.
    std::error_code absent;
    if (std::filesystem::file_size(online, absent) != 4096) {
        GTEST_SKIP() << online << " is not there as sysfs has it";
    }
    // The counterpart of the SizeStaysTheOld case: here too fewer bytes come than the size tells
    // and the size stays the same, yet this is the whole file and must not be an error.
    const TextFileLines read = SplitDecodedText(ReadDecodedText(FileReading::Open(online)));
    ASSERT_EQ(read.lines.size(), 1u);
    // The pattern must match the whole line, such as "0-7", so a line feed or padding left in it
    // would fail.
    EXPECT_THAT(std::string(read.lines[0]), ::testing::MatchesRegex("[0-9,-]+"));
}

TEST(ReadTextFileErrorTest, UnreadableFileIsRefused) {
    TempDir dir;
    // The folder is opened to all users so that the refusal comes from the file's own permissions
    // and not from the way to it.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const auto file = dir.Write("secret.txt", "x\n");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    // Run without privileges because root may read a file whatever its permission bits say. The
    // results differ to show what went wrong: 1 when the file was read, 2 when the error was
    // another one.
    EXPECT_EQ(testing::RunUnprivileged([&] {
                  try {
                      ReadDecodedText(FileReading::Open(file));
                      return 1;
                  } catch (const FileError& error) {
                      // Compared with a std::errc, so a code of the system category that means the
                      // same is accepted too, unlike the exact match in the table above.
                      return error.operation() == FileOperation::kOpen &&
                                     error.code() == std::errc::permission_denied
                                 ? 0
                                 : 2;
                  }
              }),
              0);
}

}  // namespace
}  // namespace quillfen
