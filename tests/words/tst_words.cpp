#include <QTest>

#include "words/encoding_text.h"
#include "words/near_miss_text.h"
#include "words/translations.h"

using quillfen::Difference;
using quillfen::TextEncoding;

// The words that the core's findings are told in: the near misses'
// differences and the encodings a file was read in, in each language.
class TestWords : public QObject {
    Q_OBJECT

  private slots:
    void findingsAreToldInTheDesktopsLanguage_data();
    void findingsAreToldInTheDesktopsLanguage();
};

void TestWords::findingsAreToldInTheDesktopsLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("Korean") << "ko_KR"
                            << QStringList{"끝에 U+00A0 NO-BREAK SPACE",
                                           "공백 2칸 / 1칸",
                                           "대소문자",
                                           "전각 문자 U+FF21 FULLWIDTH LATIN CAPITAL LETTER A",
                                           "U+2011 NON-BREAKING HYPHEN / U+002D HYPHEN-MINUS",
                                           "UTF-8 + CP949 (3줄)",
                                           "UTF-16 BE, 깨진 문자가 있는 줄 2줄",
                                           "UTF-8, NUL 바이트가 있는 줄 4줄",
                                           "CP949"};
    QTest::newRow("English") << "en_US"
                             << QStringList{"at the end: U+00A0 NO-BREAK SPACE",
                                            "spaces: 2 / 1",
                                            "letter case",
                                            "full-width character U+FF21 FULLWIDTH LATIN "
                                            "CAPITAL LETTER A",
                                            "U+2011 NON-BREAKING HYPHEN / U+002D HYPHEN-MINUS",
                                            "UTF-8 + CP949 (3 lines)",
                                            "UTF-16 BE, 2 lines with broken characters",
                                            "UTF-8, 4 lines with NUL bytes",
                                            "CP949"};
}

void TestWords::findingsAreToldInTheDesktopsLanguage() {
    QFETCH(QString, locale);
    QFETCH(QStringList, words);
    const Translations translations{QLocale(locale)};
    const QStringList told = {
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
    QCOMPARE(told, words);
}

QTEST_GUILESS_MAIN(TestWords)
#include "tst_words.moc"
