/*
 * Holds the program's one SettingsBlock and the table kSchema that drives every pass over it: each
 * SettingSpec names a store section and key, a member pointer into the block, the fallback and
 * range values, and the dialog control and tab that edit it. LoadSettings reads each entry with
 * its fallback, and the first SaveSettings writes the block back. SettingsInputFromBlock turns the
 * block into the dialog's texts, checks and radio items, and the second SaveSettings converts them
 * back, writing nothing unless every field converts. Quick texts and command scripts travel beside
 * the table.
 */
#include "core/Settings.h"

#include "core/Numbers.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/UserServices.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace {
// The one block that every caller reaches through Settings(); ResetSettings replaces it with a
// default-built block.
SettingsBlock g_settings;

using K = SettingKind;
using C = SettingControl;
using R = RadioMap;
using B = SettingsBlock;

// A number with its range and the dialog control that edits it.
constexpr SettingSpec Ranged(const char* section, const char* key, SettingKind kind, double missing, double min,
                             double max, double outOfRange, const char* control, const char* tab,
                             SettingControl editor)
{
    // Fills the fields shared by ranged numbers; Int and Real build on it and each sets only its
    // own member pointer, which the load and save passes dereference by kind.
    SettingSpec s{section, key, kind};
    s.missing = missing;
    s.min = min;
    s.max = max;
    s.outOfRange = outOfRange;
    s.control = control;
    s.tab = tab;
    s.editor = editor;
    return s;
}

// radio defaults to no mapping and radioItems to 0, which RadioItemOfValue reads as no clamping.
constexpr SettingSpec Int(const char* section, const char* key, int B::*member, double missing, double min,
                          double max, double outOfRange, const char* control, const char* tab, SettingControl editor,
                          RadioMap radio = R::None, int radioItems = 0)
{
    SettingSpec s = Ranged(section, key, K::Integer, missing, min, max, outOfRange, control, tab, editor);
    s.radio = radio;
    s.radioItems = radioItems;
    s.intMember = member;
    return s;
}

// A radio group is an integer whose stored value maps to a button index through the RadioMap;
// radioItems bounds that index.
constexpr SettingSpec Radio(const char* section, const char* key, int B::*member, double missing, double min,
                            double max, double outOfRange, const char* control, const char* tab, RadioMap radio,
                            int radioItems)
{
    return Int(section, key, member, missing, min, max, outOfRange, control, tab, C::RadioGroup, radio, radioItems);
}

constexpr SettingSpec Real(const char* section, const char* key, double B::*member, double missing, double min,
                           double max, double outOfRange, const char* control, const char* tab,
                           SettingControl editor = C::RealEdit)
{
    SettingSpec s = Ranged(section, key, K::Real, missing, min, max, outOfRange, control, tab, editor);
    s.realMember = member;
    return s;
}

// A check has the range 0..1 but no missing or out-of-range value: LoadNumber reads any stored
// non-zero as 1 and everything else, absence included, as 0.
constexpr SettingSpec Check(const char* section, const char* key, int B::*member, const char* control,
                            const char* tab)
{
    SettingSpec s{section, key, K::Check};
    s.min = 0;
    s.max = 1;
    s.control = control;
    s.tab = tab;
    s.editor = C::CheckBox;
    s.intMember = member;
    return s;
}

// The fallback is either a fixed text or a folder below ProgramFolder; DefaultText prefers the
// folder when both are given.
constexpr SettingSpec Text(const char* section, const char* key, std::string B::*member, const char* missingText,
                           const char* defaultFolder, const char* control, const char* tab)
{
    SettingSpec s{section, key, K::Text};
    s.missingText = missingText;
    s.defaultFolder = defaultFolder;
    s.control = control;
    s.tab = tab;
    s.editor = C::TextEdit;
    s.textMember = member;
    return s;
}

constexpr const char* kView = "表示";
constexpr const char* kSystem = "システム";
constexpr const char* kDim = "寸法線";
constexpr const char* kNote = "注記";
constexpr const char* kPlotter = "プロッター";
constexpr const char* kPrinter = "プリンター";
constexpr const char* kFolder = "フォルダ";

// Order matters: quick texts load right after TextSlantSwitch, and both saves write in this order.
// The numbers in a numeric row are the value for an absent key, min, max, and the value for a
// stored one outside min..max; AutoSave stored as 10 is below 64 and becomes 256.
const SettingSpec kSchema[] = {
    Int("CONFIG", "Memory", &B::Memory, 32000, 1000, 100000000, 320000, "Limit", kSystem, C::IntegerEdit),
    Int("CONFIG", "AutoSave", &B::AutoSave, 256, 64, 3200, 256, "AutoSave", kSystem, C::IntegerEdit),
    Real("CONFIG", "Scale", &B::Scale, 0.5, 0.01, 100, 0.5, "Scale", kView),
    Real("CONFIG", "Grid", &B::Grid, 10, 0.001, 100, 10, "Grid", kView),
    Check("CONFIG", "ShowGrid", &B::ShowGrid, "ShowGrid", kView),
    Radio("CONFIG", "ScreenColor", &B::ScreenColor, 0, 0, 1, 0, "ScreenColor", kView, R::Direct, 2),
    Radio("CONFIG", "ShowHint", &B::ShowHint, 1, 0, 1, 0, "ShowHint", kView, R::Direct, 2),
    Radio("CONFIG", "PalettePos", &B::PalettePos, 0, 0, 1, 0, "PalettePos", kView, R::Direct, 2),
    Check("CONFIG", "MaxMainWindow", &B::MaxMainWindow, "MaxMainWindow", kView),
    Check("CONFIG", "MaxChildWindow", &B::MaxChildWindow, "MaxChildWindow", kView),
    Real("CONFIG", "ZoomFac", &B::ZoomFac, 2.0, 1.2, 2.0, 2.0, "ZoomFac", kView, C::StrictRealEdit),
    Int("CONFIG", "ScrollFac", &B::ScrollFac, 200, 100, 640, 200, "ScrollFac", kView, C::IntegerEdit),
    Check("CONFIG", "TextBoxDisp", &B::TextBoxDisp, "TextBoxDisp", kView),
    Radio("CONFIG", "PaperSize", &B::PaperSize, 3, 0, 5, 3, "PaperSize", kView, R::Direct, 6),
    Radio("CONFIG", "DefPenLine", &B::DefPenLine, 1, 1, 8, 1, "DefPenLine", kSystem, R::PlusOne, 8),
    Radio("CONFIG", "DefPenDim", &B::DefPenDim, 2, 1, 8, 1, "DefPenDim", kSystem, R::PlusOne, 8),
    Radio("CONFIG", "DefPenText", &B::DefPenText, 3, 1, 8, 1, "DefPenText", kSystem, R::PlusOne, 8),
    Real("DIM", "ArrowWidth", &B::ArrowWidth, 2.5, 0.1, 10, 2.5, "DimArrowWidth", kDim),
    Real("DIM", "ArrowHeight", &B::ArrowHeight, 0.5, 0.1, 10, 0.5, "DimArrowHight", kDim),
    Real("DIM", "DimOutLen", &B::DimOutLen, 5.0, 0.1, 10, 3.0, "DimOutLen", kDim),
    Real("DIM", "DimOverLen", &B::DimOverLen, 3.0, 0.1, 10, 1.0, "DimOverLen", kDim),
    Real("DIM", "DimSpace", &B::DimSpace, 1.0, 0.1, 10, 1.0, "DimSpace", kDim),
    Real("DIM", "DimTextShift", &B::DimTextShift, 1.0, 0.1, 10, 1.0, "DimTextShift", kDim),
    Radio("DIM", "DimExp", &B::DimExp, 2, 0, 3, 2, "DimExp", kDim, R::Direct, 4),
    Check("DIM", "DimSetCenter", &B::DimSetCenter, "DimSetCenter", kDim),
    Real("TEXT", "TextSize", &B::TextSize, 3.2, 0.1, 25.4, 3.2, "TextSize", kNote),
    Real("TEXT", "TextSlantAngl", &B::TextSlantAngl, 3.0, 0.1, 10, 5.0, "TextSlantAngl", kNote),
    Radio("TEXT", "TextSlantSwitch", &B::TextSlantSwitch, 0, 0, 1, 0, "TextSlantSwitch", kNote, R::Direct, 2),
    Text("PLOTTER", "PlotterFile", &B::PlotterFile, "HPDJ430.PLT", nullptr, "PlotterFile", kPlotter),
    Radio("PLOTTER", "CommPort", &B::CommPort, 1, 1, 3, 1, "CommPort", kPlotter, R::PlusOne, 3), // COM1 to COM3
    Radio("PLOTTER", "BaudRate", &B::BaudRate, 38400, 1200, 256000, 9600, "BaudRate", kPlotter, R::BaudList, 10),
    Radio("PLOTTER", "Parity", &B::Parity, 0, 0, 2, 0, "Parity", kPlotter, R::Direct, 3),
    Radio("PLOTTER", "ByteSize", &B::ByteSize, 8, 7, 8, 8, "ByteSize", kPlotter, R::PlusSeven, 2),
    Radio("PLOTTER", "StopBits", &B::StopBits, 1, 1, 2, 1, "StopBits", kPlotter, R::PlusOne, 2),
    Radio("PLOTTER", "XFlow", &B::XFlow, 1, 0, 1, 1, "XFlow", kPlotter, R::Direct, 2),
    Radio("PLOTTER", "FontType", &B::FontType, 0, 0, 1, 0, "FontType", kPlotter, R::Direct, 2),
    Real("PLOTTER", "StrFac", &B::StrFac, 1.0, 0.1, 1.0, 1.0, "StrFac", kPlotter),
    Real("PLOTTER", "StrSpace", &B::StrSpace, 0, 0.01, 1.0, 0, "StrSpace", kPlotter),
    Radio("PRINTER", "LineWidth", &B::LineWidth, 1, 0, 3, 1, "LineWidth", kPrinter, R::Direct, 4),
    Int("PRINTER", "PrnMoveX", &B::PrnMoveX, 0, -1000, 1000, 0, "PrnMoveX", kPrinter, C::IntegerEdit),
    Int("PRINTER", "PrnMoveY", &B::PrnMoveY, 0, -1000, 1000, 0, "PrnMoveY", kPrinter, C::IntegerEdit),
    Radio("PRINTER", "TrueType", &B::TrueType, 1, 0, 1, 0, "TrueType", kPrinter, R::Direct, 2),
    Text("PRINTER", "Font", &B::Font, "ＭＳ ゴシック", nullptr, "Font", kPrinter),
    Text("FOLDER", "Dg4Folder", &B::Dg4Folder, nullptr, "DRAW", "Dg4Folda", kFolder),
    Text("FOLDER", "DxfFolder", &B::DxfFolder, nullptr, "DXF", "DxfFolda", kFolder),
    Text("FOLDER", "BmiFolder", &B::BmiFolder, nullptr, "BMI", "BmiFolda", kFolder),
    Text("FOLDER", "NcFolder", &B::NcFolder, nullptr, "NC", "NcFolda", kFolder),
    Text("FOLDER", "SymbolFolder", &B::SymbolFolder, nullptr, "SYMBOL", "SymbolFolda", kFolder),
    Text("FOLDER", "TitleFolder", &B::TitleFolder, nullptr, "TITLE", "TitleFolda", kFolder),
    Text("FOLDER", "ZeRazeFolder", &B::ZeRazeFolder, "", nullptr, "ZeRazeFolda", kFolder),
    Text("FOLDER", "DeDizazFolder", &B::DeDizazFolder, "", nullptr, "DeDizazFolda",
         kFolder),
};

// The default scripts of the first five command slots; LoadSettings gives every later slot an
// empty name.
constexpr const char* kCommandDefaults[5] = {"長穴.PAS", "隅Ｒ四角.PAS", "正多角.PAS", "扇形.PAS", "輪郭線種変更.PAS"};

// A stored count of quick texts above this is damage, not a list: it is read as this many.
constexpr std::int64_t kQuickTextLimit = 10000;

// A folder fallback is ProgramFolder with the folder name appended as it stands, with no separator
// added; a null missingText gives an empty text.
std::string DefaultText(const SettingSpec& spec, const SettingsBlock& block)
{
    if (spec.defaultFolder) return block.ProgramFolder + spec.defaultFolder;
    return spec.missingText ? spec.missingText : "";
}

// Truncates towards zero.
int ToInt(double v) { return static_cast<int>(v); }

// One numeric value with its range rule; Memory warns when out of range.
void LoadNumber(const SettingSpec& spec, SettingsStore& store, SettingsBlock& block)
{
    if (spec.kind == K::Check) {
        auto v = store.ReadInteger(spec.section, spec.key);
        block.*spec.intMember = v && *v != 0 ? 1 : 0;
        return;
    }
    // Integers: absent gives missing, in range is stored, out of range gives outOfRange; ScrollFac
    // stored as 50 is below 100 and becomes 200. The test is made on a double, so a stored 64-bit
    // value is compared before any narrowing to int.
    if (spec.kind == K::Integer) {
        auto v = store.ReadInteger(spec.section, spec.key);
        if (!v) {
            block.*spec.intMember = ToInt(spec.missing);
            return;
        }
        double d = static_cast<double>(*v);
        if (spec.min <= d && d <= spec.max) {
            block.*spec.intMember = static_cast<int>(*v);
            return;
        }
        // Only Memory tells the user that its stored value was replaced; every other out-of-range
        // value is replaced silently.
        if (std::string_view(spec.key) == "Memory")
            Services().MessageBox(kMemoryWarning, MsgButtons::Ok, MsgIcon::None, kMemoryWarningCaption);
        block.*spec.intMember = ToInt(spec.outOfRange);
        return;
    }
    // Reals follow the same three cases; a NaN fails both comparisons and so becomes outOfRange.
    auto v = store.ReadReal(spec.section, spec.key);
    if (!v)
        block.*spec.realMember = spec.missing;
    else
        block.*spec.realMember = spec.min <= *v && *v <= spec.max ? *v : spec.outOfRange;
}

void LoadQuickTexts(SettingsStore& store, SettingsBlock& block)
{
    // The list is rebuilt on each load. A count of 0, stored or absent, loads the help lines
    // instead, a negative count loads none, and a missing line reads as kQuickTextMissing so that
    // later lines keep their places.
    block.QuickTexts.clear();
    std::int64_t count = store.ReadInteger(kQuickTextSection, kQuickTextCountKey).value_or(0);
    if (count == 0) {
        for (const char* line : kQuickTextHelp) block.QuickTexts.emplace_back(line);
        return;
    }
    // A damaged count of 5000000 reads only 10000 lines.
    count = std::min(count, kQuickTextLimit);
    for (std::int64_t n = 0; n < count; ++n)
        block.QuickTexts.push_back(
            store.ReadText(kQuickTextSection, QuickTextKey(static_cast<int>(n))).value_or(kQuickTextMissing));
}

std::string RealText(double v)
{
    char buf[64];
    // Up to 15 significant digits in general format, as printf's %.15g gives them: 0.5 gives
    // "0.5".
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

// One pending write of the dialog's save.
struct Write {
    // kind picks which of i, r and t Apply writes; collecting these lets the save convert every
    // field before the store is touched.
    enum Kind { Integer, Real, Text };
    Write(const char* s, std::string k, Kind kd) : section(s), key(std::move(k)), kind(kd) {}
    const char* section;
    std::string key;
    Kind kind;
    std::int64_t i = 0;
    double r = 0;
    std::string t;
};

// The writes go out in list order, each through the store call of its kind.
void Apply(SettingsStore& store, const std::vector<Write>& writes)
{
    for (const auto& w : writes) {
        switch (w.kind) {
        case Write::Integer:
            store.WriteInteger(w.section, w.key, w.i);
            break;
        case Write::Real:
            store.WriteReal(w.section, w.key, w.r);
            break;
        case Write::Text:
            store.WriteText(w.section, w.key, w.t);
            break;
        }
    }
}

// A linear search for the first pair with the key; nullptr means the dialog gave no such field,
// which the save treats as nothing to write.
template <typename T>
const T* Lookup(const std::vector<std::pair<std::string, T>>& list, std::string_view key)
{
    for (const auto& [k, v] : list)
        if (k == key) return &v;
    return nullptr;
}
} // namespace

// Every module reads and writes the same block through this reference.
SettingsBlock& Settings() { return g_settings; }

void ResetSettings() { g_settings = SettingsBlock{}; }

std::span<const SettingSpec> SettingsSchema() { return kSchema; }

// The first spec with the key, by linear search; nullptr when no spec has it.
const SettingSpec* FindSetting(std::string_view key)
{
    for (const auto& s : kSchema)
        if (key == s.key) return &s;
    return nullptr;
}

// The prefix and the decimal index: CommandKey(3) is "Command3".
std::string CommandKey(int n) { return "Command" + std::to_string(n); }
std::string QuickTextKey(int n) { return "QuickText" + std::to_string(n); }

// Maps a stored value to its button index, then clamps the index into 0..radioItems-1: StopBits 2
// with PlusOne gives item 1, and ByteSize 5 with PlusSeven gives -2, clamped to 0. A baud rate
// missing from kBaudRates is shown as the item of 9600.
int RadioItemOfValue(const SettingSpec& spec, int value)
{
    int item = value;
    switch (spec.radio) {
    case R::None:
    case R::Direct:
        break;
    case R::PlusOne:
        item = value - 1;
        break;
    case R::PlusSeven:
        item = value - 7;
        break;
    case R::BaudList: {
        auto it = std::find(kBaudRates.begin(), kBaudRates.end(), value);
        if (it == kBaudRates.end()) it = std::find(kBaudRates.begin(), kBaudRates.end(), 9600);
        item = static_cast<int>(it - kBaudRates.begin());
        break;
    }
    }
    if (spec.radioItems > 0) item = std::clamp(item, 0, spec.radioItems - 1);
    return item;
}

std::optional<int> ValueOfRadioItem(const SettingSpec& spec, int item)
{
    // A negative item means no button is chosen and gives no value, as does an index past
    // kBaudRates; the value is not tested against the spec's min and max.
    if (item < 0) return std::nullopt;
    switch (spec.radio) {
    case R::None:
    case R::Direct:
        return item;
    case R::PlusOne:
        return item + 1;
    case R::PlusSeven:
        return item + 7;
    case R::BaudList:
        if (item >= static_cast<int>(kBaudRates.size())) return std::nullopt;
        return kBaudRates[static_cast<std::size_t>(item)];
    }
    return std::nullopt;
}

void LoadSettings(SettingsStore& store)
{
    SettingsBlock& block = Settings();
    // An empty ProgramFolder is filled before the table is read, because the folder fallbacks are
    // built from it.
    if (block.ProgramFolder.empty()) block.ProgramFolder = DataRootFolder();
    for (const auto& spec : kSchema) {
        if (spec.kind == K::Text)
            block.*spec.textMember = store.ReadText(spec.section, spec.key).value_or(DefaultText(spec, block));
        else
            LoadNumber(spec, store, block);
        // Quick texts are read in the middle of the pass, right after TextSlantSwitch.
        if (std::string_view(spec.key) == "TextSlantSwitch") LoadQuickTexts(store, block);
    }
    // Every one of the kCommandCount slots is read; an absent slot takes its default among the
    // first five, else an empty name.
    for (int n = 0; n < kCommandCount; ++n)
        block.Command[static_cast<std::size_t>(n)] =
            store.ReadText(kCommandSection, CommandKey(n)).value_or(n < 5 ? kCommandDefaults[n] : "");
}

// Writes the whole block without any check; checks go out as the text "1" or "0", and the result
// is the store's Flush.
bool SaveSettings(SettingsStore& store)
{
    const SettingsBlock& block = Settings();
    for (const auto& spec : kSchema) {
        switch (spec.kind) {
        case K::Integer:
            store.WriteInteger(spec.section, spec.key, block.*spec.intMember);
            break;
        case K::Check:
            store.WriteText(spec.section, spec.key, block.*spec.intMember ? "1" : "0");
            break;
        case K::Real:
            store.WriteReal(spec.section, spec.key, block.*spec.realMember);
            break;
        case K::Text:
            store.WriteText(spec.section, spec.key, block.*spec.textMember);
            break;
        }
    }
    // The count is written before the lines; when the list is shorter than before, the older keys
    // stay in the store, but the count keeps them from being read.
    store.WriteInteger(kQuickTextSection, kQuickTextCountKey, static_cast<std::int64_t>(block.QuickTexts.size()));
    for (std::size_t n = 0; n < block.QuickTexts.size(); ++n)
        store.WriteText(kQuickTextSection, QuickTextKey(static_cast<int>(n)), block.QuickTexts[n]);
    for (int n = 0; n < kCommandCount; ++n)
        store.WriteText(kCommandSection, CommandKey(n), block.Command[static_cast<std::size_t>(n)]);
    return store.Flush();
}

// Each spec becomes one entry keyed by spec.key in the list its editor uses: integers and reals as
// text, checks as bools, radio groups as button indices, texts as they stand. The dialog's save
// looks up the same keys again.
SettingsInput SettingsInputFromBlock(const SettingsBlock& block)
{
    SettingsInput in;
    for (const auto& spec : kSchema) {
        switch (spec.editor) {
        case C::IntegerEdit:
            in.texts.emplace_back(spec.key, std::to_string(block.*spec.intMember));
            break;
        case C::RealEdit:
        case C::StrictRealEdit:
            in.texts.emplace_back(spec.key, RealText(block.*spec.realMember));
            break;
        case C::CheckBox:
            in.checks.emplace_back(spec.key, block.*spec.intMember != 0);
            break;
        case C::RadioGroup:
            in.items.emplace_back(spec.key, RadioItemOfValue(spec, block.*spec.intMember));
            break;
        case C::TextEdit:
            in.texts.emplace_back(spec.key, block.*spec.textMember);
            break;
        }
    }
    in.quickTextLines = block.QuickTexts;
    in.commands = block.Command;
    return in;
}

SaveResult SaveSettings(SettingsStore& store, const SettingsInput& input)
{
    SettingsBlock& block = Settings();
    // Nothing is converted or written unless the user answers OK to kSaveConfirmation.
    if (Services().MessageBox(kSaveConfirmation, MsgButtons::OkCancel, MsgIcon::Question, block.MessageCaption) !=
        MsgResult::Ok)
        return SaveResult::Declined;

    // Convert every field first; the first one that does not convert stops the save before
    // anything is written.
    std::vector<Write> writes;
    // Each field starts as an integer write; a field the input lacks is skipped by continue, so a
    // partial input changes only its own keys.
    for (const auto& spec : kSchema) {
        Write w{spec.section, spec.key, Write::Integer};
        switch (spec.editor) {
        case C::IntegerEdit: {
            const std::string* text = Lookup(input.texts, spec.key);
            if (!text) continue;
            int v = 0;
            // A non-integer stops the whole save with an error box; nothing has been written yet,
            // since the writes are only collected.
            if (!StrictInteger(*text, v)) {
                Services().MessageBox(NotIntegerMessage(*text), MsgButtons::Ok, MsgIcon::Error, block.MessageCaption);
                return SaveResult::ConversionError;
            }
            w.i = v;
            break;
        }
        case C::RealEdit: {
            const std::string* text = Lookup(input.texts, spec.key);
            if (!text) continue;
            w.kind = Write::Real;
            // A lenient field: "2.5cm" saves 2.5, "abc" saves 0, and an overflow to infinity saves
            // 0. The range is not checked here; the next LoadSettings checks it.
            w.r = LenientReal(*text);
            if (!std::isfinite(w.r)) w.r = 0.0; // a number beyond the range of a real
            break;
        }
        case C::StrictRealEdit: {
            const std::string* text = Lookup(input.texts, spec.key);
            if (!text) continue;
            w.kind = Write::Real;
            // A strict real that fails stops the save just as an integer does.
            if (!StrictReal(*text, w.r)) {
                Services().MessageBox(NotRealMessage(*text), MsgButtons::Ok, MsgIcon::Error, block.MessageCaption);
                return SaveResult::ConversionError;
            }
            break;
        }
        case C::CheckBox: {
            const bool* on = Lookup(input.checks, spec.key);
            if (!on) continue;
            // The same "1" and "0" text that the block's own save writes.
            w.kind = Write::Text;
            w.t = *on ? "1" : "0";
            break;
        }
        case C::RadioGroup: {
            const int* item = Lookup(input.items, spec.key);
            if (!item) continue;
            auto v = ValueOfRadioItem(spec, *item);
            if (!v) continue; // no item chosen: nothing written
            w.i = *v;
            break;
        }
        case C::TextEdit: {
            const std::string* text = Lookup(input.texts, spec.key);
            if (!text) continue;
            w.kind = Write::Text;
            w.t = *text;
            break;
        }
        }
        writes.push_back(std::move(w));
    }
    // Both lists are optional; when one is absent, its stored keys are left as they are.
    if (input.quickTextLines) {
        const auto& lines = *input.quickTextLines;
        Write count{kQuickTextSection, kQuickTextCountKey, Write::Integer};
        count.i = static_cast<std::int64_t>(lines.size());
        writes.push_back(count);
        for (std::size_t n = 0; n < lines.size(); ++n) {
            Write w{kQuickTextSection, QuickTextKey(static_cast<int>(n)), Write::Text};
            w.t = lines[n];
            writes.push_back(std::move(w));
        }
    }
    if (input.commands) {
        for (int n = 0; n < kCommandCount; ++n) {
            Write w{kCommandSection, CommandKey(n), Write::Text};
            w.t = (*input.commands)[static_cast<std::size_t>(n)];
            writes.push_back(std::move(w));
        }
    }

    // Every conversion has succeeded, so all the writes go out together in table order.
    Apply(store, writes);
    // Only the commands are copied into the block; the other saved values reach Settings() at the
    // next LoadSettings.
    if (input.commands) block.Command = *input.commands; // the buttons run the new scripts at once
    // Written only when the store flushes, else WriteError.
    return store.Flush() ? SaveResult::Written : SaveResult::WriteError;
}

std::int32_t StringLimitFor(std::int32_t elementLimit)
{
    // The double 0.3 is 5404319552844595 / 2^54. N times it is formed exactly in 128 bits, then
    // rounded to a 64-bit significand (to nearest, ties to even) as the extended-precision
    // product would be, and truncated towards zero.
    constexpr unsigned __int128 kMantissa = 5404319552844595u;
    constexpr int kShift = 54;
    // A negative limit is worked on as its magnitude and the sign is put back afterwards, so the
    // truncation is towards zero on both sides.
    bool negative = elementLimit < 0;
    // The negation is made in 64 bits, so even the lowest int32 has a magnitude.
    unsigned __int128 n = negative ? static_cast<unsigned __int128>(-static_cast<std::int64_t>(elementLimit))
                                   : static_cast<unsigned __int128>(elementLimit);
    unsigned __int128 p = n * kMantissa;
    int bits = 0;
    // Counts the significant bits of the product to know how many must go.
    for (unsigned __int128 t = p; t != 0; t >>= 1) ++bits;
    // Rounding to 64 significant bits drops the low bits and rounds half to even. For 32000 the
    // exact product is 6400 units of 2^-54 below 9600, far more than the at most 8 units that
    // rounding moves it, so the result is 9599.
    if (bits > 64) {
        int drop = bits - 64;
        unsigned __int128 unit = static_cast<unsigned __int128>(1) << drop;
        unsigned __int128 rest = p & (unit - 1);
        unsigned __int128 half = unit >> 1;
        p -= rest;
        if (rest > half || (rest == half && ((p >> drop) & 1) != 0)) p += unit;
    }
    // p is never negative, so the shift truncates towards zero.
    auto m = static_cast<std::int64_t>(p >> kShift);
    return static_cast<std::int32_t>(negative ? -m : m);
}

// Copies the loaded values into the fields that run-time code reads; these fields follow the block
// only as of this call, so a later change to Memory, DimExp, TextSize or the slant values needs
// another call.
void DeriveRunTimeSwitches(SettingsBlock& block)
{
    block.ElementLimit = block.Memory;
    block.StringLimit = StringLimitFor(block.Memory);
    block.DimensionDecimals = block.DimExp;
    block.NoteTextSize = block.TextSize;
    block.SlantFactor = std::tan(block.TextSlantAngl * 0.017453292519943295);
    block.SlantSwitch = block.TextSlantSwitch;
}

// The picture of command slot n is its script name with the extension replaced by ".bmp", looked
// up in the script folder: "X.PAS" gives "X.bmp". An n out of range, an empty slot, or no regular
// file gives an empty text.
std::string CommandPicturePath(const SettingsBlock& block, int n)
{
    if (n < 0 || n >= kCommandCount) return {};
    const std::string& script = block.Command[static_cast<std::size_t>(n)];
    if (script.empty()) return {};
    std::string name = script;
    std::size_t slash = name.find_last_of("/\\");
    std::size_t dot = name.rfind('.');
    // Only a dot after the last slash or backslash starts an extension, so in "a.b/x" the dot is
    // kept and ".bmp" is appended.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
    name += ".bmp";
    // Only looked up: the folder is not created for it.
    const std::string& root = block.ProgramFolder.empty() ? DataRootFolder() : block.ProgramFolder;
    auto found = FindInFolder(std::filesystem::path(root) / FolderName(Folder::Script), name);
    std::error_code ec;
    // The error_code form keeps is_regular_file from throwing; a failure to check counts as no
    // picture.
    if (!found || !std::filesystem::is_regular_file(*found, ec)) return {};
    return found->string();
}
