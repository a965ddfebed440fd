#pragma once

#include <QMimeData>
#include <QPointer>
#include <optional>

#include "core/pane/pane_list.h"

class ListPane;

// A pane's selection offered as the X primary selection without copying it:
// its text is built only when another program asks for it. Before the pane's
// text changes, Keep() builds it once, so that what is offered stays what was
// selected.
class PrimarySelectionData : public QMimeData {
    Q_OBJECT
  public:
    PrimarySelectionData(const ListPane& pane, quillfen::TextPosition from,
                         quillfen::TextPosition to);

    void Keep();

    QStringList formats() const override;
    bool hasFormat(const QString& mime_type) const override;

  protected:
    QVariant retrieveData(const QString& mime_type, QMetaType type) const override;

  private:
    QString Text() const;

    QPointer<const ListPane> pane_;
    quillfen::TextPosition from_;
    quillfen::TextPosition to_;
    mutable std::optional<QString> text_;
};
