#pragma once
// Draws one slot of the entity store by its kind, in copy mode and in a given colour: the way
// every command highlights, erases and restores an element.
#include "model/DrawingModel.h"
#include "platform/base/Canvas.h"

class DrawingView;

// Geometry kinds 0-3 and 5-7 with the pen of the slot's line type (points always solid; a curve
// or hatching draws its whole chain from this slot), a symbol from its file, dimensions and
// annotations with the solid pen. Returns the drawer's visibility; other kinds draw nothing and
// give 0.
int DrawEntity(DrawingView& view, EntitySlot slot, Rgb colour);
