#pragma once

#include <QWidget>
#include <span>
#include <string_view>

#include "ui_U_Main.h"

class HandlerGate;
class ResultMarks;
class QFileDialog;
class ListPane;
class QProgressBar;

// The program's one window: a left and a right pane, each with its load button,
// progress indicator and list, and the result pane below them. Loading a file
// appends its lines to a pane; a click on the left pane lists the left lines
// that the right pane lacks and records them in the daily log.
class TFrm_Main : public QWidget, private Ui::TFrm_Main {
    Q_OBJECT
  public:
    explicit TFrm_Main(QWidget* parent = nullptr);

    // Loads `left` into the left pane and `right` into the right pane, in
    // order, as their buttons would, once the window is free; each error in
    // its box.
    void LoadFilesIntoPanes(const QStringList& left, const QStringList& right);

  private slots:
    void Button1Click();
    void Button2Click();
    void Memo1Click();

  private:
    void LoadPaneFromFile(QFileDialog& chooser, ListPane& pane, QProgressBar& indicator);
    void LoadNamedFileIntoPane(const QString& name, ListPane& pane, QProgressBar& indicator);
    void LoadFilesIntoPane(const QStringList& names, ListPane& pane, QProgressBar& indicator);
    void BindComparisonKeys();
    void FindMissingLinesIntoResult();
    // Appends `lines`, in order, to today's daily log.
    void AppendToDailyLog(std::span<const std::string_view> lines);
    // Shows `fraction` of a long step's work on `indicator`, between steps.
    void ShowProgress(QProgressBar& indicator, double fraction);
    void MarkNearMissesInResult();
    // Marks the result lines that the right pane holds in another form, or
    // that only look blank; returns how many the right pane holds.
    std::size_t MarkNearMisses(std::span<const std::string_view> right,
                               std::span<const std::string_view> missing);

    QFileDialog* OpenDialog1;
    QFileDialog* OpenDialog2;
    HandlerGate* gate_;
    ResultMarks* result_marks_;
};
