#pragma once
// The character escapes of DXF texts, which releases before 2007 write for a character their code
// page lacks (ezdxf writes Japanese so in release 2000 files with the default code page):
// "\U+XXXX", a Unicode character by four hex digits, and "\M+nXXXX", a character of an East Asian
// double-byte code page by its number n (1 Japanese 932, 2 Traditional Chinese 950, 3 Korean 949,
// 4 Korean Johab 1361, 5 Simplified Chinese 936) and its two bytes.
#include <string>
#include <string_view>

// The Shift-JIS text with its escapes decoded to Shift-JIS, "?" for a character Shift-JIS lacks.
// Escapes are found on character boundaries only (the trail byte of a double-byte character that
// looks like '\' starts none); an escape with too few hex digits stays as it is. Eight hex digits
// after "\U+" whose first four make at most 0010 are taken as one character beyond U+FFFF.
std::string DecodeDxfEscapes(std::string_view sjis);
