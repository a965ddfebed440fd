#include "ui/handler_gate.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
    }
}

}  // namespace

HandlerGate::HandlerGate(QWidget* window) : QObject(window), window_(window) {
    // Input reaches the application's filters before any widget's, whether
    // the window system sent it or somebody posted it.
    qApp->installEventFilter(this);
}

HandlerGate::~HandlerGate() {
    qApp->removeEventFilter(this);
}

void HandlerGate::Run(std::function<void()> handler) {
    if (busy_) {
        waiting_.push_back(std::move(handler));
        ScheduleWaiting();
        return;
    }
    RunNow(handler);
}

void HandlerGate::RunNow(const std::function<void()>& handler) {
    busy_ = true;
    try {
        handler();
    } catch (const HandlerStopped&) {
    }
    busy_ = false;
    if (close_requested_) {
        close_requested_ = false;
        waiting_.clear();
        QMetaObject::invokeMethod(window_, &QWidget::close, Qt::QueuedConnection);
    } else if (!waiting_.empty()) {
        ScheduleWaiting();
    }
}

void HandlerGate::ScheduleWaiting() {
    // From the event loop itself, so that the next handler does not run
    // inside the one that just ended.
    if (!waiting_scheduled_) {
        waiting_scheduled_ = true;
        QMetaObject::invokeMethod(this, &HandlerGate::RunWaiting, Qt::QueuedConnection);
    }
}

void HandlerGate::RunWaiting() {
    waiting_scheduled_ = false;
    if (busy_ || waiting_.empty()) {
        // The running handler schedules the rest when it ends.
        return;
    }
    const std::function<void()> next = std::move(waiting_.front());
    waiting_.pop_front();
    RunNow(next);
}

void HandlerGate::BetweenSteps() {
    QCoreApplication::processEvents();
    if (close_requested_) {
        throw HandlerStopped();
    }
}

bool HandlerGate::AimsAtWindow(QObject* receiver) const {
    // A shortcut's events go to the shortcut object: look for its widget.
    for (QObject* object = receiver; object != nullptr; object = object->parent()) {
        if (object->isWidgetType()) {
            return static_cast<QWidget*>(object)->window() == window_;
        }
    }
    return false;
}

bool HandlerGate::eventFilter(QObject* watched, QEvent* event) {
    if (!busy_) {
        return false;
    }
    if (event->type() == QEvent::Close && watched == window_) {
        close_requested_ = true;
        event->ignore();
        return true;
    }
    return IsUserInput(event->type()) && AimsAtWindow(watched);
}
