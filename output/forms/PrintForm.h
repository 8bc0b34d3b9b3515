#pragma once
// "印刷プレビュー": the print preview window. Each showing sets up the paper of the active drawing's
// current page, renders the page once into the preview (the page renderer through a painter
// canvas on the form's printer) and fits it into the window; the toolbar zooms, prints to the
// printer, puts the page on the clipboard as a picture, saves it as a PDF file or opens the
// printer dialog. Closing the window, however it is closed, ends the interrupting function that
// showed it.
#include "output/PrintPrimitives.h"
#include "output/PrintPageSetup.h"

#include <QDialog>

#include <memory>
#include <string>

// The save dialog's file type of "ファイルへ保存".
inline constexpr const char* kPdfFilter = "PDF 形式(*.PDF)|*.PDF";

class DrawingWindow;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

class TPrintForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrintForm(QWidget* parent = nullptr);
    ~TPrintForm() override;

    // Interrupting function 5: the preview of the window's current page, modally; its closing ends
    // the interrupting function.
    void ShowPreview(DrawingWindow& window);
    // The page manager's print: the window's current page rendered to the printer and printed
    // without showing the form.
    void PrintWithoutShowing(DrawingWindow& window);
    // Makes the form show the window's page from its next showing on (ShowPreview does it; tests
    // show the form themselves). interrupting: the closing ends the interrupting function.
    void SetWindow(DrawingWindow* window, bool interrupting);

    QPrinter& Printer() { return *printer_; }
    // The paper of the last setup (0.1 mm).
    PrintPaper Paper() const { return paper_; }

    void FormCreate();
    void FormShow();
    void FormClose();
    void PrintBtnClick();
    void P50Click();
    void P100Click();
    void P150Click();
    void P200Click();
    void ToFitClick();
    void CopyClipBordClick();
    void FileSaveClick();
    void InfoBtnClick();
    void CloseBtnClick();

    QPushButton *PrintBtn, *P50, *P100, *P150, *P200, *InfoBtn, *ToFit, *CopyClipBord, *FileSave, *CloseBtn;
    QPrintPreviewWidget* PP;

    // The render state of the page (the pen and transform of printing).
    PrintRender render;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // Sets the printer's paper for the window's page and remembers it.
    void SetUpPaper();
    // Draws the page on a device through a painter canvas.
    void RenderOn(QPrinter* printer);
    void Zoom(double factor);

    std::unique_ptr<QPrinter> printer_;
    DrawingWindow* window_ = nullptr;
    bool interrupting_ = false;
    PrintPaper paper_;
    std::string saveFolder_; // the initial folder of the save dialog
};
