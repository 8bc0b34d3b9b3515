#pragma once
// A symbol file as the test tool zrdg prints it: one JSON object with the format, the header as
// read, every whole record (index, offset, kind, line type, pen and pen byte, V2's extra bytes,
// the element and its values by name) and the bytes after the last record. Values are shown as
// stored; texts and bytes as lowercase hex.
#include "view/SymbolFile.h"

#include <string>

// The JSON of an Ok file (ends with a line feed).
std::string DumpSymbolFileJson(const SymbolFileContents& contents);
