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
#include <QString>


class DrawingWindow;
class QComboBox;
class QProgressBar;
class QTimer;
class QToolButton;

inline constexpr int InputDlgOk = 1;
inline constexpr int InputDlgCancel = 2;
inline constexpr int InputDlgRetry = 4;

class TInputDlg : public QDialog {
    Q_OBJECT
public:
    explicit TInputDlg(QWidget* parent = nullptr);

    // The active drawing window whose input flags and input record the box serves (nullptr: no
    // drawing window is open). Not owned.
    void SetWindow(DrawingWindow* window) { window_ = window; }
    DrawingWindow* Window() const { return window_; }

    // Opens the box modally for window with text in its input line; the modal result.
    int Execute(DrawingWindow* window, const QString& text);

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

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowInputError(const QString& message);
    void Sweep();

    DrawingWindow* window_ = nullptr;
    QString prompt_;
    int ticks_ = 0;
    bool caretPlaced_ = false;
};
