// The print preview window, offscreen, its printer writing PDF files into a temporary folder.
#include "engine/CommandEngine.h"
#include "engine/DrawingWindow.h"
#include "output/forms/PrintForm.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/ReplayFixture.h"

#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string FileText(const std::filesystem::path& path)
{
    // A missing file gives an empty string, which OnePagePdf rejects.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A PDF of exactly one page.
bool OnePagePdf(const std::filesystem::path& path)
{
    const std::string pdf = FileText(path);
    // The file must start with the PDF signature and declare a page count of 1.
    return pdf.rfind("%PDF", 0) == 0 && pdf.find("/Count 1") != std::string::npos;
}

struct PrintFormRun {
    ReplayFixture replay;
    // The process id keeps parallel test runs from writing the same file.
    std::filesystem::path out = std::filesystem::temp_directory_path() /
                                ("zrcad-print-" + std::to_string(::getpid()) + ".pdf");
    TPrintForm form;
    PrintFormRun()
    {
        replay.Run("page-record 4 0 0 0 1 1\nadd line 10 10 200 100");
        // Printing goes to a PDF file, not to a device.
        form.Printer().setOutputFormat(QPrinter::PdfFormat);
        form.Printer().setOutputFileName(QString::fromStdString(out.string()));
    }
    ~PrintFormRun() { std::filesystem::remove(out); }
    // The window as if interrupting function 5 had shown the form.
    void Show()
    {
        // Setting the interrupt lets each test check that every way of closing resets it to 0.
        replay.W().InterruptId = InterruptPrint;
        form.SetWindow(&replay.W(), true);
        form.show();
    }
};

TEST(PrintForm, CaptionsAndButtons)
{
    // A Qt application must exist before any widget is created.
    App();
    TPrintForm form;
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("印刷プレビュー"));
    EXPECT_EQ(form.size(), QSize(577, 585));
    const std::pair<QPushButton*, const char*> captions[] = {
        {form.PrintBtn, " 印刷実行 "},       {form.P50, "50%"},          {form.P100, "100%"},
        {form.P150, "150%"},                 {form.P200, "200%"},        {form.InfoBtn, "プリンタの設定"},
        {form.ToFit, "自動倍率"},             {form.CopyClipBord, "クリップボードへ転送"},
        {form.FileSave, "ファイルへ保存"},   {form.CloseBtn, "閉じる"},
    };
    for (const auto& [button, caption] : captions) EXPECT_EQ(button->text(), QString::fromUtf8(caption));
}

TEST(PrintForm, EveryShowingIsFittedAndEveryCloseEndsTheInterrupt)
{
    App();
    PrintFormRun run;
    run.Show();
    // Every showing starts fitted to the view, whatever zoom was chosen before.
    EXPECT_EQ(run.form.PP->zoomMode(), QPrintPreviewWidget::FitInView);
    // Page kind 4 gives a landscape sheet of 2970 × 2100 units.
    EXPECT_EQ(run.form.Paper(), (PrintPaper{2970, 2100}));
    run.form.P200->click();
    EXPECT_EQ(run.form.PP->zoomMode(), QPrintPreviewWidget::CustomZoom);
    EXPECT_DOUBLE_EQ(run.form.PP->zoomFactor(), 2.0);
    run.form.close(); // the close box
    EXPECT_EQ(run.replay.W().InterruptId, 0);

    // After the 200% zoom above, showing the form again brings the fit back.
    run.Show();
    EXPECT_EQ(run.form.PP->zoomMode(), QPrintPreviewWidget::FitInView);
    run.form.CloseBtn->click();
    EXPECT_FALSE(run.form.isVisible());
    EXPECT_EQ(run.replay.W().InterruptId, 0);

    run.Show();
    run.form.reject(); // Esc
    EXPECT_EQ(run.replay.W().InterruptId, 0);
}

TEST(PrintForm, PrintsOnePageUnderTheDrawingsName)
{
    App();
    PrintFormRun run;
    // Only the file name from the caption's path appears in the document name.
    run.replay.W().Caption = "/a/b/X.DG4";
    run.Show();
    run.form.PrintBtn->click();
    EXPECT_FALSE(run.form.isVisible());
    EXPECT_EQ(run.replay.W().InterruptId, 0);
    EXPECT_EQ(run.form.Printer().docName(), QString::fromUtf8("ＺＲＣＡＤ( X.DG4 )"));
    EXPECT_TRUE(OnePagePdf(run.out));
}

TEST(PrintForm, PageManagerPrintsWithoutShowing)
{
    App();
    PrintFormRun run;
    // Page kind 1 in the second field gives a portrait 5940 × 8410 sheet.
    run.replay.Run("page-record 1 1 0 0 1 1");
    run.form.PrintWithoutShowing(run.replay.W());
    EXPECT_FALSE(run.form.isVisible());
    EXPECT_TRUE(OnePagePdf(run.out));
    EXPECT_EQ(run.form.Paper(), (PrintPaper{5940, 8410}));
}

TEST(PrintForm, SavesAPdfAndCopiesAPicture)
{
    App();
    PrintFormRun run;
    ScopedServices scoped;
    const std::filesystem::path saved = run.out.parent_path() / ("zrcad-saved-" + std::to_string(::getpid()));
    // The scripted file dialog first answers with a path, then with a cancel.
    scoped.services.files.push_back(saved.string());
    scoped.services.files.push_back(std::nullopt);
    run.Show();
    run.form.FileSave->click();
    // ".pdf" is appended to the chosen name.
    EXPECT_TRUE(OnePagePdf(saved.string() + ".pdf"));
    std::filesystem::remove(saved.string() + ".pdf");
    run.form.FileSave->click(); // cancelled: nothing
    EXPECT_TRUE(scoped.services.messages.empty());
    {
        // A full disk: no file, and the message the other writers give.
        scoped.services.files.push_back(saved.string());
        // A file size limit of 100 makes the write fail; it is lifted when the block ends.
        FileSizeLimit full(100);
        run.form.FileSave->click();
    }
    EXPECT_FALSE(std::filesystem::exists(saved.string() + ".pdf"));
    ASSERT_EQ(scoped.services.messages.size(), 1u);
    EXPECT_EQ(scoped.services.messages[0].text, saved.string() + ".pdf に保存できません。");
    MemoryClipboard clipboard;
    // The in-memory clipboard replaces the system one only for the copy.
    SetClipboard(&clipboard);
    run.form.CopyClipBord->click();
    SetClipboard(nullptr);
    ASSERT_TRUE(clipboard.bitmap);
    // 297 mm / 25.4 × 100 ≈ 1169.3, which gives 1170 pixels.
    EXPECT_EQ(clipboard.bitmap->width, 1170); // A4 landscape at 100 dots per inch
    // The picture is copied in monochrome.
    EXPECT_EQ(clipboard.bitmap->bitsPerPixel, 1);
    run.form.close();
}

} // namespace
