#pragma once
// The exchange side as the main window and the replay see it (Neighbours().exchange): the DXF,
// BMI and NC readers and writers, the DWG import, the drawing chooser of File Open, and the
// sequences of the exchange menu after its file dialogs, shared by the main window's handlers and
// zrcmd.
#include "engine/NeighbourServices.h"

#include <optional>
#include <string>
#include <string_view>

#include <functional>

// The open dialog with the file preview as the program shows it (title, folder, filter
// "description|pattern|...", default extension, name proposed): the chosen path, or nothing when
// cancelled. The main window puts its dialog here; without one the platform's file chooser asks.
using PreviewFileChooser = std::function<std::optional<std::string>(
    const std::string& title, const std::string& folder, const std::string& filter, const std::string& defaultExt,
    const std::string& fileName)>;
PreviewFileChooser& FilePreviewChooser();

class DxfExchangeServices : public ExchangeServices {
public:
    // The screen's open dialog with the file preview.
    std::string ChooseDrawingWithPreview(const std::string& fileName, const std::string& folder,
                                         const std::string& filter, const std::string& defaultExt) override;
    void ReadDxf(DrawingWindow& window, const std::string& path) override;
    void WriteDxf(DrawingWindow& window, const std::string& path) override;
    void ImportDwg(DrawingWindow& window, const std::string& path) override;
    void ReadBmiSingle(DrawingWindow& window, const std::string& path) override;
    void ReadBmiDouble(DrawingWindow& window, const std::string& path) override;
    void WriteBmiSingle(DrawingWindow& window, const std::string& path) override;
    void WriteBmiDouble(DrawingWindow& window, const std::string& path) override;
    bool ImportNcFile(DrawingWindow& window, const std::string& path) override;
};

// The program's start: installs the exchange services in Neighbours().
void RegisterExchangeServices();

enum class ExchangeFormat { Dxf, Dwg, Bmi, Bmw, Nc };
// "dxf", "dwg", "bmi", "bmw", "nc" (the replay's words); nothing for another word.
std::optional<ExchangeFormat> ExchangeFormatNamed(std::string_view word);

// The file dialogs of the exchange menu: title, filter ("description|pattern|..."), default
// extension.
struct ExchangeDialog {
    std::string title, filter, defaultExt;
};
ExchangeDialog ExchangeDialogOf(ExchangeFormat format);
// Its initial folder (the FOLDER settings; none for DWG).
std::string ExchangeFolderOf(ExchangeFormat format);
// "description|pattern|..." in the platform chooser's form, each "*.EXT" pattern also in lower
// case (file names are case-sensitive here): "AutoCad DXF形式 (*.DXF *.dxf)".
std::string PlainChooserFilter(std::string_view filter);
// The exchange menu's open (save false) or save dialog for the format through the platform's
// chooser: the path chosen (a saved name without extension gets the default one), or nothing.
std::optional<std::string> ChooseExchangeFile(ExchangeFormat format, bool save);

// The caption of an imported drawing: the DRAW folder and the source's file name with everything
// from its last point replaced by ".DG4" (".DG4" appended to a name without one); the name keeps
// its case.
std::string ImportCaption(std::string_view source);

// An import into a new window after the file was chosen: page 0 initialised, the reader, the
// caption; for NC also the fitted view and the redraw. The caller refreshes the page list.
void ImportInto(ExchangeFormat format, DrawingWindow& window, const std::string& path);

// An export of the window after the file was chosen (DXF: with none of the four element boxes
// checked, "どれかは必ずチェックして下さい。" and nothing written). DWG and NC cannot be written.
void ExportFrom(ExchangeFormat format, DrawingWindow& window, const std::string& path);
