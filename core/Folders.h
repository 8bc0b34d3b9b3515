#pragma once
// Paths below the program folder (the data root, Settings().ProgramFolder) and of stored symbol
// names. The fixed folders themselves and their one spelling on disk are the platform's
// (platform/base/ProgramFolders.h).
#include <string>
#include <string_view>

// ProgramFolder + sub folder + file name. A sub folder naming one of the fixed folders ("WORK",
// "Draw\BackUp\", "script\" ...) is spelt as that folder is on disk; backslashes become '/'.
// The folder is created when absent. The file name is appended as it stands.
std::string ProgramPath(std::string_view subFolder, std::string_view fileName = {});
// The file of a symbol name (Shift-JIS, as stored in a drawing) in SymbolFolder; backslashes in
// the name are separators, and the name is matched without regard to case when the exact name is
// absent. What a name resolves to, found or missing, is remembered until the symbol folder
// changes or ForgetSymbolPaths (the file itself is read anew each time a symbol is drawn).
std::string SymbolPath(std::string_view symbolName);
// Forgets what symbol names resolved to: each redraw of a whole page starts with it, so a redraw
// lists the symbol folder at most once and never keeps an answer older than the last redraw.
void ForgetSymbolPaths();
