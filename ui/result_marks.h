#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>

class ListPane;
class QMenu;
class QWidget;

// The marks on the result pane's lines: a line that the right pane holds in
// another form, or one that only looks blank, gets a tint, a tooltip that
// says why, and for the former "오른쪽에서 보기" in its context menu. Any
// change to the result pane's text or to the right pane's drops them, since
// a mark on edited text, or one that points at a moved line, would be wrong.
class ResultMarks : public QObject {
    Q_OBJECT
  public:
    struct Mark {
        QString explanation;
        std::optional<std::size_t> right_line;
    };

    // `show_right` scrolls the right pane to a line and selects it.
    ResultMarks(ListPane* result, const ListPane* right,
                std::function<void(std::size_t)> show_right);

    // Marks the result lines given by their numbers.
    void Set(std::map<std::size_t, Mark> marks);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void AddActions(QMenu* menu, QPoint at);
    void Clear();

    ListPane* result_;
    QWidget* viewport_;
    std::function<void(std::size_t)> show_right_;
    std::map<std::size_t, Mark> marks_;
};
