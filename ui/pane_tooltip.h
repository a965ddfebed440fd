#pragma once

#include <QObject>
#include <QString>

class ListPane;

// Keeps a pane's tooltip up to date: its description, how many entries the
// pane holds, and a note (the encoding of the file last loaded into it, or
// what the last comparison found).
class PaneToolTip : public QObject {
    Q_OBJECT
  public:
    // Takes the pane's current tooltip as its description.
    explicit PaneToolTip(ListPane* pane);

    // The tooltip keeper of `pane`, or nullptr when it has none.
    static PaneToolTip* Of(const ListPane& pane);

    void SetNote(const QString& note);

  private:
    void Update();

    ListPane* pane_;
    QString description_;
    QString note_;
    qsizetype shown_entries_ = -1;
};
