/*
 * A Qt dialog that previews, prints, copies to the clipboard or saves as PDF the current page of a
 * drawing window. The preview widget asks for each redraw through paintRequested. RenderOn answers
 * by drawing the page with DrawPrintPage on a QPainter over the printer. window_ is set either by
 * ShowPreview, which marks the form as interrupting, or by PrintWithoutShowing. When the dialog
 * finishes, FormClose ends the interrupt only on the preview path. SetUpPaper sizes the printer's
 * page from the current page before each showing, and before a print without showing.
 */
#include "output/forms/PrintForm.h"

#include "engine/CommandEngine.h"
#include "engine/DrawingWindow.h"
#include "core/Settings.h"
#include "platform/PainterCanvas.h"
#include "core/Messages.h"
#include "platform/PdfPage.h"
#include "platform/PrintPage.h"
#include "platform/QtText.h"
#include "platform/base/Clipboard.h"
#include "platform/base/UserServices.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// The clipboard picture's resolution.
constexpr int ClipboardDotsPerInch = 100;

} // namespace

// A high-resolution printer gives finer device coordinates for the 0.1 mm drawing.
TPrintForm::TPrintForm(QWidget* parent) : QDialog(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(QString::fromUtf8("印刷プレビュー"));
    resize(577, 585);
    auto* layout = new QVBoxLayout(this);
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        return b;
    };
    PrintBtn = button("PrintBtn", " 印刷実行 ");
    P50 = button("P50", "50%");
    P100 = button("P100", "100%");
    P150 = button("P150", "150%");
    P200 = button("P200", "200%");
    InfoBtn = button("InfoBtn", "プリンタの設定");
    ToFit = button("ToFit", "自動倍率");
    CopyClipBord = button("CopyClipBord", "クリップボードへ転送");
    FileSave = button("FileSave", "ファイルへ保存");
    CloseBtn = button("CloseBtn", "閉じる");
    auto* first = new QHBoxLayout;
    for (QPushButton* b : {PrintBtn, P50, P100, P150, P200}) first->addWidget(b);
    first->addStretch();
    auto* second = new QHBoxLayout;
    for (QPushButton* b : {InfoBtn, ToFit, CopyClipBord, FileSave, CloseBtn}) second->addWidget(b);
    second->addStretch();
    layout->addLayout(first);
    layout->addLayout(second);

    printer_->setFullPage(true);
    printer_->setColorMode(QPrinter::GrayScale);
    // Until SetUpPaper runs, the layout uses the default paper of PrintPaper.
    printer_->setPageLayout(PaperLayout(paper_.width, paper_.height));
    PP = new QPrintPreviewWidget(printer_.get(), this);
    PP->setObjectName(QStringLiteral("PP"));
    layout->addWidget(PP, 1);

    // Every preview refresh redraws the whole page.
    connect(PP, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { RenderOn(p); });
    connect(PrintBtn, &QPushButton::clicked, this, &TPrintForm::PrintBtnClick);
    connect(P50, &QPushButton::clicked, this, &TPrintForm::P50Click);
    connect(P100, &QPushButton::clicked, this, &TPrintForm::P100Click);
    connect(P150, &QPushButton::clicked, this, &TPrintForm::P150Click);
    connect(P200, &QPushButton::clicked, this, &TPrintForm::P200Click);
    connect(InfoBtn, &QPushButton::clicked, this, &TPrintForm::InfoBtnClick);
    connect(ToFit, &QPushButton::clicked, this, &TPrintForm::ToFitClick);
    connect(CopyClipBord, &QPushButton::clicked, this, &TPrintForm::CopyClipBordClick);
    connect(FileSave, &QPushButton::clicked, this, &TPrintForm::FileSaveClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TPrintForm::CloseBtnClick);
    FormCreate();
}

TPrintForm::~TPrintForm() = default;

// The PDF save dialog starts in the program folder.
void TPrintForm::FormCreate() { saveFolder_ = Settings().ProgramFolder; }

void TPrintForm::SetWindow(DrawingWindow* window, bool interrupting)
{
    window_ = window;
    interrupting_ = interrupting;
}

void TPrintForm::ShowPreview(DrawingWindow& window)
{
    SetWindow(&window, true);
    // Centred on the screen at every showing.
    if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    // Modal: returns once the dialog closes.
    exec();
}

void TPrintForm::PrintWithoutShowing(DrawingWindow& window)
{
    SetWindow(&window, false);
    // The paper is set before rendering, so the page layout matches what the setup draws.
    SetUpPaper();
    printer_->setDocName(ToQString(PrintDocumentName(window.Caption)));
    RenderOn(printer_.get());
    // Cleared so that no later handler draws the window.
    window_ = nullptr;
}

void TPrintForm::SetUpPaper()
{
    if (!window_) return;
    paper_ = PaperOfPage(*window_);
    printer_->setFullPage(true);
    printer_->setPageLayout(PaperLayout(paper_.width, paper_.height));
}

void TPrintForm::RenderOn(QPrinter* printer)
{
    QPainter painter;
    // Nothing is drawn when the painter cannot start on the printer.
    if (!printer || !painter.begin(printer)) return;
    if (window_) {
        // The canvas is sized in paper units of 0.1 mm.
        PainterCanvas canvas(painter, paper_.width, paper_.height);
        // paper_ takes the paper the setup chose, which the clipboard and PDF outputs then use.
        paper_ = DrawPrintPage(render, *window_, canvas);
    }
    painter.end();
}

void TPrintForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TPrintForm::FormShow()
{
    SetUpPaper();
    // Each showing fits the page in view again.
    PP->setZoomMode(QPrintPreviewWidget::FitInView);
    PP->updatePreview();
}

void TPrintForm::done(int result)
{
    // QDialog's close also ends in done, so the interrupt ends however the dialog closes.
    FormClose();
    QDialog::done(result);
}

void TPrintForm::FormClose()
{
    DrawingWindow* window = window_;
    const bool interrupting = interrupting_;
    // Cleared before EndInterrupt, so a second done does not end the interrupt twice.
    interrupting_ = false;
    if (window && interrupting) EndInterrupt(*window);
}

void TPrintForm::PrintBtnClick()
{
    if (window_) printer_->setDocName(ToQString(PrintDocumentName(window_->Caption)));
    // Prints through printer_, with the page drawn again by RenderOn.
    PP->print();
    close();
}

void TPrintForm::Zoom(double factor)
{
    // The custom zoom replaces fit-in-view until ToFit is pressed.
    PP->setZoomMode(QPrintPreviewWidget::CustomZoom);
    PP->setZoomFactor(factor);
}

void TPrintForm::P50Click() { Zoom(0.5); }
void TPrintForm::P100Click() { Zoom(1.0); }
void TPrintForm::P150Click() { Zoom(1.5); }
void TPrintForm::P200Click() { Zoom(2.0); }
void TPrintForm::ToFitClick() { PP->setZoomMode(QPrintPreviewWidget::FitInView); }

void TPrintForm::CopyClipBordClick()
{
    if (!window_) return;
    // The bitmap is drawn at 100 dots per inch on the current paper size.
    const IndexedBitmap bitmap = PaperBitmap(paper_.width, paper_.height, ClipboardDotsPerInch,
                                             [this](Canvas& canvas) { DrawPrintPage(render, *window_, canvas); });
    Clipboard().SetBitmap(bitmap);
}

void TPrintForm::FileSaveClick()
{
    if (!window_) return;
    const std::optional<std::string> chosen = Services().ChooseSaveFile("ファイルへ保存", saveFolder_, kPdfFilter, "");
    if (!chosen || chosen->empty()) return;
    std::filesystem::path path(*chosen);
    // ".pdf" is appended only when the chosen name has no extension.
    if (!path.has_extension()) path += ".pdf";
    // A failed write shows a warning with the path.
    if (!WritePdfPage(path.string(), paper_.width, paper_.height,
                      [this](Canvas& canvas) { DrawPrintPage(render, *window_, canvas); }))
        ShowWarning(path.string() + kCannotSaveSuffix);
}

void TPrintForm::InfoBtnClick()
{
    QPrintDialog dialog(printer_.get(), this);
    dialog.exec(); // OK keeps the printer and its settings for the next print
}

void TPrintForm::CloseBtnClick() { close(); }
