#include "ui/file_drop_notifier.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "words/file_name.h"

namespace {

// The local files named by a drop, or nothing when it names anything else.
QStringList DroppedFiles(const QMimeData* data) {
    QStringList names;
    if (data == nullptr || !data->hasUrls()) {
        return names;
    }
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) {
            return {};
        }
        names << FileNameOfUrl(url);
    }
    return names;
}

}  // namespace

FileDropNotifier::FileDropNotifier(QWidget* target) : QObject(target), target_(target) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool FileDropNotifier::eventFilter(QObject* watched, QEvent* event) {
    if (watched != target_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (DroppedFiles(drag->mimeData()).isEmpty()) {
                return false;
            }
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList names = DroppedFiles(drop->mimeData());
            if (names.isEmpty()) {
                return false;
            }
            drop->acceptProposedAction();
            // Load after the drop has ended, so that the file manager is not
            // kept waiting for the whole load or for a message box.
            QMetaObject::invokeMethod(
                this, [this, names] { emit filesDropped(names); }, Qt::QueuedConnection);
            return true;
        }
        default:
            return false;
    }
}
