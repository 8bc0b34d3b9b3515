#pragma once
// The one conversion between the system's UTF-8 texts (std::string, std::string_view, string
// literals) and Qt's QString. Shift-JIS texts of drawings go through SjisToUtf8 / Utf8ToSjis
// (platform/base/Sjis.h) first.
#include <QString>

#include <string>
#include <string_view>

inline QString ToQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline QString ToQString(const char* utf8) { return QString::fromUtf8(utf8); }
inline QString ToQString(const std::string& utf8) { return ToQString(std::string_view(utf8)); }

inline std::string ToStdString(const QString& text)
{
    const QByteArray b = text.toUtf8();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Shift-JIS texts of drawings shown in and taken from widgets.
QString SjisToQString(std::string_view sjis);
std::string QStringToSjis(const QString& text);
