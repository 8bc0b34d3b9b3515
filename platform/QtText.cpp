/*
 * Shift-JIS texts go through UTF-8 on their way to and from QString.
 */
#include "platform/QtText.h"

#include "platform/base/Sjis.h"

QString SjisToQString(std::string_view sjis) { return ToQString(SjisToUtf8(sjis)); }

std::string QStringToSjis(const QString& text) { return Utf8ToSjis(ToStdString(text)); }
