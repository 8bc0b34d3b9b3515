#pragma once
// A title-frame file as read, as one JSON object for the zrdg test tool: the format, the header
// bytes, every complete record (offset, header word and its bit fields, body bytes, the values the
// body holds, a note's length byte and text) and the bytes of an incomplete last record. Bytes and
// texts are lowercase hex (never decoded); doubles parse back to the same value, and values that
// are not finite are the strings "NaN", "Infinity", "-Infinity".
#include "model/TitleFrameFile.h"

#include <string>

// contents.status must be Ok.
std::string DumpTitleFrameJson(const TitleFrameContents& contents);
