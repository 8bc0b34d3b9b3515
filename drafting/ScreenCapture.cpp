/*
 * Copies a rectangle of the drawing to the clipboard as a bitmap. ScreenCaptureCommand takes two
 * corners over two steps, keeping the first in ScreenCaptureValues and showing a drag box between
 * the picks. CapturePixels turns the corners into a pixel rectangle clipped to the canvas. Capture
 * redraws the page without point marks, converts the copied pixels to sixteen colours and, on a
 * yes answer, to black and white. It then puts the bitmap on the clipboard and redraws the page
 * with its marks.
 */
#include "drafting/ScreenCapture.h"

#include "core/CommandState.h"
#include "core/Settings.h"
#include "drafting/CommandSteps.h"
#include "model/Geometry.h"
#include "platform/base/Clipboard.h"
#include "platform/base/UserServices.h"
#include "view/Redraw.h"
#include "view/RubberBands.h"
#include "view/Transforms.h"

#include <algorithm>

namespace {

// Corners closer than this are one corner.
constexpr double kSameCorner = 0.0001;

// The capture itself: the page drawn without point marks, its pixels, the colour question, the
// clipboard, then the page as it was. False when the canvas keeps no pixels.
bool Capture(DrawingWindow& w, const CaptureRect& rect)
{
    // Marks are turned off before the redraw so they do not appear in the copied pixels; they are
    // turned back on at the end whether or not the copy worked.
    w.ShowMarks = 0;
    RedrawPage(w, true);
    // With no canvas the image is empty, nothing reaches the clipboard and Capture returns false.
    const PixelImage image = w.canvas ? w.canvas->CopyPixels(rect.left, rect.top, rect.right, rect.bottom) : PixelImage{};
    bool copied = false;
    if (image.width > 0 && image.height > 0) {
        IndexedBitmap bitmap = ToSixteenColours(image);
        // A yes answer replaces the sixteen-colour bitmap with its black-and-white form before
        // copying.
        if (Services().MessageBox(kCaptureColourQuestion, MsgButtons::YesNo, MsgIcon::Question,
                                  Settings().MessageCaption) == MsgResult::Yes)
            bitmap = ToBlackAndWhite(bitmap);
        copied = Clipboard().SetBitmap(bitmap);
    }
    w.ShowMarks = 1;
    RedrawPage(w, false);
    return copied;
}

} // namespace

ScreenCaptureValues& ScreenCaptureState() { return CommandState<ScreenCaptureValues>(); }

CaptureRect CapturePixels(const DrawingWindow& w, double x1, double y1, double x2, double y2)
{
    const ScreenPoint a = WorldToScreen(w, x1, y1), b = WorldToScreen(w, x2, y2);
    // Example: corners at pixels (-20, 30) and (50, 10) on a 40 by 40 canvas give left 0, top 10,
    // right 40 and bottom 30.
    const int ax = ToPixel(a.x), ay = ToPixel(a.y), bx = ToPixel(b.x), by = ToPixel(b.y);
    const int width = w.canvas ? w.canvas->Width() : 0, height = w.canvas ? w.canvas->Height() : 0;
    CaptureRect r;
    r.left = std::max(std::min(ax, bx), 0);
    r.top = std::max(std::min(ay, by), 0);
    r.right = std::min(std::max(ax, bx), width);
    r.bottom = std::min(std::max(ay, by), height);
    return r;
}

void ScreenCaptureCommand(DrawingWindow& w, int event)
{
    ScreenCaptureValues& v = ScreenCaptureState();
    double x = 0, y = 0;
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "キャプチャ対角１を入力して下さい。", PickSnapElements, InputPoint);
        w.CommandStep = 1;
        return;
    case 1:
        // A point that cannot be taken breaks out to the beep below and keeps step 1.
        if (!TakePoint(w, event, v.cornerX, v.cornerY)) break;
        SetPrompt(w, "キャプチャ対角２を入力して下さい。");
        DragBox(w, DragCapture | DragDraw, v.cornerX, v.cornerY);
        w.CommandStep = 2;
        return;
    case 2: {
        if (!TakePoint(w, event, x, y)) break;
        // Corners on one point, or on one pixel row or column, make no picture: the step waits.
        if (PointDistance(v.cornerX, v.cornerY, x, y) < kSameCorner) break;
        const CaptureRect rect = CapturePixels(w, v.cornerX, v.cornerY, x, y);
        // A rectangle that Empty reports, for instance after clipping to the canvas, also beeps
        // and waits for another second corner.
        if (rect.Empty()) break;
        EndDrag(w);
        // A failed copy beeps, but the command still restarts.
        if (!Capture(w, rect)) Beep();
        Restart(w);
        return;
    }
    }
    // Every break in the switch ends here with a beep, and the step is left as it was.
    Beep();
}

// The capture is command 0x0610.
void RegisterScreenCaptureCommands() { RegisterCommand(0x0610, &ScreenCaptureCommand); }
