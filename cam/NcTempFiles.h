#pragma once
// The temporary NC files of a CAM job: WORK/NCDATA.OUT holds the main program's lines and
// WORK/NCDATA2.OUT the wire-cut cut-off program's. Every line is the key of the operation that
// wrote it, its NC text (Shift-JIS; a backslash becomes a line break in the saved program) and a
// line feed. The job start truncates the files, the job end closes them; they stay on disk.
// An operation's lines are kept when it ends (KeepNcTempLines); when a line could not be written
// (a full disk, a file-size limit), the files are cut back to the lines kept before it, so that a
// failed operation leaves nothing behind and the next one writes again.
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
// Whether the job has the file (from OpenNcTempFiles to CloseNcTempFiles).
bool NcTempFileOpen(NcProgram program);

// The end of the operation being written: hands its lines to the file system and keeps them (an
// empty text); when a line of either file was not taken, both files are cut back to the lines
// kept before, and the names of the files that failed are returned ("NCDATA.OUT",
// "NCDATA.OUT / NCDATA2.OUT" ...).
std::string KeepNcTempLines();

// Key, text and a line feed.
void WriteNcTemp(NcProgram program, std::string_view text);
// The line as given and a line feed (milling writes keys of its own); false when the file is not
// open or the write failed.
bool WriteNcTempRaw(NcProgram program, std::string_view line);
// Hands what was written to the file system; false when the file is not open or that failed (or
// an earlier line since the last kept operation was not taken).
bool FlushNcTemp(NcProgram program);
// A line meant for the file was lost on the way: the operation being written is not kept.
void NcTempLineLost(NcProgram program);
// Everything written to the file so far (after a line that was not taken, the lines kept);
// nothing when it is not open or cannot be read.
std::optional<std::string> ReadNcTemp(NcProgram program);

// A number the post cannot write went into the temporary files for the operation being written
// (OperationCount).
void MarkUnwritableNcNumber();
// True while an operation that holds such a number is still active: the NC save then refuses
// with kNcNumberUnwritable and writes no file. OpenNcTempFiles forgets the marks.
bool NcTempHoldsUnwritable();

// The messages of the temporary files.
inline constexpr const char* kNcTempCannotCreate = "ＮＣ用一時ファイルが作成できません。";
// An operation whose lines did not all reach the temporary files: the file names go between.
inline constexpr const char* kNcTempWriteFailedHead = "作業ファイル（";
inline constexpr const char* kNcTempWriteFailedTail = "）に書き込めません。\n操作は取り消されました。";
inline constexpr const char* kNcNumberUnwritable =
    "ポストの桁数で書けない座標があります。\nＮＣデータは保存しません。";
