#pragma once
// A one-page PDF file of a given paper, without margins, drawn through a Canvas in 0.1 mm units
// (PainterCanvas): the print of zrcmd and the preview's "save to file". The file is written through
// the atomic writer.
#include "platform/base/Canvas.h"

#include <functional>
#include <string>

// Writes the page of width × height units (0.1 mm) to path: draw paints it. False when the file
// cannot be written.
bool WritePdfPage(const std::string& path, int width, int height, const std::function<void(Canvas&)>& draw);
