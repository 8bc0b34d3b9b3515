#pragma once
// The program's settings store: named values grouped in sections (CONFIG, DIM, TEXT, PLOTTER,
// PRINTER, FOLDER, COMMAND, History), each value an integer, a real or a text. A missing value
// is told apart from every stored one. Reals are stored in their shortest exact decimal form, so
// a value reads back bit for bit. Texts are UTF-8.
//
// SettingsStore keeps every value as text underneath; the typed reads parse it independently of
// the locale. A value that does not parse as the asked kind reads as missing.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The raw text of a value, or nothing when the value is absent.
    virtual std::optional<std::string> ReadRaw(std::string_view section, std::string_view key) const = 0;
    virtual void WriteRaw(std::string_view section, std::string_view key, std::string_view text) = 0;
    virtual void Remove(std::string_view section, std::string_view key) = 0;
    // Makes every write durable. False when the store could not be written.
    virtual bool Flush() = 0;

    bool Contains(std::string_view section, std::string_view key) const;
    // A decimal integer (surrounding blanks allowed). Integers beyond the 64-bit range read as
    // the nearest 64-bit value, so they still fail every range check.
    std::optional<std::int64_t> ReadInteger(std::string_view section, std::string_view key) const;
    // A finite real in decimal notation (an integer text is a real too).
    std::optional<double> ReadReal(std::string_view section, std::string_view key) const;
    std::optional<std::string> ReadText(std::string_view section, std::string_view key) const
    {
        return ReadRaw(section, key);
    }
    void WriteInteger(std::string_view section, std::string_view key, std::int64_t value);
    // Shortest text that reads back as exactly the same double.
    void WriteReal(std::string_view section, std::string_view key, double value);
    void WriteText(std::string_view section, std::string_view key, std::string_view value)
    {
        WriteRaw(section, key, value);
    }
};

// Shortest locale-independent decimal text of value that parses back to the same double.
std::string RealToText(double value);
// Locale-independent parses of a whole text (surrounding blanks allowed).
std::optional<std::int64_t> ParseIntegerText(std::string_view text);
std::optional<double> ParseRealText(std::string_view text);

// A store held in memory (tests, and a fallback when no file can be used).
class MemorySettingsStore final : public SettingsStore {
public:
    std::optional<std::string> ReadRaw(std::string_view section, std::string_view key) const override;
    void WriteRaw(std::string_view section, std::string_view key, std::string_view text) override;
    void Remove(std::string_view section, std::string_view key) override;
    bool Flush() override { return flushSucceeds; }

    using Key = std::pair<std::string, std::string>;
    std::map<Key, std::string> values; // (section, key) -> text
    int writes = 0;                    // number of WriteRaw calls
    bool flushSucceeds = true;
};
