/*
 * Hosts one DrawingWindow in a Qt widget: it owns the window, paints it through a backing image,
 * turns Qt input into the engine's Window* calls, and keeps the module's list of open forms and
 * the active one. The canvas chain is a backing QImage, an ImageCanvas over it and a WidgetCanvas
 * that asks for repaints; construction builds it and every resize rebuilds it, handing the new
 * canvas to the window. Activation makes the window the engine's active one and restarts its
 * command. Closing asks FormCloseQuery unless closeAgreed_ is set, then unregisters the form. A
 * character that opens an input box is delivered by a queued call, and keys arriving in between
 * are queued in typedAhead_ and replayed.
 */
#include "app/ChildForm.h"

#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "engine/NeighbourServices.h"
#include "engine/WindowInput.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/Timing.h"
#include "model/UndoJournal.h"
#include "platform/FileNames.h"
#include "platform/ImageCanvas.h"
#include "platform/base/UserServices.h"
#include "view/Colours.h"
#include "view/GeometryDrawers.h"
#include "view/Redraw.h"
#include "view/RubberBands.h"
#include "view/Transforms.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Forms in creation order; a form is removed on close and again in the destructor, and erase copes
// with a form that is no longer listed.
std::vector<TChildForm*> g_openForms;
// The form whose window was last activated; cleared when that form closes or is destroyed.
TChildForm* g_activeForm = nullptr;

} // namespace

// The canvas of a drawing window: paints into the backing image and has the widget show the
// result at its next paint. The first primitive after a paint asks for one repaint of the widget;
// those after it until the paint only add to the picture it will show.
class WidgetCanvas final : public Canvas {
public:
    WidgetCanvas(ImageCanvas& target, QWidget& widget) : c_(target), w_(widget) {}

    int Width() const override { return c_.Width(); }
    int Height() const override { return c_.Height(); }
    void SetPen(Rgb colour, PenStyle style, int width) override { c_.SetPen(colour, style, width); }
    void SetPenMode(PenMode mode) override { c_.SetPenMode(mode); }
    PenMode GetPenMode() const override { return c_.GetPenMode(); }
    void SetBrush(Rgb colour, bool solid) override { c_.SetBrush(colour, solid); }
    Rgb PenColour() const override { return c_.PenColour(); }
    PenStyle GetPenStyle() const override { return c_.GetPenStyle(); }
    int PenWidth() const override { return c_.PenWidth(); }
    void MoveTo(int x, int y) override { c_.MoveTo(x, y); }
    void LineTo(int x, int y) override { Ink(), c_.LineTo(x, y); }
    CanvasPoint PenPosition() const override { return c_.PenPosition(); }
    void DrawSteps(const PenStep* s, int n) override { Ink(), c_.DrawSteps(s, n); }
    void Polyline(const CanvasPoint* p, int n) override { Ink(), c_.Polyline(p, n); }
    void Polygon(const CanvasPoint* p, int n) override { Ink(), c_.Polygon(p, n); }
    void Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4) override
    {
        Ink(), c_.Arc(l, t, r, b, x3, y3, x4, y4);
    }
    void Ellipse(int l, int t, int r, int b) override { Ink(), c_.Ellipse(l, t, r, b); }
    void Rectangle(int l, int t, int r, int b) override { Ink(), c_.Rectangle(l, t, r, b); }
    void FillRect(int l, int t, int r, int b, Rgb colour) override { Ink(), c_.FillRect(l, t, r, b, colour); }
    void SetPixel(int x, int y, Rgb colour) override { Ink(), c_.SetPixel(x, y, colour); }
    void SetFont(const std::string& face, int height, Rgb colour) override { c_.SetFont(face, height, colour); }
    void TextOut(int x, int y, const std::string& text) override { Ink(), c_.TextOut(x, y, text); }
    void TextOutRotated(int x, int y, int escapement, TextAnchor anchor, bool italic, const std::string& text) override
    {
        Ink(), c_.TextOutRotated(x, y, escapement, anchor, italic, text);
    }
    // Measuring text and reading pixels leave the picture unchanged, so they ask for no repaint.
    int TextWidth(const std::string& text) override { return c_.TextWidth(text); }
    PixelImage CopyPixels(int l, int t, int r, int b) override { return c_.CopyPixels(l, t, r, b); }
    void SetClip(int l, int t, int r, int b) override { c_.SetClip(l, t, r, b); }
    void ClearClip() override { c_.ClearClip(); }

    // The widget has painted: the next primitive asks for a repaint again.
    void Painted() { repaintAsked_ = false; }

private:
    void Ink()
    {
        if (repaintAsked_) return;
        repaintAsked_ = true;
        w_.update();
    }
    ImageCanvas& c_;
    QWidget& w_;
    bool repaintAsked_ = false;
};

namespace {

// Maps the Qt keys the engine handles itself to WindowKey; any other key yields nullopt and is
// sent as WindowKey::Other. Tab and Backtab both become Tab (shift is read separately), and the
// kanji, zenkaku/hankaku and henkan keys all become Kanji.
std::optional<WindowKey> KeyOf(int key)
{
    switch (key) {
    case Qt::Key_Alt: return WindowKey::Alt;
    case Qt::Key_Backspace: return WindowKey::Backspace;
    case Qt::Key_End: return WindowKey::End;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return WindowKey::Tab;
    case Qt::Key_Escape: return WindowKey::Escape;
    case Qt::Key_PageUp: return WindowKey::PageUp;
    case Qt::Key_PageDown: return WindowKey::PageDown;
    case Qt::Key_Home: return WindowKey::Home;
    case Qt::Key_Left: return WindowKey::Left;
    case Qt::Key_Right: return WindowKey::Right;
    case Qt::Key_Up: return WindowKey::Up;
    case Qt::Key_Down: return WindowKey::Down;
    case Qt::Key_Menu: return WindowKey::Applications;
    case Qt::Key_F1: return WindowKey::F1;
    case Qt::Key_Kanji:
    case Qt::Key_Zenkaku_Hankaku:
    case Qt::Key_Zenkaku:
    case Qt::Key_Hankaku:
    case Qt::Key_Henkan: return WindowKey::Kanji;
    default: return std::nullopt;
    }
}

} // namespace

TChildForm::TChildForm(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // paintEvent covers the exposed area from the backing image, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);

    const SettingsBlock& cfg = Settings();
    try {
        // The settings' limits size the window's storage. If that allocation fails, the form stays
        // without a window: created_ is false, the form is not listed, and the input handlers
        // return early on the null window_.
        window_ = std::make_unique<DrawingWindow>(cfg.ElementLimit, cfg.StringLimit);
    } catch (const std::bad_alloc&) {
        ShowWarning("メモリーの確保ができませんでした。");
        created_ = false;
        return;
    }
    DrawingWindow& w = *window_;
    InitialiseDrawingWindow(w);
    // The engine changes the cursor and flashes highlights through these callbacks, which capture
    // this form.
    w.CursorChanged = [this](int cursor) { ApplyCursor(cursor); };
    w.FlashWait = [this](int ms) {
        // The highlight must reach the screen before the wait.
        if (imageCanvas_) imageCanvas_->Flush();
        repaint();
        // Negative waits become zero.
        BusyWait(static_cast<std::uint32_t>(ms > 0 ? ms : 0));
    };

    // The widget may not be sized yet, so the backing image starts at no less than 1×1.
    ResizeBacking(std::max(width(), 1), std::max(height(), 1));
    ShowCursorPosition(w, 0.0, 0.0);
    ShowGridPitch(w, w.GridPitch);
    ShowScale(w, w.ViewScale);
    wantsMaximised_ = cfg.MaxChildWindow != 0;
    g_openForms.push_back(this);
    // The command that was current runs in the new window (quietly, as on every activation).
    StartCommand(w, RestartCommandId);
}

TChildForm::~TChildForm()
{
    // Also removes a form that is destroyed without a close event.
    g_openForms.erase(std::remove(g_openForms.begin(), g_openForms.end(), this), g_openForms.end());
    if (g_activeForm == this) g_activeForm = nullptr;
    // The window's canvas pointer is cleared before the canvases it points at are freed; the
    // window itself goes later with window_.
    if (window_) window_->canvas = nullptr;
    canvas_.reset();
    imageCanvas_.reset();
}

TChildForm* TChildForm::ActiveForm() { return g_activeForm; }
int TChildForm::FormCount() { return static_cast<int>(g_openForms.size()); }

// The stored path is converted back as a path here, and for display by ShownCaption.
QString TChildForm::Caption() const { return window_ ? PathToQString(window_->Caption) : QString(); }

QString TChildForm::ShownCaption() const { return window_ ? TextForDisplay(window_->Caption) : QString(); }

void TChildForm::SetCaption(const QString& path)
{
    const std::string bytes = PathFromQString(path);
    if (window_) window_->Caption = bytes;
    setWindowTitle(TextForDisplay(bytes));
}

// Any nonzero value of the window's Modified flag counts as modified.
bool TChildForm::IsModified() const { return window_ && window_->Modified != 0; }

void TChildForm::SetModified(bool modified)
{
    if (window_) window_->Modified = modified ? 1 : 0;
}

const QImage& TChildForm::Picture()
{
    // Pending drawing is flushed so the image holds everything drawn so far.
    if (imageCanvas_) imageCanvas_->Flush();
    return backing_;
}

// Takes widget coordinates and moves the screen pointer there.
void TChildForm::MovePointer(int px, int py) { QCursor::setPos(mapToGlobal(QPoint(px, py))); }

void TChildForm::RedrawPage(bool direct)
{
    if (window_) ::RedrawPage(*window_, direct);
}

void TChildForm::FormActivate()
{
    // A CAM job keeps its own window active: the main window refuses the switch and brings the
    // job's window back.
    if (!window_ || CamJobElsewhere(*window_)) return;
    DrawingWindow& w = *window_;
    g_activeForm = this;
    SetActiveDrawingWindow(&w);
    ShowGridPitch(w, w.GridPitch);
    ShowScale(w, w.ViewScale);
    ShowPage(w);
    ResetUndo(w);
    // Undo restarts for each activated window, but the current command restarts only when no CAM
    // job runs.
    if (CamState().CamMode == 0) StartCommand(w, RestartCommandId);
    if (w.LocalOriginOn) DrawLocalOriginMark(w, false);
    // Sent after the engine already points at this window.
    emit activated(this);
}

void TChildForm::FormDeactivate()
{
    // A drag in progress ends when the form loses activation.
    if (window_) EndDrag(*window_);
}

void TChildForm::ResizeBacking(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The window's canvas is detached and the old canvases are freed before the image is replaced,
    // because ImageCanvas is built over backing_.
    if (window_) window_->canvas = nullptr;
    canvas_.reset();
    imageCanvas_.reset();
    backing_ = QImage(width, height, QImage::Format_RGB32);
    const Rgb bg = BackgroundColour();
    // The new image holds only the background colour; resizeEvent redraws the page into it.
    backing_.fill(QColor(bg.r, bg.g, bg.b));
    imageCanvas_ = std::make_unique<ImageCanvas>(&backing_);
    canvas_ = std::make_unique<WidgetCanvas>(*imageCanvas_, *this);
    if (!window_) return;
    // Without a window the canvases exist, but nothing draws into them.
    window_->canvas = canvas_.get();
    SetClientSize(*window_, width, height);
}

void TChildForm::ApplyCursor(int cursor)
{
    // Engine cursor codes other than these three restore the widget's default cursor.
    switch (cursor) {
    case CursorSizeAll: setCursor(Qt::SizeAllCursor); break;
    case CursorHelp: setCursor(Qt::WhatsThisCursor); break;
    case CursorHourglass: setCursor(Qt::WaitCursor); break;
    default: unsetCursor(); break;
    }
}

bool TChildForm::event(QEvent* e)
{
    // Tab and Shift+Tab belong to the drawing (window move, box zoom), not to the focus chain.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Only Ctrl, Alt and Meta exclude a key; Shift+Tab (Backtab) is taken too.
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)) {
            keyPressEvent(k);
            return true;
        }
    }
    return QWidget::event(e);
}

void TChildForm::paintEvent(QPaintEvent* e)
{
    // The canvas hears of the paint first, so drawing from now on asks for another repaint; the
    // flush then completes the image before it is copied.
    if (canvas_) canvas_->Painted();
    if (imageCanvas_) imageCanvas_->Flush();
    QPainter p(this);
    // Only the exposed rectangle is copied, from the same place in the image.
    p.drawImage(e->rect().topLeft(), backing_, e->rect());
}

void TChildForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (!window_) return;
    ResizeBacking(e->size().width(), e->size().height());
    ::RedrawPage(*window_, false);
    update();
}

void TChildForm::mousePressEvent(QMouseEvent* e)
{
    if (!window_) return;
    const QPoint p = e->position().toPoint();
    if (!rect().contains(p)) return;
    if (focusClick_) {
        // The press that gave the window the focus only focuses it.
        focusClick_ = false;
        return;
    }
    MouseButton button;
    switch (e->button()) {
    case Qt::LeftButton: button = MouseButton::Left; break;
    case Qt::RightButton: button = MouseButton::Right; break;
    case Qt::MiddleButton: button = MouseButton::Middle; break;
    // Other mouse buttons are not passed on.
    default: return;
    }
    const Qt::KeyboardModifiers m = e->modifiers();
    WindowMouseDown(*window_, button, p.x(), p.y(), (m & Qt::ShiftModifier) != 0, (m & Qt::ControlModifier) != 0);
}

void TChildForm::mouseMoveEvent(QMouseEvent* e)
{
    if (!window_) return;
    // Moving the mouse or releasing a button after the focusing press makes the next press a real
    // one.
    focusClick_ = false;
    const QPoint p = e->position().toPoint();
    WindowMouseMove(*window_, p.x(), p.y(), (e->buttons() & Qt::MiddleButton) != 0,
                    (e->modifiers() & Qt::ShiftModifier) != 0);
}

void TChildForm::mouseReleaseEvent(QMouseEvent* e)
{
    if (!window_) return;
    focusClick_ = false;
    // Any button other than right or middle is reported as left on release, whereas a press with
    // such a button is dropped.
    MouseButton button = MouseButton::Left;
    if (e->button() == Qt::RightButton) button = MouseButton::Right;
    if (e->button() == Qt::MiddleButton) button = MouseButton::Middle;
    WindowMouseUp(*window_, button);
}

void TChildForm::wheelEvent(QWheelEvent* e)
{
    if (!window_) return;
    e->accept();
    // Example: a wheel sending 40 per event reaches 120 on its third event, which gives one step
    // away and leaves 0; a single 240 gives two steps.
    wheelAngle_ += e->angleDelta().y();
    const QPoint p = e->position().toPoint();
    const bool over = rect().contains(p);
    const bool active = ActiveForm() == this;
    // One step per notch (120); finer wheels gather their rotation first.
    while (wheelAngle_ >= 120 || wheelAngle_ <= -120) {
        const bool away = wheelAngle_ > 0;
        wheelAngle_ += away ? -120 : 120;
        WindowMouseWheel(*window_, away, p.x(), p.y(), active, over);
    }
}

void TChildForm::keyPressEvent(QKeyEvent* e)
{
    if (!window_) return;
    // While an input box is opening, keys are cloned in arrival order for replay.
    if (boxOpening_) {
        typedAhead_.emplace_back(e->clone());
        return;
    }
    const Qt::KeyboardModifiers m = e->modifiers();
    // Backtab counts as shifted even when the platform reports no Shift modifier.
    const bool shift = (m & Qt::ShiftModifier) != 0 || e->key() == Qt::Key_Backtab;
    const std::optional<WindowKey> key = KeyOf(e->key());
    // Every key is announced to the window, mapped or not, before any text is typed.
    WindowKeyDown(*window_, key.value_or(WindowKey::Other), shift);
    if (key) return; // the keys of the window type nothing
    // Keys with Ctrl, Alt or Meta type no characters.
    if (m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return;
    const QList<uint> chars = e->text().toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const auto ch = static_cast<char32_t>(chars[i]);
        if (!KeyOpensInputBox(*window_, ch)) {
            WindowKeyPress(*window_, ch);
            continue;
        }
        // Example: for the text "ab" where 'a' opens the box, nothing is sent now; "b" is queued
        // as a key event carrying only text, and 'a' is delivered after this handler returns.
        boxOpening_ = true;
        openingKey_ = ch;
        QString rest; // the rest of the text goes to the box
        for (qsizetype k = i + 1; k < chars.size(); ++k) {
            const auto c = static_cast<char32_t>(chars[k]);
            rest += QString::fromUcs4(&c, 1);
        }
        if (!rest.isEmpty())
            typedAhead_.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, rest));
        // Queued, so the box opens only after this handler has returned to the event loop.
        QMetaObject::invokeMethod(this, &TChildForm::OpenTypedInputBox, Qt::QueuedConnection);
        return;
    }
}

void TChildForm::OpenTypedInputBox()
{
    if (!boxOpening_) return;
    boxOpening_ = false;
    // The form can close while the box runs; self is then null and nothing more of the form is
    // touched.
    const QPointer<TChildForm> self(this);
    if (window_) WindowKeyPress(*window_, openingKey_); // the box takes the keys typed meanwhile
    // Gone, or the keys typed after the box closed are opening the next one: they wait for it.
    if (!self || boxOpening_) return;
    // Replayed keys go through the normal handlers; once one of them opens another box, the rest
    // are queued again behind it, still in order.
    for (const std::unique_ptr<QEvent>& e : std::exchange(typedAhead_, {})) {
        if (e->type() == QEvent::KeyPress)
            keyPressEvent(static_cast<QKeyEvent*>(e.get()));
        else if (e->type() == QEvent::InputMethod)
            inputMethodEvent(static_cast<QInputMethodEvent*>(e.get()));
        if (!self) return;
    }
}

// Hands the waiting keys to the caller and empties the queue; GiveBackTypedAhead puts them back in
// front of any keys queued since, in their own order.
TypedKeys TChildForm::TakeTypedAhead() { return std::exchange(typedAhead_, {}); }

void TChildForm::GiveBackTypedAhead(TypedKeys keys)
{
    while (!keys.empty()) {
        typedAhead_.push_front(std::move(keys.back()));
        keys.pop_back();
    }
}

void TChildForm::inputMethodEvent(QInputMethodEvent* e)
{
    e->accept();
    if (!window_) return;
    // Input method events are queued with the keys while a box opens.
    if (boxOpening_) {
        typedAhead_.emplace_back(e->clone());
        return;
    }
    // Text composed by the input method opens the input box, which takes the composition over.
    if (!e->preeditString().isEmpty() || !e->commitString().isEmpty()) WindowKeyDown(*window_, WindowKey::ImeProcess, false);
}

void TChildForm::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // A mouse press that focuses an inactive form is marked, so mousePressEvent swallows it;
    // keyboard focus, or focus on the already active form, marks nothing.
    focusClick_ = e->reason() == Qt::MouseFocusReason && ActiveForm() != this;
    if (ActiveForm() != this) FormActivate();
}

bool TChildForm::FormCloseQuery()
{
    if (!window_) return true;
    const std::string& caption = Settings().MessageCaption;
    // Closing is refused while a CAM job or a script runs; a modified drawing closes only when the
    // question is answered with OK.
    if (CamState().CamMode != 0) {
        Services().Beep();
        Services().MessageBox(kCamRunningMessage, MsgButtons::Ok, MsgIcon::Error, caption);
        return false;
    }
    if (ScriptIsRunning()) {
        Services().Beep();
        Services().MessageBox("スクリプト実行中です。", MsgButtons::Ok, MsgIcon::Error, caption);
        return false;
    }
    if (window_->Modified) {
        Services().Beep();
        SetPrompt(*window_, "");
        const MsgResult r = Services().MessageBox(window_->Caption + "\n編集されていますが、破棄しますか。",
                                                  MsgButtons::OkCancel, MsgIcon::Question, caption);
        if (r != MsgResult::Ok) return false;
    }
    return true;
}

void TChildForm::closeEvent(QCloseEvent* e)
{
    // With closeAgreed_ set, the form closes without asking.
    if (!closeAgreed_ && !FormCloseQuery()) {
        e->ignore();
        return;
    }
    e->accept();
    // The form leaves the list and the engine's active window first, so the closed signal can
    // report whether it was the last form.
    g_openForms.erase(std::remove(g_openForms.begin(), g_openForms.end(), this), g_openForms.end());
    if (g_activeForm == this) g_activeForm = nullptr;
    if (window_ && ActiveDrawingWindow() == window_.get()) SetActiveDrawingWindow(nullptr);
    const bool last = g_openForms.empty();
    if (window_) {
        EndInterrupt(*window_); // its pressed tool-bar button (box zoom, window move ...) comes up
        EndDrag(*window_);
        // Undo is reset only when no form stays open.
        if (last) ResetUndo(*window_);
    }
    emit closed(this, last);
}
