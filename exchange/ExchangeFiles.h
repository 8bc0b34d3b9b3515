#pragma once
// The file steps every exchange reader and writer shares: opening a file to import, and the export
// sequence (the overwrite question, the busy cursor, the atomic write, the failure's warning), and
// what every writer leaves out.
#include "model/DrawingModel.h"
#include "model/EntityStore.h"

#include <fstream>
#include <functional>
#include <string>
#include <string_view>

inline constexpr const char* kOverwriteQuestion = "上書きしますか！";

// Opens path for reading when it is a regular file; otherwise the warning failMessage and false.
bool OpenImportFile(std::ifstream& in, const std::string& path, std::string_view failMessage);

// "上書きしますか！" when path exists (No: nothing is written, false); then text() under the busy
// cursor, written under a temporary name and renamed; when that fails, the warning failMessage and
// the old file as it was. True when written.
bool WriteExportFile(const std::string& path, const std::function<std::string()>& text, std::string_view failMessage);

// Construction elements are drawing aids, and no export writes them: an element drawn in its own
// line type (a line, circle, arc, ellipse, curve or hatching) whose line type is construction (6).
// Points, placed symbols, dimensions and notes are drawn solid or in line types of their own, and
// are written whatever their line type.
inline bool IsConstructionElement(EntityHeader header)
{
    switch (HeaderKind(header)) {
    case KindLine:
    case KindCircle:
    case KindArc:
    case KindEllipse:
    case KindCurve:
    case KindHatch: return HeaderLineType(header) == LineConstruction;
    default: return false;
    }
}
