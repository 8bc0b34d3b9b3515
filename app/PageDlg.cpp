/*
 * Runs the page manager over the DrawingModel given by SetDrawing. A list tab shows kRows rows,
 * each showing page FirstRowPage + r, and ScrollBar1 moves that window. A details tab edits the
 * current page. Each list action calls a page operation and, only when it returns
 * PageOpResult::Done, refreshes the rows, requests a redraw through redrawRequested and sets
 * PagesChanged. Every programmatic ScrollBar1->setValue is bracketed by settingScroll_, so the
 * valueChanged handler does not refresh the rows a second time. The close button reports
 * PageShowBtn and PagesChanged by signals, and done() emits currentPageShown however the dialog
 * ends.
 */
#include "app/PageDlg.h"

#include "app/ZrEditDlg.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "model/DrawingModel.h"
#include "model/PageOperations.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "platform/QtText.h"
#include "platform/base/EventPump.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The pictures of the list rows, drawn here (the names are those the buttons carry).
QIcon Picture(const QString& name)
{
    // Draws on a 16x16 transparent pixmap. A name other than the four tested below, such as "Null"
    // for an unused page, leaves it empty, so the button shows a blank icon.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("HandOn") || name == QLatin1String("HandOff")) {
        p.setPen(Qt::darkBlue);
        // HandOn fills the arrow blue, while HandOff leaves only its outline.
        p.setBrush(name == QLatin1String("HandOn") ? QColor(40, 90, 220) : QColor(Qt::transparent));
        const QPointF arrow[] = {{2, 4}, {10, 4}, {10, 1}, {15, 8}, {10, 15}, {10, 12}, {2, 12}};
        p.drawPolygon(arrow, 7);
    } else if (name == QLatin1String("LampOn") || name == QLatin1String("LampOff")) {
        p.setPen(Qt::darkGray);
        p.setBrush(name == QLatin1String("LampOn") ? QColor(255, 200, 0) : QColor(Qt::lightGray));
        p.drawEllipse(2, 2, 12, 12);
    }
    return QIcon(pixmap);
}

// Besides setting the icon, the name is kept in the "picture" property, so the button's current
// picture can be read back as text.
void SetPicture(QToolButton* button, const char* name)
{
    button->setIcon(Picture(QString::fromLatin1(name)));
    button->setProperty("picture", QString::fromLatin1(name));
}
} // namespace

TPageDlg::TPageDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ToQString("ページ管理"));
    setModal(true);
    PageControl1 = new QTabWidget(this);

    // The list tab.
    auto* list = new QWidget;
    auto* rows = new QGridLayout;
    rows->addWidget(new QLabel(ToQString("番号")), 0, 0);
    rows->addWidget(new QLabel(ToQString("表示")), 0, 1);
    rows->addWidget(new QLabel(ToQString("ページ タイトル")), 0, 2);
    // The rows are a fixed set of widgets. The page a row shows is FirstRowPage + r, so the r
    // captured by each lambda stays valid while the list scrolls.
    for (int r = 0; r < kRows; ++r) {
        PageSelect[r] = new QToolButton;
        PageSelect[r]->setAutoRaise(true);
        PageSelect[r]->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        DispSwitch[r] = new QToolButton;
        DispSwitch[r]->setAutoRaise(true);
        MaskEdit[r] = new QLineEdit;
        MaskEdit[r]->setReadOnly(true);
        rows->addWidget(PageSelect[r], r + 1, 0);
        rows->addWidget(DispSwitch[r], r + 1, 1);
        rows->addWidget(MaskEdit[r], r + 1, 2);
        connect(PageSelect[r], &QToolButton::clicked, this, [this, r] { PageSelectClick(r); });
        connect(DispSwitch[r], &QToolButton::clicked, this, [this, r] { DispSwitchClick(r); });
    }
    // The scroll value is the page in the first row. Its range of 0 to kLastFirstRow (248) with
    // eight rows makes the last visible page 248 + 7 = 255. A page step of kRows moves one full
    // screen.
    ScrollBar1 = new QScrollBar(Qt::Vertical);
    ScrollBar1->setRange(0, kLastFirstRow);
    ScrollBar1->setPageStep(kRows);
    rows->addWidget(ScrollBar1, 1, 3, kRows, 1);
    // This is skipped while settingScroll_ is set, because those callers refresh the rows
    // themselves with the same value.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int v) {
        if (!settingScroll_) RefreshPageRows(v);
    });
    PageShowBtn = new QToolButton;
    PageShowBtn->setCheckable(true);
    PageShowBtn->setText(ToQString("表示保持"));
    PageShowBtn->setToolTip(ToQString("変更後も表示"));
    EditBtn = new QPushButton(ToQString("レポート"));
    EditBtn->setToolTip(ToQString("ページレポート"));
    PrintBtn = new QPushButton(ToQString("印刷"));
    OnlyDisp = new QPushButton(ToQString("単表示"));
    Copy = new QPushButton(ToQString("複写"));
    Move = new QPushButton(ToQString("移動"));
    Delete = new QPushButton(ToQString("削除"));
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(PageShowBtn);
    for (QPushButton* b : {EditBtn, PrintBtn, OnlyDisp, Copy, Move, Delete}) {
        b->setAutoDefault(false);
        listButtons->addWidget(b);
    }
    auto* listBox = new QVBoxLayout(list);
    listBox->addLayout(rows);
    listBox->addLayout(listButtons);
    PageControl1->addTab(list, ToQString("  一覧    "));

    // The details tab.
    auto* details = new QWidget;
    auto* paperBox = new QGroupBox(ToQString("用紙サイズ"));
    auto* paperLayout = new QHBoxLayout(paperBox);
    // Button ids 0 to 4 are the paper values. RefreshPageDetails checks them from
    // PageDetails::paper, and WriteClick reads them back with checkedId.
    PageSizeRadio = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(QStringLiteral("A%1").arg(i));
        PageSizeRadio->addButton(b, i);
        paperLayout->addWidget(b);
    }
    auto* dirBox = new QGroupBox(ToQString("用紙向き"));
    auto* dirLayout = new QHBoxLayout(dirBox);
    DirctionRadio = new QButtonGroup(this);
    // Id 0 is the first button and id 1 the second, matching PageDetails::portrait being 0 or 1.
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(i == 0 ? ToQString("横") : ToQString("縦"));
        DirctionRadio->addButton(b, i);
        dirLayout->addWidget(b);
    }
    CB_PScale = new QComboBox;
    CB_PScale->setEditable(true);
    // The combo is editable, so any typed text is taken as the scale. It is passed on as a string
    // and parsed elsewhere.
    CB_PScale->addItems({"0.1", "0.2", "0.25", "0.33333", "0.5", "0.75", "1.0", "2.0", "3.0", "5.0"});
    CB_DScale = new QComboBox;
    CB_DScale->setEditable(true);
    CB_DScale->addItems({"10.0", "5.0", "4.0", "3.0", "2.0", "1.0", "0.66666", "0.5", "0.2", "0.1"});
    ScaleAns = new QToolButton;
    ScaleAns->setText(ToQString("自動"));
    ScaleAns->setToolTip(ToQString("倍率自動計算"));
    CB_Title = new QComboBox;
    CB_Title->setEditable(true);
    CB_Title->lineEdit()->setMaxLength(16);
    EditTitleX = new QLineEdit;
    EditTitleY = new QLineEdit;
    EditNote = new QLineEdit;
    EditNote->setMaxLength(64);
    Write = new QPushButton(ToQString("更新"));
    Write->setAutoDefault(false);
    ProgressBar1 = new QProgressBar;
    // The range 0 to 30 matches the 31 steps of the animation loop in WriteClick.
    ProgressBar1->setRange(0, 30);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    auto* dimRow = new QHBoxLayout;
    dimRow->addWidget(CB_DScale, 1);
    dimRow->addWidget(ScaleAns);
    auto* form = new QFormLayout;
    form->addRow(ToQString("図面倍率"), CB_PScale);
    form->addRow(ToQString("寸法倍率 "), dimRow);
    form->addRow(ToQString("図枠ファイル名 "), CB_Title);
    form->addRow(ToQString("〃　配置Ｘ座標  "), EditTitleX);
    form->addRow(ToQString("〃　配置Ｙ座標"), EditTitleY);
    form->addRow(ToQString("ページ タイトル"), EditNote);
    auto* detailsBox = new QVBoxLayout(details);
    detailsBox->addWidget(paperBox);
    detailsBox->addWidget(dirBox);
    detailsBox->addLayout(form);
    auto* writeRow = new QHBoxLayout;
    writeRow->addWidget(ProgressBar1, 1);
    writeRow->addWidget(Write);
    detailsBox->addLayout(writeRow);
    PageControl1->addTab(details, ToQString("  詳細   "));

    PageDlgClose = new QPushButton(ToQString("閉じる"));
    PageDlgClose->setAutoDefault(false);
    auto* box = new QVBoxLayout(this);
    box->addWidget(PageControl1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(PageDlgClose);
    box->addLayout(bottom);

    // Switching tabs re-reads the model. Tab 0 scrolls the rows to the current page (0 without a
    // model), and tab 1 reloads the details.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 0)
            RefreshPageRows(model_ ? model_->CurrentPage : 0);
        else
            RefreshPageDetails();
    });
    connect(OnlyDisp, &QPushButton::clicked, this, &TPageDlg::OnlyDispClick);
    connect(Delete, &QPushButton::clicked, this, &TPageDlg::DeleteClick);
    connect(Copy, &QPushButton::clicked, this, &TPageDlg::CopyClick);
    connect(Move, &QPushButton::clicked, this, &TPageDlg::MoveClick);
    connect(Write, &QPushButton::clicked, this, &TPageDlg::WriteClick);
    connect(ScaleAns, &QToolButton::clicked, this, &TPageDlg::ScaleAnsClick);
    connect(EditBtn, &QPushButton::clicked, this, &TPageDlg::EditBtnClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TPageDlg::PrintBtnClick);
    connect(PageDlgClose, &QPushButton::clicked, this, &TPageDlg::PageDlgCloseClick);
    // F5 closes through reject(), so showAfterChangeChosen and pagesChanged are not emitted. The
    // done() override still emits currentPageShown.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &TPageDlg::AcCloseExecute);
}

// Only stores the pointer and caption. It must be called before the dialog is shown, since
// FormShow and every handler read model_.
void TPageDlg::SetDrawing(DrawingModel* model, const QString& caption)
{
    model_ = model;
    caption_ = caption;
}

void TPageDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Only the application's own show() resets the dialog.
    if (!event->spontaneous()) FormShow();
}

void TPageDlg::FormShow()
{
    // Reset on each showing, so PagesChanged reflects only changes made while the dialog was open
    // this time.
    PagesChanged = false;
    PageControl1->setCurrentIndex(0);
    const int current = model_ ? model_->CurrentPage : 0;
    // For example, with current page 252 the scroll bar clamps its value to 248, and
    // RefreshPageRows clamps to 248 as well, so the rows show pages 248 to 255.
    settingScroll_ = true;
    ScrollBar1->setValue(current);
    settingScroll_ = false;
    RefreshPageRows(current);
    RefreshPageDetails();
    PageShowBtn->setChecked(ShowAfterChange);
}

void TPageDlg::RefreshPageRows(int first)
{
    // Passing -1 keeps FirstRowPage, which lets an operation refresh the rows without scrolling.
    if (first != -1) FirstRowPage = std::clamp(first, 0, kLastFirstRow);
    for (int r = 0; r < kRows; ++r) {
        const int page = FirstRowPage + r;
        PageSelect[r]->setText(QString::fromStdString(FormatInteger(page, 3)));
        // Without a model, every row shows its number, a blank select picture, an unlit lamp and
        // an empty title.
        const bool used = model_ && model_->PageUsed[static_cast<std::size_t>(page)];
        // Unused pages get no picture. Among used pages, the current one gets the filled arrow.
        SetPicture(PageSelect[r], !used ? "Null" : page == model_->CurrentPage ? "HandOn" : "HandOff");
        SetPicture(DispSwitch[r], model_ && model_->PageShown[static_cast<std::size_t>(page)] ? "LampOn" : "LampOff");
        // The name is looked up through GetString from the page's pageName and converted from
        // Shift JIS for display.
        MaskEdit[r]->setText(used ? SjisToQString(GetString(*model_, model_->Pages[static_cast<std::size_t>(page)].pageName))
                                  : QString());
    }
}

void TPageDlg::RefreshPageDetails()
{
    if (!model_) return;
    const PageDetails d = CurrentPageDetails(*model_);
    // button() returns null for an id outside 0 to 4, so an out-of-range paper value leaves the
    // previous selection checked.
    if (QAbstractButton* b = PageSizeRadio->button(d.paper)) b->setChecked(true);
    if (QAbstractButton* b = DirctionRadio->button(d.portrait ? 1 : 0)) b->setChecked(true);
    CB_PScale->setEditText(QString::fromStdString(d.scale));
    CB_DScale->setEditText(QString::fromStdString(d.dimScale));
    EditTitleX->setText(QString::fromStdString(d.frameX));
    EditTitleY->setText(QString::fromStdString(d.frameY));
    EditNote->setText(SjisToQString(d.pageTitle));
    // The frame list is rebuilt from Settings().TitleFolder each time. It keeps file names ending
    // in .wk4 in any letter case, in the unsorted order the directory gives. The page's own frame
    // name is then set as the edit text even if no such file is listed.
    CB_Title->clear();
    const QDir folder(QString::fromStdString(Settings().TitleFolder));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Unsorted))
        if (name.endsWith(QStringLiteral(".wk4"), Qt::CaseInsensitive)) CB_Title->addItem(name);
    CB_Title->setEditText(SjisToQString(d.frameName));
}

void TPageDlg::Redraw(int mode)
{
    emit redrawRequested(mode);
}

void TPageDlg::Modified()
{
    emit drawingModified();
}

// Runs after a delete, copy or move. It scrolls the rows and scroll bar to the given page, marks
// the drawing modified, requests a direct redraw (mode 1) and records the change.
void TPageDlg::AfterPageChange(int page)
{
    RefreshPageRows(page);
    settingScroll_ = true;
    ScrollBar1->setValue(page);
    settingScroll_ = false;
    Modified();
    Redraw(1);
    PagesChanged = true;
}

void TPageDlg::PageSelectClick(int row)
{
    if (!model_ || row < 0 || row >= kRows) return;
    // The page number is parsed back from the text RefreshPageRows gave the button.
    const int page = PageSelect[row]->text().toInt();
    // The PageShowBtn state is handed to SelectPage. On any result but Done, nothing is refreshed
    // or signalled.
    if (SelectPage(*model_, page, PageShowBtn->isChecked()) != PageOpResult::Done) return;
    // Passing -1 keeps the scroll position. The view is fitted first, then redraw mode 0 is
    // requested, unlike the mode 1 the other actions use.
    RefreshPageRows(-1);
    RefreshPageDetails();
    emit fitViewRequested();
    Redraw(0);
    PagesChanged = true;
}

void TPageDlg::DispSwitchClick(int row)
{
    if (!model_ || row < 0 || row >= kRows) return;
    // The page comes from the row's position, FirstRowPage + row.
    if (TogglePageShown(*model_, FirstRowPage + row) != PageOpResult::Done) return;
    RefreshPageRows(-1);
    Redraw(1);
    PagesChanged = true;
}

void TPageDlg::OnlyDispClick()
{
    if (!model_) return;
    // The result of ShowCurrentPageOnly is not checked, so the rows, the redraw and PagesChanged
    // are always updated.
    ShowCurrentPageOnly(*model_);
    RefreshPageRows(-1);
    Redraw(1);
    PagesChanged = true;
}

void TPageDlg::DeleteClick()
{
    // After a delete, the rows scroll to whatever page the model has made current.
    if (!model_ || DeleteCurrentPage(*model_) != PageOpResult::Done) return;
    AfterPageChange(model_->CurrentPage);
}

std::optional<QString> TPageDlg::AskDestination(const QString& caption)
{
    // Every unused page is offered as a choice. A negative proposal means none, which leaves the
    // proposed text empty.
    const int proposal = ProposedDestination(*model_);
    QStringList pages;
    for (int p : UnusedPages(*model_)) pages << QString::number(p);
    const QString proposed = proposal < 0 ? QString() : QString::number(proposal);
    // When set, ChooseDestination replaces the input dialog entirely and its answer is returned as
    // is.
    if (ChooseDestination) return ChooseDestination(caption, proposed, pages);
    bool ok = false;
    // The item dialog is editable, so text that is not a listed page can come back. The initial
    // index is the proposal's position, or 0 when indexOf returns -1 because there is no proposal
    // or it is not listed.
    const QString text = QInputDialog::getItem(this, caption, QString(), pages,
                                               std::max(0, static_cast<int>(pages.indexOf(proposed))), true, &ok);
    if (!ok) return std::nullopt;
    return text;
}

void TPageDlg::CopyClick()
{
    if (!model_) return;
    const auto destination = AskDestination(ToQString("ページ複写先は？"));
    // Cancelling still sets PagesChanged.
    if (!destination) {
        PagesChanged = true;
        return;
    }
    // The destination text is passed as a std::string, and CopyCurrentPage interprets it. Only
    // Done scrolls to the resulting current page.
    if (CopyCurrentPage(*model_, destination->toStdString()) == PageOpResult::Done) AfterPageChange(model_->CurrentPage);
}

void TPageDlg::MoveClick()
{
    if (!model_) return;
    // Page 0 is refused with a warning before any destination is asked for.
    if (model_->CurrentPage == 0) {
        ShowWarning(kPageZeroNotMovable);
        return;
    }
    const auto destination = AskDestination(ToQString("ページ移動先は？"));
    if (!destination) {
        PagesChanged = true;
        return;
    }
    if (MovePage(*model_, destination->toStdString()) == PageOpResult::Done) AfterPageChange(model_->CurrentPage);
}

void TPageDlg::WriteClick()
{
    if (!model_) return;
    PageDetails d;
    // checkedId is -1 when no paper button is checked, and std::max turns that into paper 0.
    d.paper = std::max(0, PageSizeRadio->checkedId());
    // With neither orientation checked, portrait becomes 0.
    d.portrait = DirctionRadio->checkedId() == 1 ? 1 : 0;
    d.scale = CB_PScale->currentText().toStdString();
    d.dimScale = CB_DScale->currentText().toStdString();
    d.frameX = EditTitleX->text().toStdString();
    d.frameY = EditTitleY->text().toStdString();
    // Only the frame name and the title are converted to Shift JIS. The scales and coordinates go
    // through toStdString unchanged.
    d.frameName = QStringToSjis(CB_Title->currentText());
    d.pageTitle = QStringToSjis(EditNote->text());
    if (WritePageDetails(*model_, d) != PageOpResult::Done) return;
    Redraw(1);
    // The 31 steps (0 to 30 inclusive) only animate ProgressBar1. Non-input events are processed
    // so the bar repaints while user input is held back, and a PumpingScope is held for the
    // duration.
    PumpingScope pumping;
    for (int i = 0; i <= 30; ++i) {
        ProgressBar1->setValue(i);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Resets the bar to empty once the animation ends.
    ProgressBar1->setValue(0);
    Modified();
    PagesChanged = true;
}

void TPageDlg::ScaleAnsClick()
{
    // DimensionScaleFor derives the value from the drawing-scale text. When it yields nothing,
    // CB_DScale keeps its text.
    if (auto scale = DimensionScaleFor(CB_PScale->currentText().toStdString()))
        CB_DScale->setEditText(QString::fromStdString(*scale));
}

void TPageDlg::EditBtnClick()
{
    // Both SetDrawing and SetEditor must have been called. Otherwise the button does nothing.
    if (!model_ || !editor_) return;
    QStringList lines;
    // The report lines, built with the window caption, are joined with newlines and shown modally
    // in the editor in mode 0.
    for (const std::string& line : PageReport(*model_, caption_.toStdString())) lines << QString::fromStdString(line);
    editor_->SetEditorMode(0);
    editor_->SetText(lines.join(u'\n'));
    editor_->exec();
}

void TPageDlg::PrintBtnClick()
{
    // Only an Ok answer emits printRequested. The page dialog stays open either way.
    if (Services().MessageBox("印刷しますか？", MsgButtons::OkCancel, MsgIcon::Question, Settings().MessageCaption) !=
        MsgResult::Ok)
        return;
    emit printRequested();
}

void TPageDlg::PageDlgCloseClick()
{
    // The close button stores and reports the PageShowBtn state, emits pagesChanged only if an
    // action set PagesChanged, then accepts.
    ShowAfterChange = PageShowBtn->isChecked();
    emit showAfterChangeChosen(ShowAfterChange);
    if (PagesChanged) emit pagesChanged();
    accept();
}

void TPageDlg::AcCloseExecute() { reject(); }

void TPageDlg::FormMouseWheel(int delta)
{
    // Wheel down (a delta of 0 or less) moves one page later, and wheel up moves one page earlier.
    // For example, value 10 with delta -120 gives 11.
    const int position = ScrollBar1->value() + (delta <= 0 ? 1 : -1);
    if (position < 0 || position > 251) return;
    settingScroll_ = true;
    ScrollBar1->setValue(position);
    settingScroll_ = false;
    RefreshPageRows(position);
}

void TPageDlg::wheelEvent(QWheelEvent* event)
{
    // Only the vertical delta is used, and each event moves exactly one page whatever its size.
    FormMouseWheel(event->angleDelta().y());
    event->accept();
}

void TPageDlg::done(int result)
{
    // QDialog::done runs first, so the dialog is already hidden when currentPageShown is emitted.
    QDialog::done(result);
    emit currentPageShown();
}
