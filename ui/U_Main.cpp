#include "ui/U_Main.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QProgressBar>
#include <QShortcut>
#include <cmath>

#include "core/daily_log.h"
#include "core/missing_lines.h"
#include "core/text_file_reading.h"
#include "ui/click_notifier.h"
#include "ui/error_reporting.h"
#include "ui/file_chooser.h"
#include "ui/file_drop_notifier.h"
#include "ui/handler_gate.h"
#include "ui/pane/list_pane.h"
#include "ui/pane_capacity.h"
#include "ui/pane_tooltip.h"
#include "ui/wait_cursor.h"

TFrm_Main* Frm_Main = nullptr;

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
      gate_(new HandlerGate(this)) {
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
    RefuseFileTooLargeToRead(name, QFileInfo(name).size(), available);
    const WaitCursor wait;
    ShowProgress(indicator, 0.0);
    QString encoding;
    try {
        quillfen::TextFileLines file = quillfen::ReadTextFileLines(
            QFile::encodeName(name).toStdString(),
            [&](double done) { ShowProgress(indicator, kShareOfReadingTheFile * done); },
            [&](const quillfen::TextShape& shape) {
                RefuseLinesPaneCannotHold(name, shape.lines, shape.text_bytes, available);
            });
        encoding = QString::fromStdString(
            quillfen::DescribeEncoding(file.encoding, file.lines_in_other_encoding));
        ShowProgress(indicator, kShareOfReadingTheFile);
        pane.AppendLines(std::move(file.lines));
    } catch (const std::bad_alloc&) {
        throw PaneTooLargeError(QStringLiteral("메모리가 부족합니다:\n") + name);
    }
    ShowProgress(indicator, 1.0);
    PaneToolTip::Of(pane)->SetNote(
        QStringLiteral("마지막 파일: %1 (%2)").arg(QFileInfo(name).fileName(), encoding));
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
    gate_->BetweenSteps();
    PaneToolTip::Of(*Memo3)->SetNote(
        QStringLiteral("마지막 비교에서 찾은 줄: %1").arg(missing.size()));
    AppendToDailyLog(missing);
}

void TFrm_Main::AppendToDailyLog(std::span<const std::string_view> lines) {
    quillfen::DailyLogSource source = quillfen::SystemDailyLogSource();
    source.while_waiting = [this] { gate_->BetweenSteps(); };
    quillfen::AppendLinesToDailyLog(lines, source);
}
