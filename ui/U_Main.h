#pragma once

#include <QWidget>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "core/pane/pane_snapshot.h"
#include "core/system/file_reading.h"
#include "ui/jobs/pane_load_job.h"
#include "ui/wait_cursor.h"
#include "ui_U_Main.h"

namespace quillfen {
class RightEntryTable;
}  // namespace quillfen

class JobRunner;
class ResultMarks;
class QFileDialog;
class ListPane;
class QProgressBar;
class ScreenReaderNotice;

// The program's one window: a left and a right pane, each with its load button,
// progress indicator and list, and the result pane below them. Loading a file
// appends its lines to a pane; a click on the left pane lists the left lines
// that the right pane lacks and records them in the daily log.
//
// The work runs as jobs beside the event loop (see JobRunner), one request at
// a time: while one runs, the panes take no edit, a second request is
// refused, and files dropped meanwhile wait their turn.
class TFrm_Main : public QWidget, private Ui::TFrm_Main {
    Q_OBJECT
  public:
    // How a load opens its file, on the job's thread.
    using FileOpener = std::function<quillfen::FileReading(const std::filesystem::path& path)>;

    explicit TFrm_Main(QWidget* parent = nullptr);
    // The window whose loads open their files with `open` instead of
    // FileReading::Open; what they check and read stays the same.
    explicit TFrm_Main(FileOpener open, QWidget* parent = nullptr);

    // Loads `left` into the left pane and `right` into the right pane, in
    // order, as their buttons would, once the window is free; each error in
    // its box.
    void LoadFilesIntoPanes(const QStringList& left, const QStringList& right);

    // Whether a request is being carried out.
    bool IsWorking() const { return IsBusy(state_); }

  signals:
    // The request being carried out, and any waiting, are done.
    void workDone();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private slots:
    void Button1Click();
    void Button2Click();
    void Memo1Click();

  private:
    // What the window is doing. One request (a file to load, a comparison)
    // runs at a time; files that come meanwhile wait in waiting_loads_.
    enum class State {
        kIdle,               // nothing runs: the panes take edits, clicks and files
        kLoading,            // a file is checked, read and appended to its pane
        kPreparingRight,     // the right pane's lines, loaded, are made ready to be compared with
        kComparing,          // the left lines that the right pane lacks are found
        kWritingLog,         // the result is appended to the daily log
        kMarkingNearMisses,  // the result's near misses are found and marked
        kClosingAfterLog,    // asked to close while the log was written: closes once it is
        kClosed,             // closed: what ran is abandoned, and nothing starts any more
    };
    // While busy, the panes take no edit and the wait cursor shows.
    static bool IsBusy(State state);
    // The ways from one state to the next, all in one place.
    static bool CanMove(State from, State to);
    // Moves the window to `next`, and shows it.
    void MoveTo(State next);

    struct WaitingLoad {
        QString name;
        ListPane* pane;
        QProgressBar* indicator;
    };

    // Asks for a file with `chooser` (made on first use, named `name`) and
    // loads it into `pane`.
    void LoadPaneFromFile(QFileDialog*& chooser, const QString& name, ListPane& pane,
                          QProgressBar& indicator);
    void BindComparisonKeys();
    void AcceptDroppedFiles(QWidget* viewport, ListPane& pane, QProgressBar& indicator);
    void LoadFilesIntoPane(const QStringList& names, ListPane& pane, QProgressBar& indicator);
    void QueueLoads(const QStringList& names, ListPane& pane, QProgressBar& indicator);
    // After each request, and when files come to the idle window: starts the
    // loads that wait, in order, until one runs as a job; with none left, the
    // window is idle.
    void StartNextRequest();
    // Starts the load of `load` as a job; false when it ended before that
    // (no such file), having said so.
    bool StartLoad(const WaitingLoad& load);
    // The load that waits next, taken from the queue, when it is for the
    // other pane and both files can be read at once (the window given a file
    // for each pane); nothing otherwise.
    std::optional<WaitingLoad> TakeLoadToReadBeside(const WaitingLoad& load);
    // Reads both files at once as one job, and shows them in their panes
    // in turn, as two loads one after the other would.
    void StartTwoLoads(const WaitingLoad& first, const WaitingLoad& second);
    // Appends a file read into its pane, and tells so.
    void ShowLoadedFile(const WaitingLoad& load, LoadedFile loaded);
    // The same for one of two files read at once, or its error in a box;
    // whether it was shown.
    bool ShowFileRead(const WaitingLoad& load, FileReadOutcome outcome);

    // Whether `load`, read beside a file for the other pane, makes the right
    // pane's table too, while the other file is still read: the right pane's
    // last waiting load, into the pane while it holds nothing, so that the
    // table of the file's entries alone is the pane's.
    bool LoadMakesRightTable(const WaitingLoad& load) const;
    // Keeps the table that came with a load into the right pane, which held
    // nothing before it; throws what making it threw.
    void KeepRightTableOf(LoadedFile& loaded);
    // After the right pane's last waiting load, where it brought no table:
    // the table of its lines that the comparison searches, made as a job
    // once the file shows.
    void PrepareRightTable();
    // Whether the right pane's table is of the pane as it stands.
    bool RightTableHolds() const;
    bool LoadWaitsFor(const ListPane& pane) const;

    // The comparison's steps, each a job started by the one before.
    void FindMissingLinesIntoResult();
    void AppendResultToDailyLog(const quillfen::PaneSnapshot& result,
                                const quillfen::PaneSnapshot& right);
    // Marks the result lines that the right pane holds in another form, or
    // that only look blank.
    void MarkNearMissesInResult(const quillfen::PaneSnapshot& result,
                                const quillfen::PaneSnapshot& right);
    // Tells screen readers what the comparison found, once its work is done.
    void AnnounceComparison(std::size_t found, std::size_t near_misses);

    QFileDialog* OpenDialog1;
    QFileDialog* OpenDialog2;
    FileOpener open_file_;
    JobRunner* jobs_;
    ResultMarks* result_marks_;
    ScreenReaderNotice* notice_;
    std::deque<WaitingLoad> waiting_loads_;
    // The right pane's table, kept while the pane stays at the version that
    // it holds the entries of.
    std::shared_ptr<const quillfen::RightEntryTable> right_table_;
    std::uint64_t right_table_version_ = 0;
    // A click came while that table was made.
    bool comparison_waits_ = false;
    State state_ = State::kIdle;
    std::optional<WaitCursor> wait_cursor_;
};
