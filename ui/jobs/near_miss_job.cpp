/*
 * Builds the user-facing marks for result lines that deserve a second look. One search over the
 * whole right snapshot answers for all result entries at once, and the loop reads its answers by
 * the same index. A line with no near miss is then tested for characters that only look blank; a
 * line with neither finding gets no mark.
 */
#include "ui/jobs/near_miss_job.h"

#include <QCoreApplication>
#include <QStringList>

#include "core/compare/near_miss.h"
#include "core/system/threads.h"
#include "words/near_miss_text.h"

NearMissMarks FindNearMissMarks(const quillfen::PaneSnapshot& result_snapshot,
                                const quillfen::PaneSnapshot& right_snapshot,
                                quillfen::WorkControl& control) {
    constexpr qsizetype kShownRightText = 60;
    const quillfen::EntryViews missing = result_snapshot.Entries();
    const std::vector<std::optional<quillfen::NearMiss>> near =
        quillfen::FindNearMisses(right_snapshot, missing, quillfen::UsableThreads(), control);
    NearMissMarks found;
    for (std::size_t k = 0; k < missing.size(); ++k) {
        if (const std::optional<quillfen::NearMiss>& near_miss = near[k]) {
            QStringList differences;
            for (const quillfen::Difference& difference : near_miss->differences) {
                differences << DescribeDifference(difference);
            }
            const std::string_view right_line = right_snapshot.Entry(near_miss->right_index);
            QString shown =
                QString::fromUtf8(right_line.data(), static_cast<qsizetype>(right_line.size()));
            // Counted in UTF-16 units: a line of 60 is shown whole, one of 61 as its first 60 and
            // the ellipsis.
            if (shown.size() > kShownRightText) {
                shown = shown.left(kShownRightText) + QStringLiteral("…");
            }
            found.marks[k] = {
                QCoreApplication::translate("NearMisses", "오른쪽 %1번째 줄 '%2'과 다릅니다: %3")
                    .arg(near_miss->right_index + 1)
                    .arg(shown, differences.join(QStringLiteral(", "))),
                near_miss->right_index};
            ++found.near_misses;
        } else if (const auto blank = quillfen::DescribeLooksBlank(missing[k])) {
            found.marks[k] = {QCoreApplication::translate(
                                  "NearMisses", "빈 줄처럼 보이지만 이런 문자가 있습니다: %1")
                                  .arg(QString::fromStdString(*blank)),
                              std::nullopt};
        }
    }
    return found;
}
