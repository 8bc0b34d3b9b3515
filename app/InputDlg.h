#pragma once
// The input box: the one place where the user types a number, a coordinate pair, a text or picks
// a list entry for the running command. Its title says what is asked, its drop-down offers the
// quick texts, the wire-cut condition names, the milling processes or tools as the window's input
// flags ask, and Enter hands the text to the engine's reader (InputBoxEnter): an accepted value
// closes the box with OK, an evaluated expression is shown for a second Enter, a refusal shows
// its message in the title for a few seconds while the window flashes.
//
// Results: 1 OK (the input record is filled), 2 Cancel (Esc), 4 retry (the file button: the
// caller runs its open or save dialog).
#include <QDialog>
#include <QPointer>
#include <QString>

#include <deque>
#include <memory>

class DrawingWindow;
class QComboBox;
class QEvent;
class QProgressBar;
class QTimer;
class QToolButton;

inline constexpr int InputDlgOk = 1;
inline constexpr int InputDlgCancel = 2;
inline constexpr int InputDlgRetry = 4;

// Keys typed into a drawing window before the box that they belong to was shown, in order (key
// presses and text of the input method).
using TypedKeys = std::deque<std::unique_ptr<QEvent>>;

class TInputDlg : public QDialog {
    Q_OBJECT
public:
    explicit TInputDlg(QWidget* parent = nullptr);

    // The active drawing window whose input flags and input record the box serves (nullptr: no
    // drawing window is open). Not owned.
    void SetWindow(DrawingWindow* window) { window_ = window; }
    DrawingWindow* Window() const { return window_; }

    // Opens the box modally for window with text in its input line; the modal result. The keys of
    // typedAhead go into the box first, as typed into it; those it leaves (typed after an Enter
    // that closed it) stay there for the drawing window. Keys the window system delivers while
    // the box is being shown wait until it holds the keyboard, and then reach it; keys that reach
    // it after it closed, before the keyboard is back with the drawing, go on to typedInto (the
    // drawing window's widget), or nowhere without one.
    int Execute(DrawingWindow* window, const QString& text, TypedKeys* typedAhead = nullptr,
                QWidget* typedInto = nullptr);

    QComboBox* ComboBox;
    QProgressBar* ProgressBar1;
    QToolButton* CallComDlg;
    QTimer* Timer1;

public slots:
    void FormShow();
    void FormPaint();
    // Enter parses and confirms; Esc closes with Cancel. True when the key was handled.
    bool ComboBoxKeyDown(int key);
    void ComboBoxClick(int row);
    void CallComDlgClick();
    void Timer1Timer();

    // Closing by the title bar counts as Cancel.
    void reject() override { done(InputDlgCancel); }
    // The keyboard goes back to the main window before the box goes.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowInputError(const QString& message);
    void Sweep();
    // Waits, leaving the user's input where it is, until the window system gives the shown box
    // the keyboard (or a short time has passed).
    void TakeKeyboard();
    // A key (or input method text) that reaches the box while it is hidden: passed on to the
    // drawing window it was typed for. True when it was such an event.
    bool PassOnWhileHidden(QEvent* event);

    DrawingWindow* window_ = nullptr;
    QPointer<QWidget> typedInto_;
    QString prompt_;
    int ticks_ = 0;
    bool caretPlaced_ = false;
};
