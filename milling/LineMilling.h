#pragma once
// Line milling (command 0x0A06, LineContBtn): the tool centre runs exactly along a chain of lines
// and arcs of the drawing, open or closed, in depth passes of the dialog's Z step down to the end
// Z. The chain is traced from the picked element in the direction the pick point chooses; an open
// chain is left and entered again at its start between passes, a closed one is cut round again
// in place. The command then asks for the next element with the same tool and depth. A walk that
// fails (too many elements) writes nothing and goes back to picking.
#include "engine/CommandTypes.h"

class DrawingWindow;

void MillLineCommand(DrawingWindow& window, int event);

// The block for the chain in the contour list; CamPosition ends at the chain's end. Returns
// whether every line was written.
bool WriteMillLineNc(DrawingWindow& window, bool closed);

inline constexpr const char* kLineElementPrompt = "線加工要素を選択して下さい。";
