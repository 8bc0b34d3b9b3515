#pragma once
// The page setup of a print, shared by the print preview, the page manager's print and zrcmd:
// the paper of the current page from the paper table, the clip box, the drawing scale, the paper
// height and the pen's patterns, before the page renderer runs.
#include "output/PrintPrimitives.h"

#include <optional>
#include <string>
#include <string_view>

class Canvas;
class DrawingView;

// A paper in 0.1 mm units (the device units of printing).
struct PrintPaper {
    int width = 4200, height = 2970;
    friend bool operator==(const PrintPaper&, const PrintPaper&) = default;
};

// The paper table: kind 0 A0 1189 × 841 mm, 1 A1 841 × 594, 2 A2 589 × 415 (5 mm less each way
// than the sheet), 3 A3 420 × 297, 4 A4 297 × 210, landscape; portrait (any flag but 0) swaps
// them. Nothing for another kind.
std::optional<PrintPaper> PrintPaperOf(int kind, int portraitFlag);

// What a print keeps from one page to the next: the paper of the last print, which a page of a
// paper kind outside the table prints on again (A3 landscape before the first).
struct PrintValues {
    PrintPaper paper;
};
PrintValues& PrintState();

// The paper the drawing's current page prints on: its kind's paper from the table, else the one
// kept in PrintState().
PrintPaper PaperOfPage(const DrawingView& drawing);

// The pattern lengths of printing, hundredths of an inch: dash 24 and gap 12, dot 4 and gap 8,
// chain and double chain 32 with gaps and short dashes of 8.
TZRLinePattern PrintLinePattern();

// The setup of a page of the drawing's current page on canvas (0.1 mm units): the paper (kept in
// PrintState()), clip box, drawing scale and paper height in r, the pen on canvas with the print
// patterns at 96 pixels per inch, the canvas pen black. Returns the paper.
PrintPaper SetupPrintPage(PrintRender& r, const DrawingView& drawing, Canvas& canvas);

// The printer's document name of a drawing window's caption (a path): "ＺＲＣＡＤ( " + its file
// name + " )", UTF-8.
std::string PrintDocumentName(std::string_view caption);

// The setup and the page renderer in one: what every print draws.
PrintPaper DrawPrintPage(PrintRender& r, const DrawingView& drawing, Canvas& canvas);
