/*
 * Connects the exchange menu to the format readers and writers: DxfExchangeServices forwards each
 * virtual call to the free function of the same name, and RegisterExchangeServices installs one
 * static instance in Neighbours().exchange. ImportInto and ExportFrom reach the readers and
 * writers only through that pointer, so before registration nothing is read or written. ImportInto
 * still initialises the page and sets the caption. ChooseExchangeFile builds its dialog from
 * ExchangeDialogOf, ExchangeFolderOf and PlainChooserFilter, and the preview chooser falls back to
 * the same filter conversion when no preview dialog is installed.
 */
#include "exchange/ExchangeServices.h"

#include "engine/DrawingWindow.h"
#include "engine/ViewCommands.h"
#include "core/Folders.h"
#include "core/Settings.h"
#include "exchange/Bmi.h"
#include "exchange/DwgImport.h"
#include "exchange/DxfReader.h"
#include "exchange/DxfWriter.h"
#include "exchange/NcImport.h"
#include "model/Pages.h"
#include "platform/base/UserServices.h"
#include "view/Redraw.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

std::string DxfExchangeServices::ChooseDrawingWithPreview(const std::string& fileName, const std::string& folder,
                                                          const std::string& filter, const std::string& defaultExt)
{
    // An empty std::function tests false, so the preview dialog is used only once something has
    // been assigned to FilePreviewChooser(); a cancelled choice becomes the empty string.
    if (const PreviewFileChooser& choose = FilePreviewChooser())
        return choose("開く", folder, filter, defaultExt, fileName).value_or(std::string());
    return Services().ChooseOpenFile("開く", folder, PlainChooserFilter(filter)).value_or(std::string());
}

PreviewFileChooser& FilePreviewChooser()
{
    // A function-local static gives one shared slot that exists before any caller assigns to it.
    static PreviewFileChooser chooser;
    return chooser;
}

void DxfExchangeServices::ReadDxf(DrawingWindow& window, const std::string& path) { ::ReadDxf(window, path); }
void DxfExchangeServices::WriteDxf(DrawingWindow& window, const std::string& path) { ::WriteDxf(window, path); }
void DxfExchangeServices::ImportDwg(DrawingWindow& window, const std::string& path) { ::ImportDwg(window, path); }
void DxfExchangeServices::ReadBmiSingle(DrawingWindow& window, const std::string& path) { ::ReadBmiSingle(window, path); }
void DxfExchangeServices::ReadBmiDouble(DrawingWindow& window, const std::string& path) { ::ReadBmiDouble(window, path); }
void DxfExchangeServices::WriteBmiSingle(DrawingWindow& window, const std::string& path)
{
    ::WriteBmiSingle(window, path);
}
void DxfExchangeServices::WriteBmiDouble(DrawingWindow& window, const std::string& path)
{
    ::WriteBmiDouble(window, path);
}
bool DxfExchangeServices::ImportNcFile(DrawingWindow& window, const std::string& path)
{
    return ::ImportNcFile(window, path);
}

void RegisterExchangeServices()
{
    // Static storage keeps the registered pointer valid for the rest of the program; calling this
    // again stores the same address.
    static DxfExchangeServices services;
    Neighbours().exchange = &services;
}

// Matching is exact and case-sensitive, so "DXF" yields nothing.
std::optional<ExchangeFormat> ExchangeFormatNamed(std::string_view word)
{
    if (word == "dxf") return ExchangeFormat::Dxf;
    if (word == "dwg") return ExchangeFormat::Dwg;
    if (word == "bmi") return ExchangeFormat::Bmi;
    if (word == "bmw") return ExchangeFormat::Bmw;
    if (word == "nc") return ExchangeFormat::Nc;
    return std::nullopt;
}

ExchangeDialog ExchangeDialogOf(ExchangeFormat format)
{
    switch (format) {
    case ExchangeFormat::Dxf: return {"", "AutoCad DXF形式(*.DXF)|*.DXF", "DXF"};
    case ExchangeFormat::Dwg: return {"", "AutoCad DWG形式(*.DWG)|*.DWG", "DWG"};
    case ExchangeFormat::Bmi: return {"", "MicroCADAM BMI形式(*.BMI)|*.BMI", "BMI"};
    case ExchangeFormat::Bmw: return {"", "MicroCADAM BMI倍精度形式(*.BMW)|*.BMW", "BMW"};
    case ExchangeFormat::Nc:
        return {"図形変換するＮＣファイルを入力して下さい。",
                "ＮＣデータファイル(*.nc;*.ncd)|*.nc;*.ncd|全てのファイル(*.*)|*", "NC"};
    }
    // Reached only for a value outside the enumerators, which gets an empty dialog.
    return {};
}

std::string ExchangeFolderOf(ExchangeFormat format)
{
    const SettingsBlock& cfg = Settings();
    switch (format) {
    case ExchangeFormat::Dxf: return cfg.DxfFolder;
    case ExchangeFormat::Bmi:
    case ExchangeFormat::Bmw: return cfg.BmiFolder;
    case ExchangeFormat::Nc: return cfg.NcFolder;
    // DWG has no folder setting, so its dialog opens wherever the platform chooser starts by
    // default.
    case ExchangeFormat::Dwg: return {};
    }
    return {};
}

// Splits on every "|" into alternating description and pattern parts. For "A
// (*.nc;*.ncd)|*.nc;*.ncd|B(*.*)|*" there are four parts, and the result is "A (*.nc *.ncd);;B
// (*)". A trailing description without a pattern part is dropped by the i + 1 < parts.size() test.
std::string PlainChooserFilter(std::string_view filter)
{
    std::vector<std::string> parts;
    for (std::size_t pos = 0;;) {
        const std::size_t bar = filter.find('|', pos);
        parts.emplace_back(filter.substr(pos, bar == std::string_view::npos ? std::string_view::npos : bar - pos));
        if (bar == std::string_view::npos) break;
        pos = bar + 1;
    }
    std::string out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        // The description ends before its first "(" and has its trailing blanks cut, because the
        // bracketed patterns are rebuilt from the pattern part.
        std::string desc = parts[i].substr(0, parts[i].find('('));
        while (!desc.empty() && desc.back() == ' ') desc.pop_back();
        std::vector<std::string> patterns;
        std::string pattern;
        auto add = [&](const std::string& p) {
            if (!p.empty() && std::find(patterns.begin(), patterns.end(), p) == patterns.end()) patterns.push_back(p);
        };
        // The loop runs one past the end with a virtual ';' so that the last pattern is flushed
        // like the others. Blanks also separate patterns, and add skips empty and repeated ones.
        // "*.DXF" gives "*.DXF *.dxf", while an already lower-case "*.nc" appears once.
        for (std::size_t c = 0; c <= parts[i + 1].size(); ++c) {
            const char ch = c < parts[i + 1].size() ? parts[i + 1][c] : ';';
            if (ch != ';' && ch != ' ') {
                pattern += ch;
                continue;
            }
            add(pattern);
            std::string lower = pattern;
            for (char& l : lower) l = static_cast<char>(std::tolower(static_cast<unsigned char>(l)));
            add(lower);
            pattern.clear();
        }
        // ";;" separates the filters in the chooser's form.
        if (!out.empty()) out += ";;";
        out += desc + " (";
        for (std::size_t p = 0; p < patterns.size(); ++p) out += (p ? " " : "") + patterns[p];
        out += ")";
    }
    return out;
}

std::optional<std::string> ChooseExchangeFile(ExchangeFormat format, bool save)
{
    const ExchangeDialog d = ExchangeDialogOf(format);
    const std::string filter = PlainChooserFilter(d.filter);
    const std::string folder = ExchangeFolderOf(format);
    std::optional<std::string> chosen =
        save ? Services().ChooseSaveFile(d.title, folder, filter, {}) : Services().ChooseOpenFile(d.title, folder, filter);
    // An empty path is treated like a cancel.
    if (!chosen || chosen->empty()) return std::nullopt;
    // Only a save gets the default extension, and a name with any extension keeps it: "plan"
    // becomes "plan.DXF", while "plan.txt" stays as it is.
    if (save && std::filesystem::path(*chosen).extension().empty()) *chosen += "." + d.defaultExt;
    return chosen;
}

std::string ImportCaption(std::string_view source)
{
    // Only the file name counts, so the source's folder plays no part in the caption.
    std::string name = std::filesystem::path(std::string(source)).filename().string();
    // rfind cuts at the last point only: "a.b.dxf" gives "a.b.DG4", and a name without a point is
    // kept whole.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return ProgramPath("DRAW", name + ".DG4");
}

void ImportInto(ExchangeFormat format, DrawingWindow& window, const std::string& path)
{
    ExchangeServices* exchange = Neighbours().exchange;
    // The page is initialised even when no exchange services are registered, so the window then
    // ends up empty but still gets the new caption.
    InitPage(window, 0);
    if (exchange) {
        switch (format) {
        case ExchangeFormat::Dxf: exchange->ReadDxf(window, path); break;
        case ExchangeFormat::Dwg: exchange->ImportDwg(window, path); break;
        case ExchangeFormat::Bmi: exchange->ReadBmiSingle(window, path); break;
        case ExchangeFormat::Bmw: exchange->ReadBmiDouble(window, path); break;
        case ExchangeFormat::Nc: exchange->ImportNcFile(window, path); break;
        }
    }
    window.Caption = ImportCaption(path);
    // Only the NC import gets the fitted view and the redraw from this function.
    if (format == ExchangeFormat::Nc) {
        FitView(window, 0);
        RedrawPage(window, true);
    }
}

void ExportFrom(ExchangeFormat format, DrawingWindow& window, const std::string& path)
{
    ExchangeServices* exchange = Neighbours().exchange;
    // Without registered services an export does nothing and shows nothing.
    if (!exchange) return;
    switch (format) {
    case ExchangeFormat::Dxf: {
        const DxfOutOptions& o = DxfOutOptionState();
        // The four DXF output boxes are checked before the writer is called, so with none of them
        // checked no file is touched.
        if (!o.DrawCheck && !o.DimCheck && !o.TextCheck && !o.TitleCheck) {
            Services().MessageBox(kDxfNothingCheckedMessage, MsgButtons::Ok, MsgIcon::Error, Settings().MessageCaption);
            return;
        }
        exchange->WriteDxf(window, path);
        break;
    }
    case ExchangeFormat::Bmi: exchange->WriteBmiSingle(window, path); break;
    case ExchangeFormat::Bmw: exchange->WriteBmiDouble(window, path); break;
    // DWG and NC have no writer here, so they only beep.
    default: Services().Beep(); break;
    }
}
