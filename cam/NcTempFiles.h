#pragma once
// The temporary NC files of a CAM job: WORK/NCDATA.OUT holds the main program's lines and
// WORK/NCDATA2.OUT the wire-cut cut-off program's. Every line is the key of the operation that
// wrote it, its NC text (Shift-JIS; a backslash becomes a line break in the saved program) and a
// line feed. The job start truncates the files, the job end closes them; they stay on disk.
#include <optional>
#include <string>
#include <string_view>

enum class NcProgram { Main, CutOff };

// "%03i" of OperationCount: the key of the operation being written.
std::string NcLineKey();

// Creates or truncates NCDATA.OUT and, when cutOff is set, NCDATA2.OUT (closing any still open);
// false, with both closed, when one cannot be created.
bool OpenNcTempFiles(bool cutOff);
void CloseNcTempFiles();
bool NcTempFileOpen(NcProgram program);

// Key, text and a line feed.
void WriteNcTemp(NcProgram program, std::string_view text);
// The line as given and a line feed (milling writes keys of its own); false when the file is not
// open or the write failed.
bool WriteNcTempRaw(NcProgram program, std::string_view line);
// Hands what was written to the file system; false when the file is not open or that failed.
bool FlushNcTemp(NcProgram program);
// Everything written to the file so far; nothing when it is not open or cannot be read.
std::optional<std::string> ReadNcTemp(NcProgram program);

// A number the post cannot write went into the temporary files for the operation being written
// (OperationCount).
void MarkUnwritableNcNumber();
// True while an operation that holds such a number is still active: the NC save then refuses
// with kNcNumberUnwritable and writes no file. OpenNcTempFiles forgets the marks.
bool NcTempHoldsUnwritable();

// The messages of the temporary files.
inline constexpr const char* kNcTempCannotCreate = "ＮＣ用一時ファイルが作成できません。";
inline constexpr const char* kNcNumberUnwritable =
    "ポストの桁数で書けない座標があります。\nＮＣデータは保存しません。";
