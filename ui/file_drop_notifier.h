#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

// Takes drops of files from a file manager onto `target` and hands their
// names on with filesDropped(), in the order given, once the drop is over.
// Drops of anything else (text) are left to the widget.
class FileDropNotifier : public QObject {
    Q_OBJECT
  public:
    explicit FileDropNotifier(QWidget* target);

  signals:
    void filesDropped(const QStringList& names);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* target_;
};
