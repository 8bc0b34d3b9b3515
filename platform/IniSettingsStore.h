#pragma once
// The settings store kept in one INI file (QSettings, INI format, UTF-8): one INI section per
// settings section, one entry per value. The file is SettingsFilePath() unless a path is given.
#include "platform/base/SettingsStore.h"

#include <filesystem>
#include <memory>

class QSettings;

class IniSettingsStore final : public SettingsStore {
public:
    IniSettingsStore();
    explicit IniSettingsStore(const std::filesystem::path& file);
    ~IniSettingsStore() override;
    IniSettingsStore(const IniSettingsStore&) = delete;
    IniSettingsStore& operator=(const IniSettingsStore&) = delete;

    std::optional<std::string> ReadRaw(std::string_view section, std::string_view key) const override;
    void WriteRaw(std::string_view section, std::string_view key, std::string_view text) override;
    void Remove(std::string_view section, std::string_view key) override;
    // Writes the file; false when it could not be written (or could not be read when opened).
    bool Flush() override;

    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
    std::unique_ptr<QSettings> settings_;
};
