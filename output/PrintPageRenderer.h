#pragma once
// The print page renderer: the current page's title frame, then every live element of the shown
// pages in the order of the entity store, through the print primitives: geometry here, dimensions
// and notes through the shared dimension geometry (view/DimensionDrawers.h) without reference
// marks. Monochrome: element pens are not used. Dimensions and notes are left out while the main
// window hides them (RedrawOptions()).
#include "model/DrawingModel.h"
#include "output/PrintPrimitives.h"

#include <cstdint>

// Whether the page walks of printing and plotting take the slot: on a shown page, not deleted,
// and not a dimension or note while the main window hides them.
bool PrintedElement(const DrawingModel& drawing, EntitySlot slot);

// Draws the page of r.drawing on r.ZRLine's canvas; the setup (PrintPageSetup.h) has run.
void RenderPrintPage(PrintRender& r);

// The title frame of the current page, from its title-frame file: nothing for a missing or
// foreign file.
void PrintTitleFrame(PrintRender& r);
// A placed symbol read from its file; a missing file prints the symbol's name (height 1.0,
// upright, angle 0) at its insertion point, a foreign one nothing.
void PrintSymbol(PrintRender& r, double x, double y, double angle, double scale, std::int32_t nameIndex);
// An ellipse or elliptic arc by 5° chords: semi-axes a and b, rotation and parameters in radians.
void PrintEllipse(PrintRender& r, double cx, double cy, double rotation, double a, double b, double start,
                  double end);
// Curve and hatching chains: slot is the chain's first slot on entry and its last on return.
void PrintCurveChain(PrintRender& r, EntitySlot& slot);
void PrintHatch(PrintRender& r, EntitySlot& slot);
// A dimension or note element through the shared geometry (kinds 16-24 and 32-37).
void PrintDimensionOrNote(PrintRender& r, EntityHeader header, const EntityBody& body);
