#pragma once
// The printed paper for Qt: its page layout for printers and PDF writers (the paper's size
// without margins, landscape when it is wider than high, so that a printer gets an ordinary
// sheet in the right orientation), and its picture as a black-and-white bitmap.
#include "platform/base/Bitmap.h"
#include "platform/base/Canvas.h"

#include <QPageLayout>

#include <functional>

// width × height in 0.1 mm.
QPageLayout PaperLayout(int width, int height);

// The page of width × height units (0.1 mm) drawn by draw, as a two-colour bitmap of
// dotsPerInch (black ink on white).
IndexedBitmap PaperBitmap(int width, int height, int dotsPerInch, const std::function<void(Canvas&)>& draw);
