/*
 * Checks the words shown to users: how findings, file names and errors are told, each compared
 * with the exact text expected. TellFindings gathers one fixed list of findings, which two tests
 * tell again under different locales to see whether the wording changes. The other tests pass
 * names and errors through the describing functions and look at the resulting strings. Where a
 * slot has a partner ending in _data, Qt Test runs the partner first and then the slot once for
 * each row, which QFETCH reads by column name.
 */
#include <QTest>
#include <memory>
#include <system_error>

#include "core/log/daily_log.h"
#include "core/system/file_error.h"
#include "words/encoding_text.h"
#include "words/error_text.h"
#include "words/file_name.h"
#include "words/near_miss_text.h"
#include "words/translations.h"

using quillfen::Difference;
using quillfen::TextEncoding;

namespace {

// The words that the core's findings are told in: the near misses'
// differences and the encodings a file was read in.
QStringList TellFindings() {
    // The order matters: the English test compares this list entry by entry, so a finding added
    // here needs its line at the same place there. The numbers are chosen to differ so that a
    // mixed-up argument shows: 3 comes out as "(3 lines)" beside CP949, 2 as lines with broken
    // characters and 4 as lines with NUL bytes.
    return {
        DescribeDifference({Difference::Kind::kSpaceAtEnd, "U+00A0 NO-BREAK SPACE"}),
        DescribeDifference({Difference::Kind::kSpaceCount, "", 2, 1}),
        DescribeDifference({Difference::Kind::kLetterCase}),
        DescribeDifference(
            {Difference::Kind::kFullWidth, "U+FF21 FULLWIDTH LATIN CAPITAL LETTER A"}),
        DescribeDifference(
            {Difference::Kind::kDash, "U+2011 NON-BREAKING HYPHEN / U+002D HYPHEN-MINUS"}),
        DescribeEncoding(TextEncoding::kUtf8, 3),
        DescribeEncoding(TextEncoding::kUtf16BigEndian, 0, 2),
        DescribeEncoding(TextEncoding::kUtf8, 0, 0, 4),
        DescribeEncoding(TextEncoding::kCp949, 0),
    };
}

}  // namespace

// Qt Test finds the tests through the private slots, so a test function declared elsewhere in the
// class would not run.
class TestWords : public QObject {
    Q_OBJECT

  private slots:
    void findingsAreToldInEnglishUnderAnEnglishDesktop();
    void otherDesktopsKeepTheKoreanSourceWords_data();
    void otherDesktopsKeepTheKoreanSourceWords();
    void fileNamesAreShownWithTheSystemsSeparators_data();
    void fileNamesAreShownWithTheSystemsSeparators();
    void aLogThatAnotherProgramHoldsSaysWhatToDo_data();
    void aLogThatAnotherProgramHoldsSaysWhatToDo();
};

void TestWords::findingsAreToldInEnglishUnderAnEnglishDesktop() {
    // The dash entry is the detail text alone, while the space and full-width entries put words
    // before theirs.
    const QStringList english = {
        "at the end: U+00A0 NO-BREAK SPACE",
        "spaces: 2 / 1",
        "letter case",
        "full-width character U+FF21 FULLWIDTH LATIN CAPITAL LETTER A",
        "U+2011 NON-BREAKING HYPHEN / U+002D HYPHEN-MINUS",
        "UTF-8 + CP949 (3 lines)",
        "UTF-16 BE, 2 lines with broken characters",
        "UTF-8, 4 lines with NUL bytes",
        "CP949",
    };
    // Named so that it lives to the end of the slot; an unnamed temporary would be destroyed
    // before TellFindings runs.
    const Translations translations{QLocale("en_US")};
    QCOMPARE(TellFindings(), english);
}

void TestWords::otherDesktopsKeepTheKoreanSourceWords_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("Korean") << "ko_KR";
    // A language we have no words for keeps the Korean ones.
    QTest::newRow("C") << "C";
}

// Compares two tellings with each other instead of with written-out Korean, so rewording a source
// string does not break this test.
void TestWords::otherDesktopsKeepTheKoreanSourceWords() {
    QFETCH(QString, locale);
    // The source words are what the findings are told in before any
    // translation is installed.
    const QStringList source_words = TellFindings();
    const Translations translations{QLocale(locale)};
    QCOMPARE(TellFindings(), source_words);
}

// Each row gives a name as it comes in, the whole path as shown, and the last part as shown.
void TestWords::fileNamesAreShownWithTheSystemsSeparators_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("alone");
#ifdef _WIN32
    // The chooser gives `/`, the command line and a drop `\`; users read `\`.
    QTest::newRow("chosen") << QStringLiteral("Z:/업무/sheet-list.txt")
                            << QStringLiteral("Z:\\업무\\sheet-list.txt")
                            << QStringLiteral("sheet-list.txt");
    QTest::newRow("typed") << QStringLiteral("Z:\\업무\\left.txt")
                           << QStringLiteral("Z:\\업무\\left.txt") << QStringLiteral("left.txt");
    // Mixed separators: the one `/` becomes `\`, and the base name is what follows the last
    // separator of either kind.
    QTest::newRow("both") << QStringLiteral("C:\\a/b\\c.txt") << QStringLiteral("C:\\a\\b\\c.txt")
                          << QStringLiteral("c.txt");
#else
    // A backslash is a character of a name here.
    QTest::newRow("chosen") << QStringLiteral("/home/kim/업무/sheet-list.txt")
                            << QStringLiteral("/home/kim/업무/sheet-list.txt")
                            << QStringLiteral("sheet-list.txt");
    // Only `/` parts folders here, so the base name keeps its backslash: `a\b.txt`, not `b.txt`.
    QTest::newRow("backslash") << QStringLiteral("/tmp/a\\b.txt") << QStringLiteral("/tmp/a\\b.txt")
                               << QStringLiteral("a\\b.txt");
    // The bytes B1 E8 are not valid UTF-8, so the name is built from raw bytes, and each one is
    // shown as a four-character escape such as `\xB1`.
    QTest::newRow("bytes") << FileNameFromBytes("/tmp/\xB1\xE8.txt")
                           << QStringLiteral("/tmp/\\xB1\\xE8.txt")
                           << QStringLiteral("\\xB1\\xE8.txt");
#endif
    // Runs on every platform: with no separator, the whole name and the base name are the same.
    QTest::newRow("no folder") << QStringLiteral("목록.txt") << QStringLiteral("목록.txt")
                               << QStringLiteral("목록.txt");
}

void TestWords::fileNamesAreShownWithTheSystemsSeparators() {
    QFETCH(QString, name);
    QFETCH(QString, whole);
    QFETCH(QString, alone);
    QCOMPARE(DisplayedFileName(name), whole);
    QCOMPARE(DisplayedBaseName(name), alone);
    // An error box names the file as the path the core was given.
    const quillfen::FileError error(quillfen::FileOperation::kOpen, FilePath(name),
                                    std::make_error_code(std::errc::no_such_file_or_directory));
    // The newlines on both sides require the path to stand on a line of its own, in its displayed
    // form.
    QVERIFY2(DescribeError(error).contains(u'\n' + whole + u'\n'),
             qPrintable(DescribeError(error)));
}

void TestWords::aLogThatAnotherProgramHoldsSaysWhatToDo_data() {
    using quillfen::FileError;
    using quillfen::FileOperation;
    using quillfen::FileProblem;
    const std::filesystem::path log = FilePath(QStringLiteral("FILE/20270104.txt"));
    // Captures the path by reference, which holds because it is called only while this function
    // fills its rows.
    const auto log_error = [&](FileOperation operation, std::error_code reason) {
        return std::make_shared<quillfen::DailyLogError>(FileError(operation, log, reason), 0, 3);
    };
    // Rows must stream exactly this type, hence the explicit conversions below. The object behind
    // the pointer keeps its own class, so a log error can still be told from a plain file error.
    QTest::addColumn<std::shared_ptr<std::exception>>("error");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("what_to_do");
    QTest::newRow("log held open")
        << std::shared_ptr<std::exception>(
               log_error(FileOperation::kOpen, FileProblem::kHeldOpenByAnotherProgram))
        << "다른 프로그램이 이 파일을 열어 두고 쓰지 못하게 합니다" << true;
    QTest::newRow("log locked") << std::shared_ptr<std::exception>(log_error(
                                       FileOperation::kWrite, FileProblem::kLockedByAnotherProgram))
                                << "다른 프로그램이 이 파일을 잠그고 놓아 주지 않습니다" << true;
    // Also a log error, but no other program holds the file, so the advice must be absent.
    QTest::newRow("log on a full disk")
        << std::shared_ptr<std::exception>(log_error(
               FileOperation::kWrite, std::make_error_code(std::errc::no_space_on_device)))
        << "" << false;
    // A file that is read, not the log: no comparison to click for.
    QTest::newRow("file to load held open")
        << std::shared_ptr<std::exception>(std::make_shared<FileError>(
               FileOperation::kOpen, log, FileProblem::kHeldOpenByAnotherProgram))
        << "다른 프로그램이 이 파일을 열어 두고 쓰지 못하게 합니다" << false;
}

void TestWords::aLogThatAnotherProgramHoldsSaysWhatToDo() {
    QFETCH(std::shared_ptr<std::exception>, error);
    QFETCH(QString, reason);
    QFETCH(bool, what_to_do);
    const QString what =
        QStringLiteral("그 프로그램이 파일을 놓아 주면 왼쪽 창을 눌러 결과를 기록할 수 있습니다.");
    // The window's text starts with the plain description; the advice, when there is any, is its
    // last line.
    const QString box = DescribeErrorInWindow(*error);
    QVERIFY2(box.startsWith(DescribeError(*error)), qPrintable(box));
    QVERIFY2(box.contains(reason), qPrintable(box));
    // Compares both ways: the advice must end the text in the held and locked log rows, and must
    // not in the others.
    QCOMPARE(box.endsWith(u'\n' + what), what_to_do);
    // The command line has no pane to click.
    QVERIFY(!DescribeErrorOnOneLine(*error).contains(what));
}

// Runs with a core application and no GUI, so these tests need no display.
QTEST_GUILESS_MAIN(TestWords)
#include "tst_words.moc"
