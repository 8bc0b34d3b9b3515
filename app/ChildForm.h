#pragma once
// The drawing window: an MDI child widget that owns one drawing (its DrawingWindow state) and
// shows it. Every drawer paints into the window's backing image through the platform's image
// canvas; the widget's paint handler only copies that image onto the screen, so immediate drawing
// (an element just added, the flash of a pick, the inverting rubber bands) and full page redraws
// share one picture. Mouse, wheel and key events go to the routing functions of the command
// engine (engine/WindowInput.h).
//
// The main window puts each TChildForm into a QMdiSubWindow (QMdiArea::addSubWindow), calls
// FormActivate() when its sub-window becomes the active one (QMdiArea::subWindowActivated) and
// listens to activated() and closed(). Its EngineScreen::RedrawPage should call
// RedrawPage(window, true) of view/Redraw.h (or TChildForm::RedrawPage): the window's canvas is
// the backing image, so the widget repaints by itself.
#include "app/InputDlg.h"
#include "engine/DrawingWindow.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

class ImageCanvas;
class WidgetCanvas;

class TChildForm : public QWidget {
    Q_OBJECT
public:
    // Creates the window's drawing with the capacities of the settings (ElementLimit,
    // StringLimit) and the view, grid and background of the settings, then starts the current
    // command in it. The window is shown maximised by the main window when CONFIG MaxChildWindow
    // is set (WantsMaximised()).
    explicit TChildForm(QWidget* parent = nullptr);
    ~TChildForm() override;

    // The drawing window's state.
    DrawingWindow& Window() { return *window_; }
    const DrawingWindow& Window() const { return *window_; }

    // False when the drawing could not be allocated: the message has been shown and the main
    // window must treat the window as not created (and delete it).
    bool Created() const { return created_; }
    // CONFIG MaxChildWindow was set when the window was created.
    bool WantsMaximised() const { return wantsMaximised_; }

    // The caption: the drawing's file path (UTF-8), also the window title.
    // The path the drawing is saved under (in the lossless form of platform/FileNames.h), and as a
    // person reads it (the window's title).
    QString Caption() const;
    QString ShownCaption() const;
    void SetCaption(const QString& path);

    // The drawing has unsaved changes (Window().Modified).
    bool IsModified() const;
    void SetModified(bool modified);

    // The picture the window shows (the backing image, painting finished).
    const QImage& Picture();

    // Redraws the current page into the backing image (direct: under the busy cursor).
    void RedrawPage(bool direct = true);

    // Moves the mouse pointer to the client pixel (px, py). Where the platform refuses (Wayland)
    // the pointer stays where it is.
    void MovePointer(int px, int py);

    // The drawing window that was activated last (nullptr when none is open).
    static TChildForm* ActiveForm();
    // Drawing windows open now.
    static int FormCount();

    // The keys typed since the key that opens the input box, for the box (which takes them when
    // it is shown), and those it left, given back to be acted on here in their order.
    TypedKeys TakeTypedAhead();
    void GiveBackTypedAhead(TypedKeys keys);

public slots:
    // The window became the active one: the status boxes, the undo journal reset, the command
    // restart (unless a CAM job runs), the local-origin mark; then activated(this). Nothing while
    // a CAM job runs in another window (CamJobElsewhere): that window stays the active one.
    void FormActivate();
    // The window lost the activation: its rubber band is ended.
    void FormDeactivate();

    // The close query: refused while a CAM job or a script runs; a changed drawing asks whether
    // its changes may be given up. False keeps the window open.
    bool FormCloseQuery();
    // From now on the window closes without its close query (asked already, or the program ends
    // without questions, its drawing's backup kept).
    void AgreeToClose() { closeAgreed_ = true; }

signals:
    void activated(TChildForm* form);
    // The window is closing and will be deleted; last: no other drawing window remains (the undo
    // journal has been reset; the main window disables its file items and empties the page list).
    void closed(TChildForm* form, bool last);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void ResizeBacking(int width, int height);
    void ApplyCursor(int cursor);
    // Opens the input box with the key that asked for it, at the next turn of the event loop:
    // the keys already on their way to the window arrive meanwhile and go to the box too, and the
    // window behind the box is blocked only after them. Keys the box leaves act here.
    void OpenTypedInputBox();

    std::unique_ptr<DrawingWindow> window_;
    QImage backing_;
    std::unique_ptr<ImageCanvas> imageCanvas_;
    std::unique_ptr<WidgetCanvas> canvas_; // forwards to imageCanvas_ and asks for a repaint
    bool created_ = true;
    bool closeAgreed_ = false;
    bool wantsMaximised_ = false;
    bool focusClick_ = false; // the press that focused the window is not delivered
    int wheelAngle_ = 0;      // wheel rotation not yet turned into steps (1/8 degree)
    bool boxOpening_ = false; // a typed key opens the input box at the next turn of the event loop
    char32_t openingKey_ = 0; // that key
    TypedKeys typedAhead_;    // the keys typed since, for the box
};
