#include <sys/resource.h>

#include <QTest>

#include "ui/pane_capacity.h"

class TestPaneCapacity : public QObject {
    Q_OBJECT

  private slots:
    void refusesWhatMemoryCannotHold_data();
    void refusesWhatMemoryCannotHold();
    void availableMemoryHeedsTheProcessLimit();
};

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
    QTest::newRow("a million lines, 96 MB free")
        << 25'000'000ull << 1'000'000ull << GiB / 10 - 6 * (1ull << 20) << false << true;
    // 1 GiB of two-byte lines: over 40 GB for the pane, and 3 GB just to read.
    QTest::newRow("1 GiB of short lines, 20 GB free")
        << GiB << GiB / 2 << 20 * GiB << false << true;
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
        QVERIFY(pane->contains(QString::number(entries)));
    }
}

void TestPaneCapacity::availableMemoryHeedsTheProcessLimit() {
    const std::optional<std::uint64_t> unlimited = AvailableMemoryBytes();
    QVERIFY(unlimited.value_or(0) > 0);
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than any limit leaves");
#endif
    rlimit saved{};
    QVERIFY(::getrlimit(RLIMIT_AS, &saved) == 0);
    // Well above what the process uses, well below what the machine has.
    constexpr rlim_t kLimit = rlim_t{2} << 30;
    const rlimit lowered{kLimit, saved.rlim_max};
    QVERIFY(::setrlimit(RLIMIT_AS, &lowered) == 0);
    const std::optional<std::uint64_t> limited = AvailableMemoryBytes();
    ::setrlimit(RLIMIT_AS, &saved);
    QVERIFY(limited.has_value());
    QVERIFY(*limited < kLimit);
    QVERIFY(*limited > kLimit / 2);
}

QTEST_MAIN(TestPaneCapacity)
#include "tst_pane_capacity.moc"
