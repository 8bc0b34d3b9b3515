#pragma once
// The settings block: every stored setting of the workstation, one member per stored value and
// named as that value, with the run-time switches that the main window derives from them at
// start. One block serves the whole program (Settings()).
//
// The stored values are described by one schema table (SettingsSchema()): section, value name,
// kind, the value used when the value is missing, the range, the value used when the stored
// value lies outside the range, and the dialog control that edits it. LoadSettings and
// SaveSettings are driven by that table; the settings dialog uses it for its controls.
//
// Texts in the block are UTF-8 (they name files and meet the screen).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SettingsStore;

inline constexpr int kCommandCount = 18; // script command buttons Com0 .. Com17

struct SettingsBlock {
    // CONFIG
    int Memory = 32000;
    int AutoSave = 256;
    int ScrollFac = 200;
    double Scale = 0.5;
    double Grid = 10.0;
    double ZoomFac = 2.0;
    int ShowGrid = 0;
    int ScreenColor = 0;
    int ShowHint = 1;
    int PalettePos = 0;
    int MaxMainWindow = 0;
    int MaxChildWindow = 0;
    int DimSetCenter = 0; // stored in DIM
    int DefPenLine = 1;
    int DefPenDim = 2;
    int DefPenText = 3;
    int PaperSize = 3;
    // DIM
    double ArrowWidth = 2.5;
    double ArrowHeight = 0.5;
    double DimOutLen = 5.0;
    double DimOverLen = 3.0;
    double DimSpace = 1.0;
    double DimTextShift = 1.0;
    int DimExp = 2;
    // TEXT
    double TextSize = 3.2;
    double TextSlantAngl = 3.0;
    int TextSlantSwitch = 0;
    int TextBoxDisp = 0; // stored in CONFIG
    // PLOTTER
    std::string PlotterFile = "HPDJ430.PLT";
    int CommPort = 1;
    int BaudRate = 38400;
    int Parity = 0;
    int ByteSize = 8;
    int StopBits = 1;
    int XFlow = 1;
    int FontType = 0;
    double StrFac = 1.0;
    double StrSpace = 0.0;
    // PRINTER
    int LineWidth = 1;
    int PrnMoveX = 0;
    int PrnMoveY = 0;
    int TrueType = 1;
    std::string Font = "ＭＳ ゴシック";
    // FOLDER (without a trailing separator; the defaults lie below ProgramFolder)
    std::string Dg4Folder;
    std::string DxfFolder;
    std::string BmiFolder;
    std::string NcFolder;
    std::string SymbolFolder;
    std::string TitleFolder;
    std::string ZeRazeFolder = "C:\\Program Files\\ZERAZE";
    std::string DeDizazFolder = "C:\\Program Files\\DEDIZAZ";
    // COMMAND: Command0 .. Command17, the script file names of the command buttons (their hints).
    std::array<std::string, kCommandCount> Command{"長穴.PAS", "隅Ｒ四角.PAS", "正多角.PAS", "扇形.PAS",
                                                   "輪郭線種変更.PAS"};

    // Run-time switches (derived at start by DeriveRunTimeSwitches).
    std::int32_t ElementLimit = 32000;  // N
    std::int32_t StringLimit = 9599;    // M
    std::int32_t DimensionDecimals = 2; // digits after the point of dimension values, 0..3
    double NoteTextSize = 3.2;
    double SlantFactor = 0.052407779283041200; // tan(3 degrees)
    int SlantSwitch = 0;
    std::string MessageCaption = "ＺＲＣＡＤ システム メッセージ";
    double OutputScale = 1.0;
    std::string ProgramFolder; // the data root, ending with '/'; set by LoadSettings when empty
    std::int32_t CurrentLineType = 0;
    std::int32_t CurrentPen = 0;
    int CopyMode = 0;
    std::vector<std::string> QuickTexts; // filled by LoadSettings
};

// The one settings block of the program.
SettingsBlock& Settings();
// Puts the block back to its start values (tests, and a fresh start).
void ResetSettings();

// ---- The schema table ----

enum class SettingKind {
    Integer, // a number stored as an integer
    Real,    // a number stored as a real
    Check,   // a check box, stored as the text 0 or 1; read back as an integer, non-zero is on
    Text,    // a text or a file or folder name
};

// How the dialog edits a value and how SaveSettings converts what the dialog holds.
enum class SettingControl {
    IntegerEdit,   // edit field, strict integer conversion (an error stops the save)
    RealEdit,      // edit field, lenient real conversion (leading number, 0 when none)
    StrictRealEdit,// edit field, strict real conversion (an error stops the save)
    CheckBox,      // on/off
    RadioGroup,    // chosen item, mapped by RadioMap
    TextEdit,      // combo box, folder field or file field: the text as it stands
};

// Mapping between a stored value and the item of its radio group.
enum class RadioMap {
    None,     // not a radio group
    Direct,   // item = value
    PlusOne,  // item = value - 1
    PlusSeven,// item = value - 7
    BaudList, // item = index in kBaudRates (any other value shows 9600)
};

inline constexpr std::array<int, 10> kBaudRates{1200, 2400, 4800, 9600, 14400, 38400, 56000, 115200, 128000, 256000};

struct SettingSpec {
    const char* section;
    const char* key; // the stored value name (and the SettingsBlock member of the same name)
    SettingKind kind;
    double missing = 0;      // numbers: the value when the key is absent
    double min = 0, max = 0; // numbers: the inclusive range (Check: unused)
    double outOfRange = 0;   // numbers: the value that replaces one outside the range
    const char* missingText = nullptr; // texts: the value when absent
    const char* defaultFolder = nullptr; // texts: when set, the default is ProgramFolder + this
    const char* control = nullptr;       // the dialog control that edits it
    const char* tab = nullptr;           // the dialog tab that holds the control
    SettingControl editor = SettingControl::TextEdit;
    RadioMap radio = RadioMap::None;
    int radioItems = 0; // number of items of a radio group
    // The block member of the value (exactly one is set).
    int SettingsBlock::*intMember = nullptr;
    double SettingsBlock::*realMember = nullptr;
    std::string SettingsBlock::*textMember = nullptr;
};

// Every value of the table in the order LoadSettings reads it, except the quick texts and the
// command names, which have their own rules (see below).
std::span<const SettingSpec> SettingsSchema();
// The table entry of a value name, or nullptr.
const SettingSpec* FindSetting(std::string_view key);

// The quick texts: TEXT QuickTextCount, then QuickText0, QuickText1 ...
inline constexpr const char* kQuickTextSection = "TEXT";
inline constexpr const char* kQuickTextCountKey = "QuickTextCount";
inline constexpr const char* kQuickTextMissing = "DUMMY";
// The two explanatory lines offered when no quick text is stored.
inline constexpr std::array<const char*, 2> kQuickTextHelp{
    "頻度の高い注記をここに登録しておくと、楽らくです。",
    "入力時入力ボックスの下矢印を押すと、選択できます。"};
// The command script names: COMMAND Command0 .. Command17.
inline constexpr const char* kCommandSection = "COMMAND";
std::string CommandKey(int n); // "Command" + n
std::string QuickTextKey(int n); // "QuickText" + n

// Messages of the settings logic.
inline constexpr const char* kMemoryWarning = "要素数パラメータが異常です。";
inline constexpr const char* kMemoryWarningCaption = "警告";
inline constexpr const char* kSaveConfirmation = "変更内容は次の起動から有効になります";

// ---- Radio groups ----
// The item that shows value (clamped to the group's items), and the value an item stands for
// (nothing when no item is chosen, or for a BaudList item out of the list).
int RadioItemOfValue(const SettingSpec& spec, int value);
std::optional<int> ValueOfRadioItem(const SettingSpec& spec, int item);

// ---- Loading and saving ----

// Fills Settings() from the store: numbers outside their range take their fallback (Memory also
// warns with kMemoryWarning), missing values their defaults, the folder defaults lie below
// ProgramFolder (set from the data root first when empty), QuickTexts and Command are filled.
void LoadSettings(SettingsStore& store);

// Writes every value of Settings() to the store as it stands (no range applied) and flushes.
// False when the store could not be written.
bool SaveSettings(SettingsStore& store);

// What the settings dialog holds when the user confirms: per value name of the table, the text of
// an edit or text field, the chosen item of a radio group (-1 none) or the state of a check box;
// a value absent from the maps is not written. QuickTextLines are the lines of the quick-text
// editor; Commands the texts of the eighteen script fields (absent: not written).
struct SettingsInput {
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::pair<std::string, int>> items;
    std::vector<std::pair<std::string, bool>> checks;
    std::optional<std::vector<std::string>> quickTextLines;
    std::optional<std::array<std::string, kCommandCount>> commands;
};

// The dialog's view of the block: every value of the table as its control shows it.
SettingsInput SettingsInputFromBlock(const SettingsBlock& block);

enum class SaveResult { Written, Declined, ConversionError, WriteError };

// The dialog's save: asks "変更内容は次の起動から有効になります" (OK/Cancel, caption
// MessageCaption); anything but OK writes nothing and gives Declined. Then every field is
// converted; the first field that does not convert shows the conversion error
// ("'%s' は整数ではありません" or "'%s' は浮動小数点数ではありません") and nothing is written
// (ConversionError). Otherwise every value is written section by section, the command names
// become the new hints (Settings().Command) and the result is Written (WriteError when the store
// could not be written).
SaveResult SaveSettings(SettingsStore& store, const SettingsInput& input);

// Sets the run-time switches from the loaded values: ElementLimit, StringLimit,
// DimensionDecimals, NoteTextSize, SlantFactor and SlantSwitch.
void DeriveRunTimeSwitches(SettingsBlock& block);

// The text capacity M for the entity capacity N: N times the double 0.3, the product formed with
// a 64-bit significand (rounded to nearest) and truncated towards zero. Exact integer arithmetic;
// N = 32000 gives 9599, N = 1000 gives 299, N = 1001 gives 300.
std::int32_t StringLimitFor(std::int32_t elementLimit);

// The picture of command button n: the script folder's file named as Command[n] with the
// extension ".bmp", when Command[n] is not empty and that file exists; else empty.
std::string CommandPicturePath(const SettingsBlock& block, int n);
