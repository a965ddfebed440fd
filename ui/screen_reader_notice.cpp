/*
 * Lets screen readers read the notice's news as its accessible name, through an interface that Qt
 * obtains from a factory. Announce stores the text first and then sends two events, a changed name
 * and a shown object.
 */
#include "ui/screen_reader_notice.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class NoticeAccessible : public QAccessibleWidget {
  public:
    explicit NoticeAccessible(ScreenReaderNotice* notice)
        : QAccessibleWidget(notice, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            // Read from the widget at each query, so no second copy has to be kept in step.
            return static_cast<const ScreenReaderNotice*>(widget())->news();
        }
        return QAccessibleWidget::text(kind);
    }
};

// Qt asks its factories by class name, so the literal must match the class; null leaves the object
// to the other factories.
QAccessibleInterface* NoticeFactory(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("ScreenReaderNotice") && object != nullptr &&
        object->isWidgetType()) {
        return new NoticeAccessible(static_cast<ScreenReaderNotice*>(object));
    }
    return nullptr;
}

}  // namespace

ScreenReaderNotice::ScreenReaderNotice(QWidget* window) : QWidget(window) {
    // A static local runs its initializer once, so further notices don't install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(NoticeFactory);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("ScreenReaderNotice"));
    // Shown, so that screen readers count it as showing, but of no size: the
    // window looks as it did.
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
}

void ScreenReaderNotice::Announce(const QString& news) {
    // Stored before the events go out, since a reader may ask for the name while one is being
    // delivered.
    news_ = news;
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
