#pragma once
// The milling post as loaded, as one JSON object (format "MIL"): the header fields by their keys,
// then "tools" (256 objects, "tool" 1..256 first) and "processes" (256 objects, "process" 1..256
// first), each with a key per field of its entry. Texts, reserved bytes and the magic are
// lowercase hex of their bytes (texts and reserved fields without their trailing NUL bytes, the
// magic whole), switches and integers their stored values, reals shortest round-trip numbers or
// "NaN", "Infinity", "-Infinity"; lists for the code blocks and the process steps. Every byte of
// the record appears in exactly one field. Used by the zrpost test tool and the post tests.
#include "milling/MillPostRecord.h"

#include <string>

std::string DumpMillPostJson(const MillPostRecord& record);
