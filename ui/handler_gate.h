#pragma once

#include <QObject>
#include <deque>
#include <functional>

class QWidget;

// Thrown out of HandlerGate::BetweenSteps to end the running handler early,
// because the window is closing. Not an error: nothing reports it.
struct HandlerStopped {};

// Runs the window's handlers one at a time. A handler asked for while another
// runs (a file dropped during a load) waits and runs after it, in the order
// asked; none ever starts inside another. While a handler runs, the window
// repaints between its steps, but mouse clicks, keys and wheel turns aimed at
// the window are thrown away instead of being kept for later: the wait cursor
// says that the window is busy. A request to close the window stops the
// running handler at its next step, drops the handlers still waiting, and
// then closes the window.
class HandlerGate : public QObject {
    Q_OBJECT
  public:
    explicit HandlerGate(QWidget* window);
    ~HandlerGate() override;

    // Runs `handler` now, or, while another runs, once that one and the ones
    // asked for before it meanwhile are done.
    void Run(std::function<void()> handler);

    // For a running handler, between two steps of its work: lets the window
    // repaint and take drops (which wait), throws input away, and throws
    // HandlerStopped when the window has been asked to close meanwhile.
    void BetweenSteps();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void RunNow(const std::function<void()>& handler);
    void RunWaiting();
    void ScheduleWaiting();
    bool AimsAtWindow(QObject* receiver) const;

    QWidget* window_;
    bool busy_ = false;
    bool close_requested_ = false;
    bool waiting_scheduled_ = false;
    std::deque<std::function<void()>> waiting_;
};
