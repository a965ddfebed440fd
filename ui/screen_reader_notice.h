#pragma once

#include <QString>
#include <QWidget>

// Tells screen readers what the window just did, wherever the focus is: "a
// file loaded", "what the comparison found". It is a notification in the
// window's accessibility tree, of no size, whose name is the news; each piece
// of news shows it anew, and screen readers speak a notification when it
// shows. (Qt 6.4 has no announcement of its own for them.)
class ScreenReaderNotice : public QWidget {
    Q_OBJECT
  public:
    explicit ScreenReaderNotice(QWidget* window);

    void Announce(const QString& news);

    // The news told last, empty before any.
    const QString& news() const { return news_; }

  private:
    QString news_;
};
