#pragma once
// The post as loaded, as one JSON object with a key per field of the file (format "CUT"): texts,
// reserved bytes and the magic as lowercase hex of their bytes (texts and reserved fields without
// their trailing NUL bytes, the magic whole), switches and counts as their stored byte, reals as
// shortest round-trip numbers or "NaN", "Infinity", "-Infinity". Every byte of the record appears
// in exactly one field. Used by the zrpost test tool and the post tests.
#include "wirecut/CutPostRecord.h"

#include <string>

std::string DumpCutPostJson(const CutPostRecord& record);
