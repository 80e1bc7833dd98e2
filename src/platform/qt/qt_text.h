#pragma once
// Text crossing between the core (Windows-1252 bytes) and Qt (Unicode).

#include "platform/ansi_text.h"

#include <QString>

#include <string>
#include <string_view>

namespace tarvex {

inline QString to_qt(std::string_view ansi) {
    return QString::fromStdString(ansi_to_utf8(ansi));
}
inline std::string from_qt(const QString& text) {
    return utf8_to_ansi(text.toStdString());
}

// Message text for a dialog: line breaks "\r\n" (and a lone "\r") become "\n". Native paths in
// it are UTF-8 (see shown_text).
inline QString message_to_qt(std::string_view ansi) {
    QString text = QString::fromStdString(shown_text(ansi));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace tarvex
