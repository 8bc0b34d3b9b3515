#pragma once
// The commands that work on existing dimensions: moving a dimension's placement point (its
// dimension line and value text) with a drag preview, aligning linear dimensions on the dimension
// line of a reference, and editing a dimension's texts in the dimension text editor.
#include "engine/DrawingWindow.h"

// 0x040C: pick a dimension of the current page, then its new placement point. Kind 23 takes only
// the point's y, kind 24 only its x; a kind-16 value is centred again while DimSetCenterBtn is down.
void MoveDimensionTextCommand(DrawingWindow& window, int event);
// 0x040D: pick the reference (a linear dimension of the current page), then any number of linear
// dimensions on any page: each is put onto the reference's dimension line, one undo group each.
void AlignDimensionsCommand(DrawingWindow& window, int event);
// 0x040E: pick a dimension of the current page; the editor (DimensionEditorHook) is shown for it
// and after OK the dimension is drawn again.
void EditDimensionCommand(DrawingWindow& window, int event);

inline constexpr const char* kAlignLinearOnlyMessage = "整列対象は水平.垂直.距離寸法のみです。";
