#include "ui/U_Main.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFont>
#include <QIcon>
#include <QProgressBar>
#include <QShortcut>
#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

#include "core/compare/missing_lines.h"
#include "core/log/daily_log.h"
#include "core/system/memory_room.h"
#include "ui/click_notifier.h"
#include "ui/error_reporting.h"
#include "ui/file_chooser.h"
#include "ui/file_drop_notifier.h"
#include "ui/jobs/comparison_job.h"
#include "ui/jobs/job_runner.h"
#include "ui/jobs/near_miss_job.h"
#include "ui/jobs/pane_load_job.h"
#include "ui/pane/list_pane.h"
#include "ui/pane_capacity.h"
#include "ui/pane_tooltip.h"
#include "ui/result_marks.h"
#include "ui/screen_reader_notice.h"
#include "words/file_name.h"

namespace {

const QPoint kDesignedPosition(536, 308);

// Share of a pane load's progress that reading the file into lines takes;
// handing them to the pane takes the rest.
constexpr double kShareOfReadingTheFile = 0.9;

QFont DesignedFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Made when first asked for, once the event loop runs, so that the desktop's
// own chooser (a portal's, or its platform theme's) can stand in for it; kept
// after, so that it opens where it was left.
QFileDialog& FileChooser(QWidget* parent, QFileDialog*& chooser, const QString& name) {
    if (chooser == nullptr) {
        chooser = new QFileDialog(parent);
        chooser->setObjectName(name);
        SetUpFileChooser(*chooser);
    }
    return *chooser;
}

// A count as the words' plural forms take it.
int CountInWords(std::size_t count) {
    constexpr auto kMost = static_cast<std::size_t>(INT_MAX);
    return static_cast<int>(count < kMost ? count : kMost);
}

void ShowProgress(QProgressBar& indicator, double fraction) {
    const int span = indicator.maximum() - indicator.minimum();
    indicator.setValue(indicator.minimum() + static_cast<int>(std::lround(fraction * span)));
}

}  // namespace

TFrm_Main::TFrm_Main(QWidget* parent) : TFrm_Main(&quillfen::FileReading::Open, parent) {}

TFrm_Main::TFrm_Main(FileOpener open, QWidget* parent)
    : QWidget(parent),
      OpenDialog1(nullptr),
      OpenDialog2(nullptr),
      open_file_(std::move(open)),
      jobs_(new JobRunner(this)),
      result_marks_(nullptr),
      notice_(nullptr) {
    // The icon lives in this library's resources, which a static library
    // must register by hand.
    Q_INIT_RESOURCE(resources);
    setupUi(this);
    setFont(DesignedFont());
    setWindowIcon(QIcon(QStringLiteral(":/icons/quillfen.svg")));
    setFixedSize(size());
    move(kDesignedPosition);
    notice_ = new ScreenReaderNotice(this);

    connect(Button1, &QPushButton::clicked, this, &TFrm_Main::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFrm_Main::Button2Click);
    auto* memo1_clicks = new ClickNotifier(Memo1->viewport());
    connect(memo1_clicks, &ClickNotifier::clicked, this, &TFrm_Main::Memo1Click);
    BindComparisonKeys();
    connect(jobs_, &JobRunner::idle, this, &TFrm_Main::StartNextRequest);

    result_marks_ = new ResultMarks(Memo3, Memo2, [this](std::size_t line) {
        Memo2->SelectLine(line);
        Memo2->setFocus();
    });
    for (ListPane* pane : {Memo1, Memo2, Memo3}) {
        new PaneToolTip(pane);
    }
    AcceptDroppedFiles(Memo1->viewport(), *Memo1, *ProgressBar1);
    AcceptDroppedFiles(Memo2->viewport(), *Memo2, *ProgressBar2);
    // A table of lines that the right pane no longer holds gives its room back.
    connect(Memo2, &ListPane::textChanged, this, [this] {
        if (!RightTableHolds()) {
            right_table_.reset();
        }
    });
}

void TFrm_Main::BindComparisonKeys() {
    // The comparison from the keyboard, while the left pane has the focus.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return),
          QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, Memo1, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, &TFrm_Main::Memo1Click);
    }
}

void TFrm_Main::AcceptDroppedFiles(QWidget* viewport, ListPane& pane, QProgressBar& indicator) {
    auto* drops = new FileDropNotifier(viewport);
    connect(drops, &FileDropNotifier::filesDropped, this,
            [this, &pane, &indicator](const QStringList& names) {
                LoadFilesIntoPane(names, pane, indicator);
            });
}

bool TFrm_Main::IsBusy(State state) {
    return state != State::kIdle && state != State::kClosed;
}

bool TFrm_Main::CanMove(State from, State to) {
    // A request ends in StartNextRequest, which starts the next waiting load
    // or makes the window idle. A box that a step shows keeps its state.
    const bool next_request = to == State::kLoading || to == State::kIdle;
    switch (from) {
        case State::kIdle:
            // Files to load (none at all leaves it idle), a click on the left
            // pane, or closing.
            return next_request || to == State::kComparing || to == State::kClosed;
        case State::kLoading:
            // The right pane's table, once its last waiting file is in.
            return next_request || to == State::kPreparingRight || to == State::kClosed;
        case State::kPreparingRight:
            // A click while it was made compares once it is.
            return next_request || to == State::kComparing || to == State::kClosed;
        case State::kComparing:
            // The result shows and goes to the log; or the comparison failed.
            return to == State::kWritingLog || next_request || to == State::kClosed;
        case State::kWritingLog:
            // The marks, unless the result is empty. Closing waits for the log.
            return to == State::kMarkingNearMisses || next_request || to == State::kClosingAfterLog;
        case State::kMarkingNearMisses:
            return next_request || to == State::kClosed;
        case State::kClosingAfterLog:
            // Closing again waits too; the log's end closes the window.
            return to == State::kClosingAfterLog || to == State::kClosed;
        case State::kClosed:
            return to == State::kClosed;
    }
    return false;
}

void TFrm_Main::MoveTo(State next) {
    assert(CanMove(state_, next));
    const bool was_busy = IsBusy(state_);
    state_ = next;
    // Closing drops the files that wait, and stops what runs but the log.
    if (next == State::kClosingAfterLog || next == State::kClosed) {
        waiting_loads_.clear();
    }
    if (next == State::kClosed) {
        jobs_->Abandon();
    }
    const bool busy = IsBusy(next);
    if (busy == was_busy) {
        return;
    }
    // What the work reads and what it will change stay as they are.
    for (ListPane* pane : {Memo1, Memo2, Memo3}) {
        pane->setReadOnly(busy);
    }
    if (busy) {
        wait_cursor_.emplace();
    } else {
        wait_cursor_.reset();
        emit workDone();
    }
}

void TFrm_Main::closeEvent(QCloseEvent* event) {
    if (state_ == State::kWritingLog || state_ == State::kClosingAfterLog) {
        // Lines that went to the result go to the log whole; then the window goes.
        MoveTo(State::kClosingAfterLog);
        event->ignore();
        return;
    }
    MoveTo(State::kClosed);
    QWidget::closeEvent(event);
}

void TFrm_Main::Button1Click() {
    LoadPaneFromFile(OpenDialog1, QStringLiteral("OpenDialog1"), *Memo1, *ProgressBar1);
}

void TFrm_Main::Button2Click() {
    LoadPaneFromFile(OpenDialog2, QStringLiteral("OpenDialog2"), *Memo2, *ProgressBar2);
}

void TFrm_Main::LoadPaneFromFile(QFileDialog*& chooser, const QString& name, ListPane& pane,
                                 QProgressBar& indicator) {
    if (state_ != State::kIdle) {
        return;
    }
    LoadFilesIntoPane({ChooseFile(FileChooser(this, chooser, name))}, pane, indicator);
}

void TFrm_Main::LoadFilesIntoPanes(const QStringList& left, const QStringList& right) {
    // Both wait before either starts, so that a file for each pane can be
    // read at once.
    QueueLoads(left, *Memo1, *ProgressBar1);
    QueueLoads(right, *Memo2, *ProgressBar2);
    if (state_ == State::kIdle) {
        StartNextRequest();
    }
}

void TFrm_Main::LoadFilesIntoPane(const QStringList& names, ListPane& pane,
                                  QProgressBar& indicator) {
    QueueLoads(names, pane, indicator);
    if (state_ == State::kIdle) {
        StartNextRequest();
    }
}

void TFrm_Main::QueueLoads(const QStringList& names, ListPane& pane, QProgressBar& indicator) {
    for (const QString& name : names) {
        waiting_loads_.push_back({name, &pane, &indicator});
    }
}

void TFrm_Main::StartNextRequest() {
    // A click while the right pane's table was made, on the panes as they
    // stood then (they take no edits meanwhile), before files dropped since.
    if (std::exchange(comparison_waits_, false) && state_ == State::kPreparingRight &&
        right_table_) {
        FindMissingLinesIntoResult();
        return;
    }
    // Each file on its own: one that fails is reported and the rest still
    // load. Closing drops those that wait.
    while (!waiting_loads_.empty()) {
        const WaitingLoad load = waiting_loads_.front();
        waiting_loads_.pop_front();
        MoveTo(State::kLoading);
        if (const std::optional<WaitingLoad> beside = TakeLoadToReadBeside(load)) {
            StartTwoLoads(load, *beside);
            return;
        }
        if (StartLoad(load)) {
            return;
        }
    }
    if (state_ != State::kClosed) {
        MoveTo(State::kIdle);
    }
}

bool TFrm_Main::StartLoad(const WaitingLoad& load) {
    const std::filesystem::path path = FilePath(load.name);
    if (!FileExists(path)) {
        ShowInformation(this, tr("파일이 존재하지 않습니다"));
        return false;
    }
    QProgressBar& indicator = *load.indicator;
    // The job opens the file and refuses one too large before the indicator
    // moves: a file that cannot be loaded leaves it as it was. The right
    // pane's table is made once the file shows: there is nothing to make it
    // beside, and the file should not wait for it.
    jobs_->Start<LoadedFile>(
        QStringLiteral("load"),
        [open = open_file_, path, name = load.name](quillfen::WorkControl& control) {
            return ReadFileIntoEntries(open(path), name, quillfen::AvailableMemoryBytes(),
                                       kShareOfReadingTheFile, control);
        },
        [this, load](const auto& outcome) {
            RunReportingErrors(this, [&] {
                ShowLoadedFile(load, outcome());
                if (load.pane == Memo2 && !LoadWaitsFor(*Memo2) && !RightTableHolds()) {
                    PrepareRightTable();
                }
            });
        },
        [&indicator](double fraction) { ShowProgress(indicator, fraction); });
    return true;
}

std::optional<TFrm_Main::WaitingLoad> TFrm_Main::TakeLoadToReadBeside(const WaitingLoad& load) {
    if (waiting_loads_.empty() || waiting_loads_.front().pane == load.pane) {
        return std::nullopt;
    }
    // Only two files that are there to be read, whose sizes are known (a
    // pipe's or a device's is not), and which can be read at once as one.
    std::uint64_t bytes = 0;
    for (const WaitingLoad* one :
         {&load, static_cast<const WaitingLoad*>(&waiting_loads_.front())}) {
        std::error_code error;
        const std::filesystem::path path = FilePath(one->name);
        if (!std::filesystem::is_regular_file(path, error)) {
            return std::nullopt;
        }
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (error) {
            return std::nullopt;
        }
        bytes += size;
    }
    if (!FileCanBeRead(bytes, quillfen::AvailableMemoryBytes())) {
        return std::nullopt;
    }
    WaitingLoad beside = std::move(waiting_loads_.front());
    waiting_loads_.pop_front();
    return beside;
}

void TFrm_Main::StartTwoLoads(const WaitingLoad& first, const WaitingLoad& second) {
    auto progress = std::make_shared<TwoFilesProgress>();
    const auto to_read = [this, open = open_file_](const WaitingLoad& load) {
        return FileToRead{[open, path = FilePath(load.name)] { return open(path); }, load.name,
                          LoadMakesRightTable(load)};
    };
    jobs_->Start<TwoFilesRead>(
        QStringLiteral("load"),
        [first_file = to_read(first), second_file = to_read(second),
         progress](quillfen::WorkControl& control) {
            return ReadTwoFilesIntoEntries(first_file, second_file,
                                           quillfen::AvailableMemoryBytes(), kShareOfReadingTheFile,
                                           *progress, control);
        },
        [this, first, second](const auto& outcome) {
            RunReportingErrors(this, [&] {
                TwoFilesRead read = outcome();
                // In order, each error in its box, as one load after the other.
                const bool first_shown = ShowFileRead(first, std::move(read.first));
                // The window may have closed while a box of the first was open.
                if (state_ == State::kClosed) {
                    return;
                }
                const bool second_shown = ShowFileRead(second, std::move(read.second));
                const bool right_changed =
                    (first_shown && first.pane == Memo2) || (second_shown && second.pane == Memo2);
                if (state_ != State::kClosed && right_changed && !LoadWaitsFor(*Memo2) &&
                    !RightTableHolds()) {
                    PrepareRightTable();
                }
            });
        },
        [first, second, progress](double) {
            // Each indicator once its own file has come some way.
            if (const double fraction = progress->first; fraction > 0) {
                ShowProgress(*first.indicator, fraction);
            }
            if (const double fraction = progress->second; fraction > 0) {
                ShowProgress(*second.indicator, fraction);
            }
        });
}

bool TFrm_Main::ShowFileRead(const WaitingLoad& load, FileReadOutcome outcome) {
    bool shown = false;
    RunReportingErrors(this, [&] {
        if (const auto* failure = std::get_if<std::exception_ptr>(&outcome)) {
            std::rethrow_exception(*failure);
        }
        ShowLoadedFile(load, std::move(std::get<LoadedFile>(outcome)));
        shown = true;
    });
    return shown;
}

void TFrm_Main::ShowLoadedFile(const WaitingLoad& load, LoadedFile loaded) {
    ListPane& pane = *load.pane;
    ShowProgress(*load.indicator, kShareOfReadingTheFile);
    const std::size_t before = pane.list().Count();
    pane.AppendLines(std::move(loaded.entries));
    const std::size_t added = pane.list().Count() - before;
    ShowProgress(*load.indicator, 1.0);
    const QString file = DisplayedBaseName(load.name);
    PaneToolTip::Of(pane)->SetNote(tr("마지막 파일: %1 (%2)").arg(file, loaded.encoding));
    notice_->Announce(tr("%1: %n줄을 불러왔습니다", nullptr, CountInWords(added)).arg(file));
    // A table of the file's entries alone is the pane's when it held none.
    if (&pane == Memo2 && before == 0) {
        KeepRightTableOf(loaded);
    }
}

bool TFrm_Main::LoadMakesRightTable(const WaitingLoad& load) const {
    return load.pane == Memo2 && Memo2->list().Count() == 0 && !LoadWaitsFor(*Memo2);
}

void TFrm_Main::KeepRightTableOf(LoadedFile& loaded) {
    if (loaded.table_failure) {
        std::rethrow_exception(loaded.table_failure);
    }
    if (loaded.table) {
        right_table_ = std::move(loaded.table);
        right_table_version_ = Memo2->list().version();
    }
}

bool TFrm_Main::RightTableHolds() const {
    return right_table_ && right_table_version_ == Memo2->list().version();
}

bool TFrm_Main::LoadWaitsFor(const ListPane& pane) const {
    return std::any_of(waiting_loads_.begin(), waiting_loads_.end(),
                       [&](const WaitingLoad& load) { return load.pane == &pane; });
}

void TFrm_Main::PrepareRightTable() {
    MoveTo(State::kPreparingRight);
    right_table_.reset();
    jobs_->Start<std::shared_ptr<const quillfen::RightEntryTable>>(
        QStringLiteral("right table"),
        [right = quillfen::PaneSnapshot(Memo2->list())](quillfen::WorkControl& control) {
            return MakeRightEntryTable(right, control);
        },
        [this](const auto& outcome) {
            RunReportingErrors(this, [&] {
                std::shared_ptr<const quillfen::RightEntryTable> table = outcome();
                if (table->right().version() == Memo2->list().version()) {
                    right_table_version_ = table->right().version();
                    right_table_ = std::move(table);
                }
            });
        });
}

void TFrm_Main::Memo1Click() {
    // The right pane's table is made just after its load: a click there, as
    // soon as the load is told, waits for it rather than being lost.
    if (state_ == State::kPreparingRight) {
        comparison_waits_ = true;
        return;
    }
    if (state_ != State::kIdle) {
        return;
    }
    // A name typed last and then compared is compared whole.
    for (ListPane* pane : {Memo1, Memo2}) {
        pane->CommitPreedit();
    }
    FindMissingLinesIntoResult();
}

void TFrm_Main::FindMissingLinesIntoResult() {
    MoveTo(State::kComparing);
    // The panes as they stand at the click.
    quillfen::PaneSnapshot left(Memo1->list());
    quillfen::PaneSnapshot right(Memo2->list());
    // The right pane's table, where it was made of the pane as it stands.
    if (!RightTableHolds()) {
        right_table_.reset();
    }
    jobs_->Start<FoundMissingLines>(
        QStringLiteral("comparison"),
        [left = std::move(left), right, table = right_table_](quillfen::WorkControl& control) {
            return table ? FindMissingLinesInTable(left, *table, control)
                         : FindMissingLinesOfSnapshots(left, right, control);
        },
        [this, right](const auto& outcome) {
            RunReportingErrors(this, [&] {
                FoundMissingLines found = outcome();
                Memo3->ReplaceLines(std::move(found.entries));
                PaneToolTip::Of(*Memo3)->SetNote(
                    tr("마지막 비교에서 찾은 줄: %1").arg(found.count));
                AppendResultToDailyLog(quillfen::PaneSnapshot(Memo3->list()), right);
            });
        });
}

void TFrm_Main::AppendResultToDailyLog(const quillfen::PaneSnapshot& result,
                                       const quillfen::PaneSnapshot& right) {
    MoveTo(State::kWritingLog);
    jobs_->Start<bool>(
        QStringLiteral("daily log"),
        [result](quillfen::WorkControl&) {
            quillfen::AppendLinesToDailyLog(result.Entries());
            return true;
        },
        [this, result, right](const auto& outcome) {
            RunReportingErrors(this, [&] { outcome(); });
            if (state_ == State::kClosingAfterLog) {
                MoveTo(State::kClosed);
                close();
                return;
            }
            if (result.Count() > 0) {
                MarkNearMissesInResult(result, right);
            } else {
                AnnounceComparison(0, 0);
            }
        });
}

void TFrm_Main::MarkNearMissesInResult(const quillfen::PaneSnapshot& result,
                                       const quillfen::PaneSnapshot& right) {
    MoveTo(State::kMarkingNearMisses);
    jobs_->Start<NearMissMarks>(
        QStringLiteral("near misses"),
        [result, right](quillfen::WorkControl& control) {
            return FindNearMissMarks(result, right, control);
        },
        [this, result, right](const auto& outcome) {
            std::size_t near_misses = 0;
            RunReportingErrors(this, [&] {
                NearMissMarks found = outcome();
                // Marks belong to the panes they were found in.
                if (Memo3->list().version() != result.version() ||
                    Memo2->list().version() != right.version()) {
                    return;
                }
                result_marks_->Set(std::move(found.marks));
                near_misses = found.near_misses;
                if (found.near_misses > 0) {
                    PaneToolTip::Of(*Memo3)->SetNote(
                        tr("마지막 비교에서 찾은 줄: %1 (그중 %2줄은 오른쪽에 다른 꼴로 있음)")
                            .arg(result.Count())
                            .arg(found.near_misses));
                }
            });
            AnnounceComparison(result.Count(), near_misses);
        });
}

void TFrm_Main::AnnounceComparison(std::size_t found, std::size_t near_misses) {
    if (found == 0) {
        notice_->Announce(tr("없는 줄이 없습니다"));
        return;
    }
    QString news = tr("없는 줄 %n줄", nullptr, CountInWords(found));
    if (near_misses > 0) {
        news += tr(" (그중 %n줄은 오른쪽에 다른 꼴로 있음)", nullptr, CountInWords(near_misses));
    }
    notice_->Announce(news);
}
