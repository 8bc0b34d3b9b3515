#pragma once
// The plot file of a drawing window's current page: the definition's initialisation and paper
// blocks, the character spacing, the page's title frame and every visible element, nine times
// over (one pass per pen, so that a carousel plotter changes pens as seldom as possible), and the
// definition's exit block. Serves the serial plotter (WORK/PLOT.OUT) and the HP-GL export.
#include "model/DrawingModel.h"
#include "platform/base/OwnedFile.h"

#include <string>

class DrawingView;

// Writes the file at path (through the atomic writer). False, after its message, when the file
// cannot be made ("テンポラリーフアイルが作れません") or the definition cannot be used; a
// definition refused after it wrote its first blocks leaves those in the file. The plotter's
// WORK/PLOT.OUT and the print file are files the program owns (FileOwner::Program): a link at
// their names is replaced, never followed; an HP-GL file the user names follows its link.
bool WritePlotFile(const DrawingView& window, const std::string& path, bool forHpglFile,
                   FileOwner owner = FileOwner::User);

// The current page's title frame in the pass of the plot context.
void PlotTitleFrame(const DrawingView& window);
// Every visible element of the shown pages in the pass of the plot context.
void PlotElements(const DrawingView& window);
