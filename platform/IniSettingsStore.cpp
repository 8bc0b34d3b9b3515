#include "platform/IniSettingsStore.h"

#include "platform/base/ProgramFolders.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QString KeyPath(std::string_view section, std::string_view key) { return Q(section) + QLatin1Char('/') + Q(key); }
} // namespace

IniSettingsStore::IniSettingsStore() : IniSettingsStore(SettingsFilePath()) {}

IniSettingsStore::IniSettingsStore(const std::filesystem::path& file)
    : file_(file), settings_(std::make_unique<QSettings>(QString::fromStdString(file.string()), QSettings::IniFormat))
{
}

IniSettingsStore::~IniSettingsStore()
{
    if (settings_) settings_->sync();
}

std::optional<std::string> IniSettingsStore::ReadRaw(std::string_view section, std::string_view key) const
{
    QString path = KeyPath(section, key);
    if (!settings_->contains(path)) return std::nullopt;
    QVariant v = settings_->value(path);
    QString text;
    // A hand-edited value with unquoted commas reads as a list: take it back as one text.
    if (v.typeId() == QMetaType::QStringList)
        text = v.toStringList().join(QLatin1String(", "));
    else
        text = v.toString();
    QByteArray b = text.toUtf8();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

void IniSettingsStore::WriteRaw(std::string_view section, std::string_view key, std::string_view text)
{
    settings_->setValue(KeyPath(section, key), Q(text));
}

void IniSettingsStore::Remove(std::string_view section, std::string_view key)
{
    settings_->remove(KeyPath(section, key));
}

bool IniSettingsStore::Flush()
{
    EnsureFolder(file_.parent_path());
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}
