/*
 * Serves a stretch of a pane's text as plain text, read from the pane on the first request and
 * from the kept copy after that.
 */
#include "ui/pane/primary_selection_data.h"

#include "ui/pane/list_pane.h"

namespace {

const QString kPlainText = QStringLiteral("text/plain");

}  // namespace

PrimarySelectionData::PrimarySelectionData(const ListPane& pane, quillfen::TextPosition from,
                                           quillfen::TextPosition to)
    : pane_(&pane), from_(from), to_(to) {}

void PrimarySelectionData::Keep() {
    Text();
}

QString PrimarySelectionData::Text() const {
    // A pane already destroyed leaves pane_ null and gives an empty text, which is kept like any
    // other.
    if (!text_) {
        text_ = pane_ ? QString::fromStdString(pane_->list().Text(from_, to_)) : QString();
    }
    return *text_;
}

QStringList PrimarySelectionData::formats() const {
    return {kPlainText};
}

bool PrimarySelectionData::hasFormat(const QString& mime_type) const {
    return mime_type == kPlainText;
}

QVariant PrimarySelectionData::retrieveData(const QString& mime_type, QMetaType type) const {
    if (mime_type != kPlainText) {
        return {};
    }
    // A request for bytes gets UTF-8, any other type the QString.
    if (type.id() == QMetaType::QByteArray) {
        return Text().toUtf8();
    }
    return Text();
}
