/*
 * Puts a filter in front of Qt's message handler for an object's lifetime: one warning is dropped,
 * the rest go to the handler that was there before.
 */
#include "app/utf8_switch_notice.h"

#include <QLatin1String>
#include <QString>

#include "core/system/character_set.h"

namespace {

// Shared by the whole process, so two objects must not overlap: the second would store the filter
// itself here, which would then call itself endlessly.
QtMessageHandler next_handler = nullptr;

bool IsUtf8SwitchNotice(QtMsgType type, const QString& message) {
    return type == QtWarningMsg && message.startsWith(QLatin1String("Detected locale \"")) &&
           message.contains(QLatin1String("has switched to")) && quillfen::CharacterSetIsUtf8();
}

void PassOnAllButTheUtf8SwitchNotice(QtMsgType type, const QMessageLogContext& context,
                                     const QString& message) {
    if (!IsUtf8SwitchNotice(type, message)) {
        next_handler(type, context, message);
    }
}

}  // namespace

Utf8SwitchNoticeLeftOut::Utf8SwitchNoticeLeftOut() {
    next_handler = qInstallMessageHandler(&PassOnAllButTheUtf8SwitchNotice);
}

Utf8SwitchNoticeLeftOut::~Utf8SwitchNoticeLeftOut() {
    qInstallMessageHandler(next_handler);
}
