#pragma once
// The drawing as loaded, as one JSON object: the format, the five view slots, the document block
// (null for *.DG1), every used page, the string table and every slot. Texts and byte fields are
// lowercase hex of their stored bytes (never decoded); doubles are shortest round-trip numbers,
// and values that are not finite the strings "NaN", "Infinity", "-Infinity". Used by the zrdg
// test tool and the drawing-file tests to compare loaded drawings.
#include "model/DrawingFile.h"

#include <string>

std::string DumpDrawingJson(const DrawingModel& m, DrawingFormat format);
