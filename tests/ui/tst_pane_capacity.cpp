#include <sys/resource.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stop_token>
#include <vector>

#include "core/system/memory_room.h"
#include "core/system/work_control.h"
#include "ui/jobs/pane_load_job.h"
#include "ui/pane_capacity.h"
#include "words/file_name.h"

class TestPaneCapacity : public QObject {
    Q_OBJECT

  private slots:
    void refusesWhatMemoryCannotHold_data();
    void refusesWhatMemoryCannotHold();
    void aLoadRefusesByTheSizeBeforeReadingAndThenByTheLines_data();
    void aLoadRefusesByTheSizeBeforeReadingAndThenByTheLines();
    void shortLinesAreRefusedBeforeTheyAreSplit();
};

namespace {

// Lowers the process's address-space limit to what it uses now plus
// `headroom` bytes, and puts the old limit back when it goes.
class AddressSpaceLimit {
  public:
    explicit AddressSpaceLimit(std::uint64_t headroom) {
        ::getrlimit(RLIMIT_AS, &saved_);
        // Under a limit, what is left of it is the limit less what is used.
        constexpr rlim_t kProbe = rlim_t{8} << 30;
        const rlimit probe{kProbe, saved_.rlim_max};
        ::setrlimit(RLIMIT_AS, &probe);
        const std::uint64_t used = kProbe - quillfen::AvailableMemoryBytes().value_or(0);
        const rlimit lowered{static_cast<rlim_t>(used + headroom), saved_.rlim_max};
        ::setrlimit(RLIMIT_AS, &lowered);
    }
    ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &saved_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

  private:
    rlimit saved_{};
};

}  // namespace

void TestPaneCapacity::refusesWhatMemoryCannotHold_data() {
    QTest::addColumn<quint64>("file_bytes");
    QTest::addColumn<quint64>("entries");
    QTest::addColumn<quint64>("available");
    QTest::addColumn<bool>("read_refused");
    QTest::addColumn<bool>("pane_refused");
    constexpr quint64 GiB = quint64{1} << 30;
    // A million lines of 25 bytes need about 105 MB.
    QTest::newRow("a million lines, plenty free")
        << 25'000'000ull << 1'000'000ull << 8 * GiB << false << false;
    // GiB / 10 less 6 MiB is 101,082,726 bytes, just short of the 105 MB needed, so this row pins
    // the estimate closely from below.
    QTest::newRow("a million lines, 96 MB free")
        << 25'000'000ull << 1'000'000ull << GiB / 10 - 6 * (1ull << 20) << false << true;
    // 1 GiB of two-byte lines: over 40 GB for the pane, and 3 GB just to read.
    QTest::newRow("1 GiB of short lines, 20 GB free")
        << GiB << GiB / 2 << 20 * GiB << false << true;
    // Here only reading fails: a single entry fits the pane, so neither check can stand in for the
    // other.
    QTest::newRow("10 GiB file, 20 GB free") << 10 * GiB << 1ull << 20 * GiB << true << false;
}

void TestPaneCapacity::refusesWhatMemoryCannotHold() {
    QFETCH(quint64, file_bytes);
    QFETCH(quint64, entries);
    QFETCH(quint64, available);
    QFETCH(bool, read_refused);
    QFETCH(bool, pane_refused);
    const auto read = WhyFileTooLargeToRead(file_bytes, available);
    QCOMPARE(read.has_value(), read_refused);
    const auto pane = WhyPaneCannotHold(entries, file_bytes, available);
    QCOMPARE(pane.has_value(), pane_refused);
    if (pane) {
        QVERIFY2(pane->contains(QStringLiteral("너무 커서")), qPrintable(*pane));
        // The count must appear as plain digits, since QString::number adds no group separators.
        QVERIFY(pane->contains(QString::number(entries)));
    }
}

void TestPaneCapacity::aLoadRefusesByTheSizeBeforeReadingAndThenByTheLines_data() {
    QTest::addColumn<quint64>("available");
    // The start of the expected message; an empty string means the load must succeed.
    QTest::addColumn<QString>("refusal");
    // 100,000 lines of one letter: 200 kB to read, and about 8 MB in a pane.
    QTest::newRow("room for both") << (quint64{1} << 30) << QString();
    // At about three bytes of memory for each byte read, 200 kB needs some 600 kB: more than
    // 500,000 but well within the 2,000,000 of the next row.
    QTest::newRow("too large to read")
        << quint64{500'000} << QStringLiteral("파일이 너무 커서 읽을 수 없습니다");
    QTest::newRow("room to read, not for the lines")
        << quint64{2'000'000} << QStringLiteral("파일이 너무 커서 목록에 담을 수 없습니다");
}

void TestPaneCapacity::aLoadRefusesByTheSizeBeforeReadingAndThenByTheLines() {
    QFETCH(quint64, available);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("short lines.txt"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < 100'000; ++i) {
        file.write("a\n");
    }
    file.close();
    // Declared before the control, whose callback holds a reference to it. A default stop_token
    // never asks for a stop, so no load here ends by being cancelled.
    std::vector<double> heard;
    quillfen::WorkControl control(std::stop_token(),
                                  [&](double fraction) { heard.push_back(fraction); });
    try {
        const LoadedFile loaded = ReadFileIntoEntries(quillfen::FileReading::Open(FilePath(name)),
                                                      name, available, 0.9, control);
        // Getting this far means nothing was refused, so a row that expects a refusal fails here.
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        // The 100,000 line ends part the text into 100,001 pieces, and the empty one after the
        // last line end is counted.
        QCOMPARE(quillfen::CountOf(loaded.entries), std::size_t{100'001});
    } catch (const PaneTooLargeError& error) {
        QVERIFY2(!refusal.isEmpty() && error.message().startsWith(refusal),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains(name), qPrintable(error.message()));
        // Refused by its size, the file was not read: no progress was heard.
        QCOMPARE(heard.empty(), refusal.contains(QStringLiteral("읽을 수 없습니다")));
    }
}

void TestPaneCapacity::shortLinesAreRefusedBeforeTheyAreSplit() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than any limit leaves");
#endif
    // Fifty million blank lines: 50 MB to read, but 800 MB for their views
    // once split, more than the limit leaves, and 4 GB in a pane.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("blank lines.txt"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(QByteArray(50'000'000, '\n')), qint64{50'000'000});
    file.close();
    quillfen::WorkControl control;
    QString message;
    {
        const AddressSpaceLimit limit(300 << 20);
        try {
            ReadFileIntoEntries(quillfen::FileReading::Open(FilePath(name)), name,
                                quillfen::AvailableMemoryBytes(), 0.9, control);
        } catch (const PaneTooLargeError& error) {
            message = error.message();
        }
    }
    QVERIFY2(message.startsWith(QStringLiteral("파일이 너무 커서 목록에 담을 수 없습니다")),
             qPrintable(message));
}

QTEST_MAIN(TestPaneCapacity)
#include "tst_pane_capacity.moc"
