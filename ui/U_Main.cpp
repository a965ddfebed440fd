#include "ui/U_Main.h"

#include <QFileDialog>
#include <QFont>
#include <QIcon>
#include <QProgressBar>
#include <QShortcut>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <thread>

#include "core/daily_log.h"
#include "core/missing_lines.h"
#include "core/near_miss.h"
#include "core/text_file_reading.h"
#include "core/threads.h"
#include "ui/click_notifier.h"
#include "ui/error_reporting.h"
#include "ui/file_chooser.h"
#include "ui/file_drop_notifier.h"
#include "ui/file_name.h"
#include "ui/handler_gate.h"
#include "ui/pane/list_pane.h"
#include "ui/pane_capacity.h"
#include "ui/pane_tooltip.h"
#include "ui/result_marks.h"
#include "ui/wait_cursor.h"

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

QFileDialog* MakeFileChooser(QWidget* parent, const QString& name) {
    auto* chooser = new QFileDialog(parent);
    chooser->setObjectName(name);
    SetUpFileChooser(*chooser);
    return chooser;
}

}  // namespace

TFrm_Main::TFrm_Main(QWidget* parent)
    : QWidget(parent),
      OpenDialog1(MakeFileChooser(this, QStringLiteral("OpenDialog1"))),
      OpenDialog2(MakeFileChooser(this, QStringLiteral("OpenDialog2"))),
      gate_(new HandlerGate(this)),
      result_marks_(nullptr) {
    // The icon lives in this library's resources, which a static library
    // must register by hand.
    Q_INIT_RESOURCE(resources);
    setupUi(this);
    setFont(DesignedFont());
    setWindowIcon(QIcon(QStringLiteral(":/icons/quillfen.svg")));
    setFixedSize(size());
    move(kDesignedPosition);

    connect(Button1, &QPushButton::clicked, this, &TFrm_Main::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFrm_Main::Button2Click);
    auto* memo1_clicks = new ClickNotifier(Memo1->viewport());
    connect(memo1_clicks, &ClickNotifier::clicked, this, &TFrm_Main::Memo1Click);
    BindComparisonKeys();

    result_marks_ = new ResultMarks(Memo3, Memo2, [this](std::size_t line) {
        Memo2->SelectLine(line);
        Memo2->setFocus();
    });
    for (ListPane* pane : {Memo1, Memo2, Memo3}) {
        new PaneToolTip(pane);
    }
    auto* memo1_drops = new FileDropNotifier(Memo1->viewport());
    connect(memo1_drops, &FileDropNotifier::filesDropped, this,
            [this](const QStringList& names) { LoadFilesIntoPane(names, *Memo1, *ProgressBar1); });
    auto* memo2_drops = new FileDropNotifier(Memo2->viewport());
    connect(memo2_drops, &FileDropNotifier::filesDropped, this,
            [this](const QStringList& names) { LoadFilesIntoPane(names, *Memo2, *ProgressBar2); });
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

void TFrm_Main::Button1Click() {
    gate_->Run([this] {
        RunReportingErrors(this, [this] { LoadPaneFromFile(*OpenDialog1, *Memo1, *ProgressBar1); });
    });
}

void TFrm_Main::Button2Click() {
    gate_->Run([this] {
        RunReportingErrors(this, [this] { LoadPaneFromFile(*OpenDialog2, *Memo2, *ProgressBar2); });
    });
}

void TFrm_Main::Memo1Click() {
    // A name typed last and then compared is compared whole.
    for (ListPane* pane : {Memo1, Memo2}) {
        pane->CommitPreedit();
    }
    gate_->Run([this] { RunReportingErrors(this, [this] { FindMissingLinesIntoResult(); }); });
}

void TFrm_Main::ShowProgress(QProgressBar& indicator, double fraction) {
    const int span = indicator.maximum() - indicator.minimum();
    indicator.setValue(indicator.minimum() + static_cast<int>(std::lround(fraction * span)));
    gate_->BetweenSteps();
}

void TFrm_Main::LoadPaneFromFile(QFileDialog& chooser, ListPane& pane, QProgressBar& indicator) {
    LoadNamedFileIntoPane(ChooseFile(chooser), pane, indicator);
}

void TFrm_Main::LoadFilesIntoPanes(const QStringList& left, const QStringList& right) {
    if (!left.isEmpty()) {
        LoadFilesIntoPane(left, *Memo1, *ProgressBar1);
    }
    if (!right.isEmpty()) {
        LoadFilesIntoPane(right, *Memo2, *ProgressBar2);
    }
}

void TFrm_Main::LoadFilesIntoPane(const QStringList& names, ListPane& pane,
                                  QProgressBar& indicator) {
    gate_->Run([this, names, &pane, &indicator] {
        // Each file on its own: one that fails is reported and the rest still load.
        for (const QString& name : names) {
            RunReportingErrors(this, [&] { LoadNamedFileIntoPane(name, pane, indicator); });
        }
    });
}

void TFrm_Main::LoadNamedFileIntoPane(const QString& name, ListPane& pane,
                                      QProgressBar& indicator) {
    if (!FileExists(name)) {
        ShowInformation(this, QStringLiteral("파일이 존재하지 않습니다"));
        return;
    }
    const std::optional<std::uint64_t> available = AvailableMemoryBytes();
    const std::filesystem::path path = FileNameBytes(name).toStdString();
    std::error_code no_size;
    const std::uintmax_t size = std::filesystem::file_size(path, no_size);
    RefuseFileTooLargeToRead(name, no_size ? 0 : size, available);
    const WaitCursor wait;
    ShowProgress(indicator, 0.0);
    QString encoding;
    try {
        quillfen::TextFileLines file = quillfen::ReadTextFileLines(
            path, [&](double done) { ShowProgress(indicator, kShareOfReadingTheFile * done); },
            [&](const quillfen::TextShape& shape) {
                RefuseLinesPaneCannotHold(name, shape.lines, shape.text_bytes, available);
            });
        encoding = QString::fromStdString(quillfen::DescribeEncoding(
            file.encoding, file.lines_in_other_encoding, file.damaged_lines));
        ShowProgress(indicator, kShareOfReadingTheFile);
        pane.AppendLines(std::move(file.lines));
    } catch (const std::bad_alloc&) {
        throw PaneTooLargeError(QStringLiteral("메모리가 부족합니다:\n") + DisplayedFileName(name));
    }
    ShowProgress(indicator, 1.0);
    PaneToolTip::Of(pane)->SetNote(QStringLiteral("마지막 파일: %1 (%2)")
                                       .arg(DisplayedFileName(name.section(u'/', -1)), encoding));
}

void TFrm_Main::FindMissingLinesIntoResult() {
    const WaitCursor wait;
    // The window repaints between the steps, which take a tenth of a second
    // or so each with a million lines a pane.
    const std::vector<std::string_view> left = Memo1->list().Entries();
    const std::vector<std::string_view> right = Memo2->list().Entries();
    gate_->BetweenSteps();
    const std::vector<std::string_view> missing = quillfen::FindMissingLines(left, right);
    gate_->BetweenSteps();
    Memo3->ReplaceLines(missing);
    PaneToolTip::Of(*Memo3)->SetNote(
        QStringLiteral("마지막 비교에서 찾은 줄: %1").arg(missing.size()));
    // Why some result lines look present is a handler of its own, from the
    // event loop once the result shows, unless the panes change before it.
    QMetaObject::invokeMethod(
        this,
        [this, result = Memo3->list().version(), right_pane = Memo2->list().version()] {
            gate_->Run([this, result, right_pane] {
                if (Memo3->list().version() == result && Memo2->list().version() == right_pane) {
                    RunReportingErrors(this, [this] { MarkNearMissesInResult(); });
                }
            });
        },
        Qt::QueuedConnection);
    gate_->BetweenSteps();
    AppendToDailyLog(missing);
}

void TFrm_Main::MarkNearMissesInResult() {
    const WaitCursor wait;
    const std::vector<std::string_view> right = Memo2->list().Entries();
    const std::vector<std::string_view> result = Memo3->list().Entries();
    const std::size_t near_misses = MarkNearMisses(right, result);
    if (near_misses > 0) {
        PaneToolTip::Of(*Memo3)->SetNote(
            QStringLiteral("마지막 비교에서 찾은 줄: %1 (그중 %2줄은 오른쪽에 다른 꼴로 있음)")
                .arg(result.size())
                .arg(near_misses));
    }
}

std::size_t TFrm_Main::MarkNearMisses(std::span<const std::string_view> right,
                                      std::span<const std::string_view> missing) {
    constexpr qsizetype kShownRightText = 60;
    // On threads of its own, while the window repaints: with most of a
    // million lines missing this takes a good part of a second. The panes
    // cannot change meanwhile, since input waits for the handler.
    std::vector<std::optional<quillfen::NearMiss>> near;
    {
        std::exception_ptr failure;
        std::atomic<bool> done = false;
        const std::jthread worker([&] {
            try {
                near = quillfen::FindNearMisses(right, missing, quillfen::UsableThreads());
            } catch (...) {
                failure = std::current_exception();
            }
            done = true;
        });
        while (!done) {
            gate_->BetweenSteps();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    std::map<std::size_t, ResultMarks::Mark> marks;
    std::size_t near_misses = 0;
    for (std::size_t k = 0; k < missing.size(); ++k) {
        if (near[k]) {
            QStringList differences;
            for (const std::string& difference : near[k]->differences) {
                differences << QString::fromStdString(difference);
            }
            QString shown =
                QString::fromUtf8(right[near[k]->right_index].data(),
                                  static_cast<qsizetype>(right[near[k]->right_index].size()));
            if (shown.size() > kShownRightText) {
                shown = shown.left(kShownRightText) + QStringLiteral("…");
            }
            marks[k] = {QStringLiteral("오른쪽 %1번째 줄 '%2'과 다릅니다: %3")
                            .arg(near[k]->right_index + 1)
                            .arg(shown, differences.join(QStringLiteral(", "))),
                        near[k]->right_index};
            ++near_misses;
        } else if (const auto blank = quillfen::DescribeLooksBlank(missing[k])) {
            marks[k] = {QStringLiteral("빈 줄처럼 보이지만 이런 문자가 있습니다: %1")
                            .arg(QString::fromStdString(*blank)),
                        std::nullopt};
        }
    }
    result_marks_->Set(std::move(marks));
    return near_misses;
}

void TFrm_Main::AppendToDailyLog(std::span<const std::string_view> lines) {
    quillfen::DailyLogSource source = quillfen::SystemDailyLogSource();
    source.while_waiting = [this] { gate_->BetweenSteps(); };
    quillfen::AppendLinesToDailyLog(lines, source);
}
