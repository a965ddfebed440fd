#include <QTest>

#include "words/encoding_text.h"
#include "words/near_miss_text.h"
#include "words/translations.h"

using quillfen::Difference;
using quillfen::TextEncoding;

namespace {

// The words that the core's findings are told in: the near misses'
// differences and the encodings a file was read in.
QStringList TellFindings() {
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

class TestWords : public QObject {
    Q_OBJECT

  private slots:
    void findingsAreToldInEnglishUnderAnEnglishDesktop();
    void otherDesktopsKeepTheKoreanSourceWords_data();
    void otherDesktopsKeepTheKoreanSourceWords();
};

void TestWords::findingsAreToldInEnglishUnderAnEnglishDesktop() {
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
    const Translations translations{QLocale("en_US")};
    QCOMPARE(TellFindings(), english);
}

void TestWords::otherDesktopsKeepTheKoreanSourceWords_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("Korean") << "ko_KR";
    // A language we have no words for keeps the Korean ones.
    QTest::newRow("C") << "C";
}

void TestWords::otherDesktopsKeepTheKoreanSourceWords() {
    QFETCH(QString, locale);
    // The source words are what the findings are told in before any
    // translation is installed.
    const QStringList source_words = TellFindings();
    const Translations translations{QLocale(locale)};
    QCOMPARE(TellFindings(), source_words);
}

QTEST_GUILESS_MAIN(TestWords)
#include "tst_words.moc"
