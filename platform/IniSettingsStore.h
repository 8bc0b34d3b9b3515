#pragma once
// The settings store kept in one INI file (UTF-8): one INI section per settings section, one
// entry per value. The file is SettingsFilePath() unless a path is given.
//
// The whole file is read when the store is made (through QSettings, so that hand-edited files
// read as Qt reads them) and held in memory; Flush writes it back through the atomic writer, in
// the INI form QSettings reads, with CR LF line ends. Values of other sections and names that the
// program does not know are kept.
#include "platform/base/SettingsStore.h"

#include <filesystem>
#include <map>
#include <string>

class IniSettingsStore final : public SettingsStore {
public:
    IniSettingsStore();
    explicit IniSettingsStore(const std::filesystem::path& file);
    ~IniSettingsStore() override; // writes what changed (as Flush)
    IniSettingsStore(const IniSettingsStore&) = delete;
    IniSettingsStore& operator=(const IniSettingsStore&) = delete;

    std::optional<std::string> ReadRaw(std::string_view section, std::string_view key) const override;
    void WriteRaw(std::string_view section, std::string_view key, std::string_view text) override;
    void Remove(std::string_view section, std::string_view key) override;
    // Writes the file when anything changed; false when it could not be written, or when the file
    // that was there could not be read (it is then left as it is).
    bool Flush() override;

    const std::filesystem::path& File() const { return file_; }

    // The INI text of the values (what Flush writes).
    std::string Text() const;

private:
    std::filesystem::path file_;
    std::map<std::string, std::map<std::string, std::string>> sections_; // section -> key -> text
    bool readFailed_ = false;
    bool dirty_ = false;
};
