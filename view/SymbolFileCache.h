#pragma once
// The symbol files that placed symbols draw, read once and kept while the file stays as it was
// (the same size, modification time and file), so that a redraw of a page of placed symbols does
// not read each file again for every symbol. A file that changes is read again at its next use.
#include "view/SymbolFile.h"

#include <filesystem>
#include <memory>

// The contents of the symbol file at path as ReadSymbolFile gives them (V1 files only): the same
// object while the file stays as it was, a new one once it was read again. A file that cannot be
// looked at is read every time (Missing).
std::shared_ptr<const SymbolFileContents> CachedSymbolFile(const std::filesystem::path& path);
