#pragma once
// The pieces of a saved wire-cut NC program that need neither the job nor a window: the lines of
// the active operations copied out of a temporary file, the header lines, the name of the cut-off
// program and the save dialog's filter; and the text of the user's (a file name, a post or
// condition name, a macro name) that any program, wire-cut or milling, writes inside a comment.
// Texts are Shift-JIS, paths UTF-8 as the file system spells them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The NC lines of a temporary file's text whose key names an active operation, without their keys
// and line ends. A line is read whole (LF, or CR LF); its key is its first three characters, which
// must be ASCII digits (any other line is skipped); operation n is active when n < active.size()
// and active[n] is 1. Each backslash of the rest ends an NC line (a key alone gives one empty
// line). With cancelFirstM01, the first part that holds "M01" after the last backslash of its
// line is left out, once.
std::vector<std::string> CopyActiveNcLines(std::string_view tempText, std::span<const std::uint8_t> active,
                                           bool cancelFirstM01);

// The cut-off program's path: the main path without its extension, then "2.NC", "2.NCD", "2.DAT"
// or "2" for parmExt 0..3 (any other value as 0).
std::string CutOffProgramPath(const std::string& mainPath, int parmExt);

// The save dialog of the NC program by parmExt (any value outside 0..3 as 0): the filter as the
// system writes filters and the default extension ("" for none).
struct NcSaveChoice {
    const char* filter;
    const char* defaultExt;
};
NcSaveChoice NcSaveDialogChoice(int parmExt);

// Text of the user's as it goes between the parentheses of one NC comment: every character that a
// control reads as the start or the end of a comment, the end of a block or the end of the tape
// ('(' and ')' for every control; ';' and '%', which end the block and the tape on Fanuc-type
// controls; line ends and other control characters) is replaced, '(' by '[', ')' by ']' and the
// others by '_', so that the comment stays one comment and the motions stay those of a plain name.
// Walked by character: the trail byte of a two-byte character is never taken for one of these,
// and a text without them comes back byte for byte.
std::string NcCommentText(std::string_view sjis);

// The header lines: "(FILE=NAME)" with the upper-cased file-name part of the path,
// "(POST=POST CONDITION)" with the file-name part of the post name, and "(LENG=%-7.3f)"; the name
// and the condition as NcCommentText gives them.
std::string NcFileLine(const std::string& path);
std::string NcPostLine(std::string_view postName, std::string_view condition);
std::string NcLengthLine(double length);
