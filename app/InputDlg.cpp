#include "app/InputDlg.h"

#include "engine/DrawingWindow.h"
#include "engine/InputBox.h"
#include "engine/InputParser.h"
#include "platform/QtText.h"
#include "platform/base/EventPump.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QToolButton>
#include <QVBoxLayout>

TInputDlg::TInputDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("InputDlg");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(4);

    ComboBox = new QComboBox(this);
    ComboBox->setObjectName("ComboBox");
    ComboBox->setEditable(true);
    ComboBox->setInsertPolicy(QComboBox::NoInsert);
    // The line takes what is typed: nothing completes a prefix from the list, a row fills the line
    // only when it is chosen.
    ComboBox->setCompleter(nullptr);
    ComboBox->setMaxVisibleItems(16);
    ComboBox->setMinimumWidth(260);
    ComboBox->lineEdit()->setMaxLength(static_cast<int>(MaxInputText));
    ComboBox->installEventFilter(this);
    ComboBox->lineEdit()->installEventFilter(this);

    CallComDlg = new QToolButton(this);
    CallComDlg->setObjectName("CallComDlg");
    CallComDlg->setAutoRaise(true);
    CallComDlg->setText(QStringLiteral("…"));
    CallComDlg->setToolTip(QString::fromUtf8("選択する"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(700);

    auto* row = new QHBoxLayout;
    row->addWidget(ComboBox, 1);
    row->addWidget(CallComDlg);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(2);
    layout->addWidget(ProgressBar1);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ComboBox, &QComboBox::activated, this, &TInputDlg::ComboBoxClick);
    connect(CallComDlg, &QToolButton::clicked, this, &TInputDlg::CallComDlgClick);
    connect(Timer1, &QTimer::timeout, this, &TInputDlg::Timer1Timer);
}

namespace {

// How long keys typed while the box opens wait for the window system to give it the keyboard.
constexpr int kKeyboardWaitMs = 500;

} // namespace

int TInputDlg::Execute(DrawingWindow* window, const QString& text, TypedKeys* typedAhead, QWidget* typedInto)
{
    SetWindow(window);
    typedInto_ = typedInto;
    ComboBox->setEditText(text);
    const bool wasModal = testAttribute(Qt::WA_ShowModal);
    setAttribute(Qt::WA_ShowModal, true);
    setResult(0);
    show();
    FormPaint(); // the caret after the text, which the showing selected
    caretPlaced_ = true;
    while (typedAhead && !typedAhead->empty() && isVisible()) {
        const std::unique_ptr<QEvent> key = std::move(typedAhead->front());
        typedAhead->pop_front();
        QCoreApplication::sendEvent(ComboBox->lineEdit(), key.get());
    }
    if (isVisible()) TakeKeyboard();
    const int result = isVisible() ? exec() : this->result();
    setAttribute(Qt::WA_ShowModal, wasModal);
    return result;
}

void TInputDlg::TakeKeyboard()
{
    // Until the box holds the keyboard, the window system addresses what is typed to the drawing
    // behind it, which the box blocks: such keys would be lost. They are left waiting meanwhile;
    // from then on they are addressed to the box.
    PumpingScope pumping;
    activateWindow();
    QElapsedTimer waited;
    waited.start();
    while (isVisible() && QGuiApplication::focusWindow() != windowHandle() && waited.elapsed() < kKeyboardWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(1);
    }
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

void TInputDlg::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TInputDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // Once per opening: a later repaint must not move the caret away from where the user edits.
    if (!caretPlaced_) {
        caretPlaced_ = true;
        FormPaint();
    }
}

void TInputDlg::FormShow()
{
    // 50 pixels right of the main window's left edge, the top 100 pixels above its bottom edge.
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
        QRect r = main->frameGeometry();
        move(r.left() + 50, r.bottom() - 100);
    }
    CallComDlg->setEnabled(InputBoxFileButtonEnabled(window_));
    const QString text = ComboBox->currentText();
    ComboBox->clear();
    for (const std::string& item : InputBoxListItems(window_)) ComboBox->addItem(ToQString(item));
    ComboBox->setEditText(text);
    prompt_ = ToQString(InputBoxCaption(window_));
    setWindowTitle(prompt_);
    Timer1->stop();
    ticks_ = 0;
    ProgressBar1->setValue(0);
    caretPlaced_ = false;
    ComboBox->setFocus();
}

void TInputDlg::FormPaint()
{
    // The caret stands after the text.
    ComboBox->lineEdit()->end(false);
}

void TInputDlg::done(int result)
{
    // Asked for before the box goes, so that the window system never leaves the keyboard with no
    // window (without a window manager it would for a moment, and keys typed then were lost).
    if (isVisible() && parentWidget()) parentWidget()->window()->activateWindow();
    QDialog::done(result);
}

bool TInputDlg::PassOnWhileHidden(QEvent* event)
{
    // The window system gives the keyboard back to the drawing a moment after the box closed:
    // what is typed meanwhile is the user's next input there.
    if (isVisible() || (event->type() != QEvent::KeyPress && event->type() != QEvent::InputMethod)) return false;
    if (typedInto_) QCoreApplication::sendEvent(typedInto_, event);
    return true;
}

bool TInputDlg::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == ComboBox || watched == ComboBox->lineEdit()) && PassOnWhileHidden(event)) return true;
    if ((watched == ComboBox || watched == ComboBox->lineEdit()) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (ComboBoxKeyDown(key->key())) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TInputDlg::keyPressEvent(QKeyEvent* event)
{
    if (PassOnWhileHidden(event)) return;
    if (!ComboBoxKeyDown(event->key())) QDialog::keyPressEvent(event);
}

bool TInputDlg::ComboBoxKeyDown(int key)
{
    if (key == Qt::Key_Escape) {
        done(InputDlgCancel);
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (!window_) return true;
    InputBoxAnswer answer = InputBoxEnter(*window_, QStringToSjis(ComboBox->currentText()));
    switch (answer.step) {
    case InputBoxStep::Close: done(InputDlgOk); break;
    case InputBoxStep::ShowBack:
        Sweep();
        ComboBox->setEditText(SjisToQString(answer.text));
        FormPaint();
        break;
    case InputBoxStep::Stay:
        if (!answer.error.empty()) ShowInputError(ToQString(answer.error));
        break;
    }
    return true;
}

void TInputDlg::ComboBoxClick(int row)
{
    if (window_ && InputBoxClickRow(*window_, row)) done(InputDlgOk);
}

void TInputDlg::CallComDlgClick() { done(InputDlgRetry); }

void TInputDlg::Timer1Timer()
{
    if (++ticks_ >= 6) {
        Timer1->stop();
        ticks_ = 0;
        setWindowTitle(prompt_);
        return;
    }
    QApplication::alert(this, 300);
}

void TInputDlg::ShowInputError(const QString& message)
{
    Services().Beep();
    setWindowTitle(message);
    ticks_ = 0;
    Timer1->start();
}

void TInputDlg::Sweep()
{
    for (int v = 0; v <= 30; v += 2) {
        ProgressBar1->setValue(v);
        // Each position is held until the millisecond tick has moved on, events processed meanwhile.
        PumpingScope pumping;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 1) QApplication::processEvents();
    }
    ProgressBar1->setValue(0);
}
