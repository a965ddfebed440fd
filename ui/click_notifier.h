#pragma once

#include <QObject>

class QWidget;

// Emits clicked() when the left mouse button is pressed and released inside
// `target`, as a click on a button would count. Leaves the event itself to
// the widget, so a click still places the text cursor.
class ClickNotifier : public QObject {
    Q_OBJECT
  public:
    explicit ClickNotifier(QWidget* target);

  signals:
    void clicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* target_;
    bool pressed_ = false;
};
