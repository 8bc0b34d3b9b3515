#pragma once
// Shift-JIS text files in an editor control, byte for byte: every line keeps the line end it was
// read with (CR LF or LF), a line typed since takes the file's usual end, and a file that was not
// edited is written back unchanged. Used by the text editor and the script window.
#include <QString>

#include <optional>
#include <string>

class QPlainTextEdit;

// Line ends of the editor's blocks (kept per line as read; new lines take the file's usual end).
enum class LineEnd { Lf = 0, CrLf = 1 };

// Reads path into editor (its modified flag cleared) and sets usualEnd from the file. A file that
// cannot be read, or whose bytes are no Shift-JIS text, is named in an error box; false, the
// editor unchanged.
bool LoadEditorLines(QPlainTextEdit& editor, const QString& path, LineEnd& usualEnd);
// The editor's text as Shift-JIS bytes with each line's end; nothing, after an error box that
// names the first line Shift-JIS cannot hold.
std::optional<std::string> EditorSjisBytes(const QPlainTextEdit& editor, LineEnd usualEnd);
// Writes the editor's text to path through the atomic writer and clears the modified flag. False
// after an error box (a character Shift-JIS cannot hold, a file that cannot be written); the
// file and the flag are then as they were.
bool SaveEditorLines(QPlainTextEdit& editor, const QString& path, LineEnd usualEnd);
